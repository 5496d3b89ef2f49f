// Writing reports with the shipped scoring and report texts, in a program
// folder of its own in a temporary directory.
//   BM_PosttestReportToFile: one client's full posttest report with the
//     comparison report and its explanation page, from loading the tables
//     to REPORT.PRN on disk (ScoreAndReport). Target: under 5 ms.
//   BM_ReportBeyondTheFirst: one more pretest report in a run of reports
//     (the tables and texts already read once), in memory, as the report
//     command writes them. Target: under 0.1 ms.
//   BM_ReportWithChartToPdf: one client's pretest report with its profile
//     chart, scored and written in memory and printed into a PDF file
//     (WriteClientReport, WriteReportJobsPdf), the tables already read
//     once. Target: under 20 ms.
//   BM_BatchFullDisk: "Print all clients' reports" on a full pretest disk
//     of 51 clients up to the printer: the audit trail's 51 entries in the
//     client database file, then the 51 reports written with their copies
//     (AuditReportBatch, WriteReportBatch). syncs is the count of fsync and
//     fdatasync calls a batch makes (target: 5 or fewer).
//   BM_BatchFullDiskTrailStubbed: the same without the audit trail's
//     entries. Target: BM_BatchFullDisk within 1.2 times this.
//     bench/report_side_by_side.sh runs both with an independent reading of
//     the same disk in Python (target: at least 20 times faster than it).
//   BM_ReportCommandFullDisk: corvane-report for all 51 clients of a full
//     pretest disk, as a whole process (start, reports, output file, exit);
//     command_cpu_ms is the command's own CPU time. Target: under 15 ms.
//   BM_ComparisonMillionRows: corvane-report --comparison --pretest-id for
//     one posttest client with 1,000,000 rows in the client database, as a
//     whole process; max_rss_mb is the command's peak memory,
//     command_cpu_ms its own CPU time. Target: under 50 ms and 50 MB.
//   BM_OutcomesFiftyDisks: corvane-report --outcomes over 50 full posttest
//     disks (2,550 clients, each with its pretest among 1,000,000 rows of
//     the client database), the summary text and the CSV, as a whole
//     process. Target: under 2 s.
//   BM_OutcomesSiteReliability: the same with --reliability site, which
//     scores all 1,000,000 pretest rows for their SD and alpha in one
//     reading. Target: under 10 s.
// Run: build/bench/bench_report
#include "BenchServices.h"
#include "clients/ClientDatabase.h"
#include "clients/ClientRecord.h"
#include "clients/ClientStore.h"
#include "core/Clock.h"
#include "core/DataLocation.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "scoring/Printing.h"
#include "scoring/ReportOutput.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <vector>

#include <dlfcn.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The calls that wait for the disk, counted for the batch's figure.
std::atomic<long> syncCalls{0};

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The benchmark exports these (see bench/CMakeLists.txt), so the database
// library's calls come here on their way to the C library's.
extern "C" int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    ++syncCalls;
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    ++syncCalls;
    return real(fd);
}

