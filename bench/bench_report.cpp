// Writing reports with the shipped scoring and report texts, in a program
// folder of its own in a temporary directory.
//   BM_PosttestReportToFile: one client's full posttest report with the
//     comparison report and its explanation page, from loading the tables
//     to REPORT.PRN on disk (ScoreAndReport). Target: under 5 ms.
//   BM_ReportCommandFullDisk: corvane-report for all 51 clients of a full
//     pretest disk, as a whole process (start, reports, output file, exit).
//     Target: under 1 s.
// Run: build/bench/bench_report
#include "clients/ClientRecord.h"
#include "clients/ClientStore.h"
#include "core/Clock.h"
#include "core/DataLocation.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "scoring/ReportOutput.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

class SilentPrompter : public Prompter
{
public:
    using Prompter::ask;
    Answer ask(const Message&) override { return Answer::Cancel; }
    void beep() override {}
};

ClientRecord client(int n, const char* tadmin, unsigned seed)
{
    ClientRecord record;
    record.Name = QStringLiteral("BENCH CLIENT %1").arg(n);
    record.SSN = QStringLiteral("900-00-%1").arg(n, 4, 10, QLatin1Char('0'));
    record.Age = QStringLiteral("35");
    record.Gender = QString::number(1 + n % 2);
    record.Race = QString::number(1 + n % 3);
    record.MaritalStatus = QStringLiteral("2");
    record.Education = QStringLiteral("12");
    record.TodayDate = QStringLiteral("03/14/2026");
    record.TAdmin = QString::fromLatin1(tadmin);
    QString answers;
    unsigned x = seed * 2654435761u + 12345u;
    for (int i = 1; i <= ClientRecord::AnswerCount; ++i) {
        x = x * 1103515245u + 12345u;
        answers += QChar(u'1' + int((x >> 16) % (i <= 105 ? 5u : 4u)));
    }
    record.Answers = answers;
    record.EditCount = QStringLiteral("0");
    record.NameDeleted = QStringLiteral("0");
    record.StoredScore = QStringLiteral(" 0");
    return record;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void copyTexts(const QString& to)
{
    const QDir shipped(QStringLiteral(CORVANE_PROGRAM_DIR));
    for (const QString& name : shipped.entryList({QStringLiteral("*.TXT")}, QDir::Files))
        QFile::copy(shipped.filePath(name), to + QLatin1Char('/') + name);
}

QString makeDisk(const QString& folder, const QByteArray& kind, const QList<ClientRecord>& records)
{
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/TID"), kind + "\r\n");
    QByteArray bytes;
    for (const ClientRecord& record : records)
        bytes += record.toBytes();
    writeFile(folder + (kind == "posttest" ? QStringLiteral("/CVNPOST.DAT")
                                           : QStringLiteral("/CVNPRE.DAT")),
              bytes);
    return folder;
}

void BM_PosttestReportToFile(benchmark::State& bench)
{
    QTemporaryDir dir;
    copyTexts(dir.path());
    const QString disk =
        makeDisk(dir.path() + QStringLiteral("/post"), "posttest", {client(1, "2", 2)});
    SilentPrompter prompter;
    Clock clock;
    RunState state(dir.path(), Services{&prompter, &clock});
    LoadCodeTables(state);
    state.SectionBounds = {0, 79, 105, 134, 148};
    state.SectionOptions = {0, 5, 5, 4, 4};
    state.DataPath = state.DataFolder = disk;
    state.TypeFile = DataLocation::FilePath(disk, QStringLiteral("\\TID"));
    state.DiskType = QStringLiteral("posttest");
    state.ClientFile = DataLocation::FilePath(disk, QStringLiteral("\\CVNPOST.DAT"));
    if (Status status = LoadClients(state); !status) {
        bench.SkipWithError(qPrintable(status.message()));
        return;
    }
    state.PretestClients = {ClientRecord(), client(1, "1", 1)};
    state.CurrentClient = 1;

    qint64 bytes = 0;
    for (auto _ : bench) {
        ReportOptions options;
        options.chkPostReport = options.chkComparison = options.chkCompPage = true;
        const Status status = ScoreAndReport(state, options);
        if (!status) {
            bench.SkipWithError(qPrintable(status.message()));
            return;
        }
    }
    bytes = QFile(state.programFile(ReportFiles::Report)).size();
    bench.counters["report_bytes"] = double(bytes);
}
BENCHMARK(BM_PosttestReportToFile)->Unit(benchmark::kMillisecond);

void BM_ReportCommandFullDisk(benchmark::State& bench)
{
    QTemporaryDir dir;
    QList<ClientRecord> records;
    for (int n = 1; n <= RunState::MaxClients; ++n)
        records << client(n, "1", unsigned(n));
    const QString disk = makeDisk(dir.path() + QStringLiteral("/full"), "pretest", records);
    const QString output = dir.path() + QStringLiteral("/reports.txt");
    const QString command = QStringLiteral(CORVANE_PROGRAM_DIR "/corvane-report");

    for (auto _ : bench) {
        QProcess process;
        process.start(command, {QStringLiteral("--disk"), disk, QStringLiteral("--client"),
                                QStringLiteral("all"), QStringLiteral("--output"), output});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            bench.SkipWithError(process.readAllStandardError().constData());
            return;
        }
    }
    bench.counters["output_bytes"] = double(QFile(output).size());
}
BENCHMARK(BM_ReportCommandFullDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
