#include "ReportOutput.h"

#include "IndividualReport.h"
#include "Norms.h"
#include "ProfileChart.h"
#include "ReportChannel.h"
#include "ReportPrinter.h"
#include "ScaleScorer.h"
#include "ScoringClient.h"
#include "ScoringTables.h"
#include "clients/Audit.h"
#include "core/FileModes.h"
#include "core/RunState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Replaces the scratch file at path (the report, the batch copies) in one
// step: the bytes go into a new file beside it, which is then renamed over
// it, so that no reader ever meets half a report. These files are written
// for every report and can always be written again, so they are not synced
// to the disk.
Status writeWhole(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    if (Status link = FileModes::RefuseLink(path); !link)
        return link;
    // A report names the client: a new one is its owner's alone; one that
    // exists keeps the mode the site gave it.
    struct stat info
    {
    };
    const mode_t mode = ::lstat(QFile::encodeName(path).constData(), &info) == 0
                            ? info.st_mode & 07777
                            : FileModes::Private(target.absolutePath());
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    errno = 0;
    if (!file.open())
        return Status::fromErrno(errno ? errno : EACCES, path);
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush())
        return Status::fromErrno(errno ? errno : EIO, path);
    if (::fchmod(file.handle(), mode) != 0)
        return Status::fromErrno(errno, path);
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return Status::fromErrno(errno ? errno : EACCES, path);
    file.setAutoRemove(false);
    return Status::success();
}

Status readWhole(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return Status::fromErrno(errno ? errno : ENOENT, path);
    *bytes = file.readAll();
    return Status::success();
}

Status copyOver(const QString& from, const QString& to)
{
    QByteArray bytes;
    if (Status status = readWhole(from, &bytes); !status)
        return status;
    return writeWhole(to, bytes);
}

} // namespace

QString ReportFiles::BatchCopy(int k)
{
    return QStringLiteral("\\temp%1").arg(k);
}

Status WriteClientReport(RunState& state, ReportOptions& options, QByteArray* text,
                         std::optional<ProfileChart>* chart)
{
    text->clear();
    if (chart)
        chart->reset();
    // A site may replace the tables while the program runs; every report
    // reads them as they are on disk (unchanged files are not parsed again),
    // and a broken file stops the report, not the program.
    if (Status status = LoadScoringTables(state.programFolder, &state.Tables); !status)
        return status;
    const int current = state.CurrentClient;
    if (current < 1 || current > state.ClientCount)
        return Status::error(ErrorNumber::SubscriptOutOfRange,
                             QStringLiteral("No client %1 on the data disk.").arg(current));
    const int t = NumericValue(state.Clients[current].TAdmin.str());
    if (t != 1 && t != 2)
        return Status::error(
            ErrorNumber::InvalidFileFormat,
            QStringLiteral("Client %1 has no test administration number (TAdmin \"%2\").")
                .arg(current)
                .arg(state.Clients[current].TAdmin.str()));
    if (Status status = LoadClientForScoring(state, t); !status)
        return status;
    ScoreScales(state, t);
    ComputePercentiles(state, t);

    // The writer clears choices as it goes; a report that fails half way
    // must not use them up.
    ReportOptions working = options;
    ReportChannel channel;
    WrittenReports written;
    if (Status status = WriteIndividualReport(state, working, channel, &written); !status)
        return status;
    options = working;
    *text = channel.bytes();
    // The arrays hold what the last report written scored: the comparison
    // comes last and scores both administrations.
    if (chart && options.chkProfileChart) {
        if (written.comparison)
            *chart = BuildComparisonChart(state);
        else if (written.individual || written.onePage)
            *chart = BuildProfileChart(state, t);
    }
    return Status::success();
}

namespace {

// ScoreAndReport, leaving the report's text in *text and its chart in
// *chart.
Status scoreAndReport(RunState& state, ReportOptions& options, QByteArray* text,
                      std::optional<ProfileChart>* chart)
{
    const QString path = state.siteFile(ReportFiles::Report);
    Status status = WriteClientReport(state, options, text, chart);
    if (!status) {
        state.ReportCharts.remove(path);
        QFile::remove(path);
    } else {
        status = WriteReportFile(state, *text);
    }
    if (!status)
        chart->reset();
    else if (*chart)
        state.ReportCharts.insert(path, **chart);
    return status;
}

} // namespace

Status ScoreAndReport(RunState& state, ReportOptions& options)
{
    QByteArray text;
    std::optional<ProfileChart> chart;
    return scoreAndReport(state, options, &text, &chart);
}

Status WriteReportFile(RunState& state, const QByteArray& text)
{
    const QString path = state.siteFile(ReportFiles::Report);
    state.ReportCharts.remove(path);
    const Status status = writeWhole(path, text);
    if (!status)
        QFile::remove(path);
    return status;
}

std::optional<ProfileChart> ReportChartOf(const RunState& state, const QString& path)
{
    const auto found = state.ReportCharts.constFind(path);
    if (found == state.ReportCharts.cend())
        return std::nullopt;
    return *found;
}