namespace {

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

// Makes state's data disk the one at disk, of kind ("pretest" or
// "posttest"), with its clients loaded, as the report entry finds it.
Status useDisk(RunState& state, const QString& disk, const QString& kind)
{
    LoadCodeTables(state);
    state.SectionBounds = {0, 79, 105, 134, 148};
    state.SectionOptions = {0, 5, 5, 4, 4};
    state.DataPath = state.DataFolder = disk;
    state.TypeFile = DataLocation::FilePath(disk, QStringLiteral("\\TID"));
    state.DiskType = kind;
    state.ClientFile = DataLocation::FilePath(disk, kind == QLatin1String("posttest")
                                                        ? QStringLiteral("\\CVNPOST.DAT")
                                                        : QStringLiteral("\\CVNPRE.DAT"));
    return LoadClients(state);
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
    if (Status status = useDisk(state, disk, QStringLiteral("posttest")); !status) {
        bench.SkipWithError(qPrintable(status.message()));
        return;
    }
    state.CurrentClient = 1;

    qint64 bytes = 0;
    for (auto _ : bench) {
        // The comparison lets go of the linked pretest, as the program does
        // after each comparison; each pass links it again.
        state.PretestClients = {ClientRecord(), client(1, "1", 1)};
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

void BM_ReportBeyondTheFirst(benchmark::State& bench)
{
    QTemporaryDir dir;
    copyTexts(dir.path());
    QList<ClientRecord> records;
    for (int n = 1; n <= RunState::MaxClients; ++n)
        records << client(n, "1", unsigned(n));
    const QString disk = makeDisk(dir.path() + QStringLiteral("/full"), "pretest", records);
    SilentPrompter prompter;
    Clock clock;
    RunState state(dir.path(), Services{&prompter, &clock});
    if (Status status = useDisk(state, disk, QStringLiteral("pretest")); !status) {
        bench.SkipWithError(qPrintable(status.message()));
        return;
    }

    int next = 0;
    qint64 bytes = 0;
    const auto report = [&]() {
        state.CurrentClient = 1 + next++ % state.ClientCount;
        ReportOptions options;
        QByteArray text;
        const Status status = WriteClientReport(state, options, &text);
        bytes += text.size();
        return status;
    };
    if (Status status = report(); !status) {
        bench.SkipWithError(qPrintable(status.message()));
        return;
    }
    for (auto _ : bench) {
        if (Status status = report(); !status) {
            bench.SkipWithError(qPrintable(status.message()));
            return;
        }
    }
    bench.counters["report_bytes"] = double(bytes) / double(next);
}
BENCHMARK(BM_ReportBeyondTheFirst)->Unit(benchmark::kMicrosecond);

void BM_ReportWithChartToPdf(benchmark::State& bench)
{
    // Fonts need a GUI application; the offscreen platform needs no display.
    static int argc = 1;
    static char name[] = "bench_report";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);

    QTemporaryDir dir;
    copyTexts(dir.path());
    const QString disk =
        makeDisk(dir.path() + QStringLiteral("/pre"), "pretest", {client(1, "1", 1)});
    SilentPrompter prompter;
    Clock clock;
    RunState state(dir.path(), Services{&prompter, &clock});
    if (Status status = useDisk(state, disk, QStringLiteral("pretest")); !status) {
        bench.SkipWithError(qPrintable(status.message()));
        return;
    }
    state.CurrentClient = 1;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    int sheets = 0;
    const auto report = [&]() {
        ReportOptions options;
        options.chkProfileChart = true;
        QByteArray text;
        std::optional<ProfileChart> chart;
        Status status = WriteClientReport(state, options, &text, &chart);
        if (status && !chart)
            status = Status::error(ErrorNumber::InvalidFileFormat, QStringLiteral("no chart"));
        if (status)
            status = WriteReportJobsPdf(pdf, {ReportJob{QString::fromUtf8(text), chart}}, &sheets);
        return status;
    };
    // The first pass reads the tables and loads the fonts.
    if (Status status = report(); !status) {
        bench.SkipWithError(qPrintable(status.message()));
        return;
    }
    for (auto _ : bench) {
        if (Status status = report(); !status) {
            bench.SkipWithError(qPrintable(status.message()));
            return;
        }
    }
    bench.counters["sheets"] = sheets;
    bench.counters["pdf_bytes"] = double(QFile(pdf).size());
}
BENCHMARK(BM_ReportWithChartToPdf)->Unit(benchmark::kMillisecond);

// A program folder with its own client database file and a full pretest
// disk, as "Print all clients' reports" finds them. CORVANE_BENCH_DISK,
// when set, is where the disk is made (and left), for
// bench/report_side_by_side.sh to read it too.
struct BatchSetup
{
    QTemporaryDir dir;
    SilentPrompter prompter;
    Clock clock;
    std::unique_ptr<RunState> state;
    QVector<int> clientSlots;
    Status status;

    BatchSetup()
    {
        copyTexts(dir.path());
        const QString database = dir.filePath(QStringLiteral("CVNClnt.mdb"));
        state = std::make_unique<RunState>(dir.path(), Services{&prompter, &clock});
        status = ClientDatabase::CreateEmpty(database);
        if (status)
            status = state->ClientDB.open(database);
        QList<ClientRecord> records;
        for (int n = 1; n <= RunState::MaxClients; ++n) {
            records << client(n, "1", unsigned(n));
            clientSlots << n;
        }
        const QString kept = qEnvironmentVariable("CORVANE_BENCH_DISK");
        const QString disk = makeDisk(kept.isEmpty() ? dir.filePath(QStringLiteral("full")) : kept,
                                      "pretest", records);
        if (status)
            status = useDisk(*state, disk, QStringLiteral("pretest"));
    }
};

void runBatch(benchmark::State& bench, bool audited)
{
    BatchSetup setup;
    if (!setup.status) {
        bench.SkipWithError(qPrintable(setup.status.message()));
        return;
    }
    RunState& state = *setup.state;
    const auto batch = [&]() {
        ReportOptions options;
        QStringList copies;
        Status status;
        if (audited)
            status = AuditReportBatch(state, options, setup.clientSlots);
        if (status)
            status = WriteReportBatch(state, options, setup.clientSlots, &copies);
        return status;
    };
    // The first batch reads the tables and makes the trail's table.
    if (Status status = batch(); !status) {
        bench.SkipWithError(qPrintable(status.message()));
        return;
    }
    long syncs = 0;
    for (auto _ : bench) {
        const long before = syncCalls;
        const Status status = batch();
        syncs += syncCalls - before;
        if (!status) {
            bench.SkipWithError(qPrintable(status.message()));
            return;
        }
    }
    bench.counters["syncs"] = double(syncs) / double(bench.iterations());
    bench.counters["reports"] = double(setup.clientSlots.size());
}

void BM_BatchFullDisk(benchmark::State& bench)
{
    runBatch(bench, true);
}
BENCHMARK(BM_BatchFullDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchFullDiskTrailStubbed(benchmark::State& bench)
{
    runBatch(bench, false);
}
BENCHMARK(BM_BatchFullDiskTrailStubbed)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs the command with its arguments to the end, started and waited for
// by hand so that its own CPU time and peak memory can be told apart from
// the benchmark's. False when it cannot be started or fails.
bool runCommand(const QString& command, const QStringList& arguments, rusage* usage)
{
    QList<QByteArray> bytes{QFile::encodeName(command)};
    for (const QString& argument : arguments)
        bytes << QFile::encodeName(argument);
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return wait4(pid, &status, 0, usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double cpuMilliseconds(const rusage& usage)
{
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

void BM_ReportCommandFullDisk(benchmark::State& bench)
{
    QTemporaryDir dir;
    QList<ClientRecord> records;
    for (int n = 1; n <= RunState::MaxClients; ++n)
        records << client(n, "1", unsigned(n));
    const QString disk = makeDisk(dir.path() + QStringLiteral("/full"), "pretest", records);
    const QString output = dir.path() + QStringLiteral("/reports.txt");
    const QString command = QStringLiteral(CORVANE_PROGRAM_DIR "/corvane-report");

    double cpu = 0;
    for (auto _ : bench) {
        rusage usage{};
        if (!runCommand(command,
                        {QStringLiteral("--disk"), disk, QStringLiteral("--client"),
                         QStringLiteral("all"), QStringLiteral("--output"), output},
                        &usage)) {
            bench.SkipWithError("corvane-report failed");
            return;
        }
        cpu += cpuMilliseconds(usage);
    }
    // On a shared machine the wall time includes waiting for a core; the
    // command's own CPU time does not.
    bench.counters["command_cpu_ms"] = cpu / double(bench.iterations());
    bench.counters["output_bytes"] = double(QFile(output).size());
}
BENCHMARK(BM_ReportCommandFullDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

// A program folder of its own (the command, the texts) whose client
// database holds `rows` pretest rows; the last ones carry the IDs asked
// for, in order, with the answers of client(n) for the n-th of them.
bool makeLargeDatabase(const QString& folder, int rows, const QStringList& lastIds)
{
    copyTexts(folder);
    const QString command = folder + QStringLiteral("/corvane-report");
    if (!QFile::copy(QStringLiteral(CORVANE_PROGRAM_DIR "/corvane-report"), command) ||
        !QFile::copy(QStringLiteral(CORVANE_PROGRAM_DIR "/OrgCVNClnt.mdb"),
                     folder + QStringLiteral("/CVNClnt.mdb")))
        return false;
    QFile::setPermissions(command, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench-large");
        db.setDatabaseName(folder + QStringLiteral("/CVNClnt.mdb"));
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(QStringLiteral("PRAGMA journal_mode = OFF")) &&
                 query.exec(QStringLiteral("PRAGMA synchronous = OFF")) && db.transaction();
            query.prepare(
                QStringLiteral("INSERT INTO ClientTable (Name, SSN, Age, GENDER, Race, Education, "
                               "MaritalStatus, TodayDate, TAdmin, Answers) VALUES (?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?)"));
            const int firstLast = rows - int(lastIds.size()) + 1;
            for (int n = 1; ok && n <= rows; ++n) {
                const int k = n - firstLast;
                const ClientRecord r =
                    k >= 0 ? client(k + 1, "1", unsigned(k + 1)) : client(n, "1", unsigned(n));
                const QString id =
                    k >= 0 ? lastIds[k] : QStringLiteral("%1").arg(n, 11, 10, QLatin1Char('0'));
                for (const QString& value : {r.Name.str(), id, r.Age.str(), r.Gender.str(),
                                             r.Race.str(), r.Education.str(), r.MaritalStatus.str(),
                                             r.TodayDate.str(), r.TAdmin.str(), r.Answers.str()})
                    query.addBindValue(value);
                ok = query.exec();
            }
            ok = ok && db.commit();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-large"));
    return ok;
}

void BM_ComparisonMillionRows(benchmark::State& bench)
{
    QTemporaryDir dir;
    const ClientRecord posttest = client(7, "2", 7);
    if (!makeLargeDatabase(dir.path(), 1000000, {posttest.SSN.str()})) {
        bench.SkipWithError("cannot build the client database");
        return;
    }
    const QString disk = makeDisk(dir.path() + QStringLiteral("/post"), "posttest", {posttest});
    const QString output = dir.path() + QStringLiteral("/comparison.txt");
    const QString command = dir.path() + QStringLiteral("/corvane-report");

    const QStringList arguments{QStringLiteral("--disk"),
                                disk,
                                QStringLiteral("--client"),
                                QStringLiteral("1"),
                                QStringLiteral("--comparison"),
                                QStringLiteral("--pretest-id"),
                                posttest.SSN.trimmed(),
                                QStringLiteral("--output"),
                                output};
    long maxRss = 0;
    double cpu = 0;
    for (auto _ : bench) {
        rusage usage{};
        if (!runCommand(command, arguments, &usage)) {
            bench.SkipWithError("corvane-report failed");
            return;
        }
        maxRss = qMax(maxRss, usage.ru_maxrss);
        cpu += cpuMilliseconds(usage);
    }
    bench.counters["max_rss_mb"] = double(maxRss) / 1024.0;
    bench.counters["command_cpu_ms"] = cpu / double(bench.iterations());
    bench.counters["output_bytes"] = double(QFile(output).size());
}
BENCHMARK(BM_ComparisonMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// A programme of 50 full posttest disks and a client database of 1,000,000
// rows holding their pretests, built once for both outcome benchmarks. The
// posttests answer otherwise than their pretests (their own seeds), so the
// scales move both ways.
struct LargeProgramme
{
    QTemporaryDir dir;
    QStringList disks;
    bool ok = false;

    LargeProgramme()
    {
        QStringList ids;
        for (int d = 1; d <= 50; ++d) {
            QList<ClientRecord> records;
            for (int c = 1; c <= RunState::MaxClients; ++c) {
                const int n = (d - 1) * RunState::MaxClients + c;
                records << client(n, "2", unsigned(n + 7777));
                ids << records.last().SSN.str();
            }
            disks << QStringLiteral("--disk")
                  << makeDisk(dir.filePath(QStringLiteral("disk%1").arg(d)), "posttest", records);
        }
        ok = makeLargeDatabase(dir.path(), 1000000, ids);
    }

    static LargeProgramme& get()
    {
        static LargeProgramme programme;
        return programme;
    }
};

void runOutcomes(benchmark::State& bench, const QStringList& more)
{
    LargeProgramme& programme = LargeProgramme::get();
    if (!programme.ok) {
        bench.SkipWithError("cannot build the programme");
        return;
    }
    const QString text = programme.dir.filePath(QStringLiteral("outcomes.txt"));
    const QString csv = programme.dir.filePath(QStringLiteral("outcomes.csv"));
    const QStringList arguments =
        QStringList{QStringLiteral("--outcomes")} + programme.disks +
        QStringList{QStringLiteral("--output"), text, QStringLiteral("--csv"), csv} + more;
    long maxRss = 0;
    double cpu = 0;
    for (auto _ : bench) {
        rusage usage{};
        if (!runCommand(programme.dir.filePath(QStringLiteral("corvane-report")), arguments,
                        &usage)) {
            bench.SkipWithError("corvane-report failed");
            return;
        }
        maxRss = qMax(maxRss, usage.ru_maxrss);
        cpu += cpuMilliseconds(usage);
    }
    bench.counters["max_rss_mb"] = double(maxRss) / 1024.0;
    bench.counters["command_cpu_ms"] = cpu / double(bench.iterations());
    QFile written(csv);
    if (written.open(QIODevice::ReadOnly))
        bench.counters["csv_rows"] = double(written.readAll().count('\n') - 1);
}

void BM_OutcomesFiftyDisks(benchmark::State& bench)
{
    runOutcomes(bench, {});
}
BENCHMARK(BM_OutcomesFiftyDisks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OutcomesSiteReliability(benchmark::State& bench)
{
    runOutcomes(bench, {QStringLiteral("--reliability"), QStringLiteral("site")});
}
BENCHMARK(BM_OutcomesSiteReliability)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
