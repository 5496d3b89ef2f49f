#include "ReportOutput.h"

#include "IndividualReport.h"
#include "Norms.h"
#include "ReportChannel.h"
#include "ReportPrinter.h"
#include "ScaleScorer.h"
#include "ScoringClient.h"
#include "ScoringTables.h"
#include "core/RunState.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>

namespace {

Status writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return Status::fromErrno(errno ? errno : EACCES, path);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Status::fromErrno(errno ? errno : EIO, path);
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

Status WriteClientReport(RunState& state, ReportOptions& options, QByteArray* text)
{
    text->clear();
    // A site may replace the tables while the program runs; every report
    // reads them afresh, and a broken file stops the report, not the program.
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
    if (Status status = WriteIndividualReport(state, working, channel); !status)
        return status;
    options = working;
    *text = channel.bytes();
    return Status::success();
}

Status ScoreAndReport(RunState& state, ReportOptions& options)
{
    const QString path = state.programFile(ReportFiles::Report);
    QByteArray text;
    Status status = WriteClientReport(state, options, &text);
    if (status)
        status = writeWhole(path, text);
    if (!status)
        QFile::remove(path);
    return status;
}

Status ReadReportFile(const RunState& state, QString* text)
{
    QByteArray bytes;
    Status status = readWhole(state.programFile(ReportFiles::Report), &bytes);
    *text = QString::fromUtf8(bytes);
    return status;
}

Status PrintReport(const RunState& state, ReportPrinter& printer)
{
    QString text;
    if (Status status = ReadReportFile(state, &text); !status)
        return status;
    return printer.PrintReports({text});
}

Status WriteReportBatch(RunState& state, ReportOptions& options, const QVector<int>& clientSlots,
                        QStringList* copies, int* failedSlot)
{
    copies->clear();
    if (failedSlot)
        *failedSlot = 0;
    int k = 0;
    for (int slot : clientSlots) {
        ++k;
        state.CurrentClient = slot;
        Status status = ScoreAndReport(state, options);
        const QString copy = state.programFile(ReportFiles::BatchCopy(k));
        if (status)
            status = copyOver(state.programFile(ReportFiles::Report), copy);
        if (!status) {
            if (failedSlot)
                *failedSlot = slot;
            return status;
        }
        copies->append(copy);
    }
    return Status::success();
}

Status PrintReportBatch(const RunState& state, const QStringList& copies, ReportPrinter& printer)
{
    QStringList reports;
    for (const QString& copy : copies) {
        if (Status status = copyOver(copy, state.programFile(ReportFiles::Report)); !status)
            return status;
        QString text;
        if (Status status = ReadReportFile(state, &text); !status)
            return status;
        reports.append(text);
    }
    if (reports.isEmpty())
        return Status::success();
    return printer.PrintReports(reports);
}

QVector<QStringList> ReportPages(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QVector<QStringList> pages;
    for (const QString& piece : text.split(QLatin1Char('\f'))) {
        QStringList lines = piece.split(lineEnd);
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        if (!lines.isEmpty())
            pages.append(lines);
    }
    return pages;
}

QString ReportDisplayText(const QString& text)
{
    QString shown = text;
    shown.remove(QLatin1Char('\f'));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}