Status ReadReportFile(const RunState& state, QString* text)
{
    QByteArray bytes;
    Status status = readWhole(state.siteFile(ReportFiles::Report), &bytes);
    *text = QString::fromUtf8(bytes);
    return status;
}

ReportOptions BatchReportOptions(const ReportOptions& chosen, int k)
{
    ReportOptions options = chosen;
    if (k > 1) {
        options.chkComparison = false;
        options.chkCompPage = false;
    }
    return options;
}

Status WriteReportBatch(RunState& state, ReportOptions& options, const QVector<int>& clientSlots,
                        QStringList* copies, int* failedSlot)
{
    copies->clear();
    if (failedSlot)
        *failedSlot = 0;
    RemoveBatchCopies(state);
    int k = 0;
    for (int slot : clientSlots) {
        ++k;
        state.CurrentClient = slot;
        ReportOptions working = BatchReportOptions(options, k);
        QByteArray text;
        std::optional<ProfileChart> chart;
        Status status = scoreAndReport(state, working, &text, &chart);
        if (status && k == 1) {
            options.chkComparison = working.chkComparison;
            options.chkCompPage = working.chkCompPage;
        }
        const QString copy = state.siteFile(ReportFiles::BatchCopy(k));
        // The copy of REPORT.PRN, from the text just written to it.
        if (status)
            status = writeWhole(copy, text);
        if (status && chart)
            state.ReportCharts.insert(copy, *chart);
        if (!status) {
            if (failedSlot)
                *failedSlot = slot;
            RemoveBatchCopies(state);
            copies->clear();
            return status;
        }
        copies->append(copy);
    }
    return Status::success();
}

namespace {

Status printBatch(const RunState& state, const QStringList& copies, ReportPrinter& printer)
{
    QVector<ReportJob> reports;
    for (const QString& copy : copies) {
        if (Status status = copyOver(copy, state.siteFile(ReportFiles::Report)); !status)
            return status;
        QString text;
        if (Status status = ReadReportFile(state, &text); !status)
            return status;
        reports.append(ReportJob{text, ReportChartOf(state, copy)});
    }
    if (reports.isEmpty())
        return Status::success();
    return printer.PrintReportJobs(reports);
}

} // namespace

Status PrintReportBatch(RunState& state, const QStringList& copies, ReportPrinter& printer)
{
    const Status status = printBatch(state, copies, printer);
    RemoveBatchCopies(state);
    QFile::remove(state.siteFile(ReportFiles::Report));
    state.ReportCharts.remove(state.siteFile(ReportFiles::Report));
    return status;
}

bool RemoveBatchCopies(RunState& state)
{
    static const QRegularExpression copyName(QStringLiteral("^temp[0-9]+$"),
                                             QRegularExpression::CaseInsensitiveOption);
    bool removed = true;
    QDir folder(state.siteFolder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (copyName.match(name).hasMatch() && !folder.remove(name))
            removed = false;
    }
    for (auto it = state.ReportCharts.begin(); it != state.ReportCharts.end();) {
        if (copyName.match(QFileInfo(it.key()).fileName()).hasMatch())
            it = state.ReportCharts.erase(it);
        else
            ++it;
    }
    return removed;
}

QString ReportDisplayText(const QString& text)
{
    QString shown = text;
    shown.remove(QLatin1Char('\f'));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

void AuditReportBatchOutcome(RunState& state, const QVector<int>& clientSlots,
                             const QString& outcome)
{
    for (int slot : clientSlots)
        AuditOutcome(state, AuditAbout(state, QStringLiteral("report printed"), {}, slot), outcome);
}

QString ReportsChosen(const RunState& state, const ReportOptions& options)
{
    QStringList reports;
    const bool posttestDisk = state.DiskType.trimmed() == QLatin1String("posttest");
    if (!posttestDisk || options.chkPostReport)
        reports << QStringLiteral("individual");
    if (options.chkComparison)
        reports << QStringLiteral("comparison");
    if (options.chkCompPage)
        reports << QStringLiteral("comparison explanation");
    if (options.chkSumPage)
        reports << QStringLiteral("summary");
    if (options.chkProfileChart)
        reports << QStringLiteral("profile chart");
    return reports.join(QLatin1String(", "));
}

Status AuditReportBatch(RunState& state, const ReportOptions& options,
                        const QVector<int>& clientSlots)
{
    // An entry per client, so that a client's entries tell every report
    // printed of them, in a batch or alone; all in one commit, as the batch
    // is one action.
    QVector<AuditEvent> events;
    for (int k = 0; k < clientSlots.size(); ++k) {
        const QString detail = QStringLiteral("in a batch of %1: %2")
                                   .arg(clientSlots.size())
                                   .arg(ReportsChosen(state, BatchReportOptions(options, k + 1)));
        events.append(AuditAbout(state, QStringLiteral("report printed"), detail, clientSlots[k]));
    }
    return AuditRecord(state, events);
}
