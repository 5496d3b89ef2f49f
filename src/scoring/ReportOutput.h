#pragma once

#include "ReportOptions.h"
#include "core/FileErrors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

struct ProfileChart;
struct RunState;
class ReportPrinter;

// The report file, its scratch name and the batch copies, in the program folder.
namespace ReportFiles {
inline const QString Report = QStringLiteral("\\REPORT.PRN");
inline const QString Scratch = QStringLiteral("\\REPORT.SCR");
// The copy of the k-th report of a batch: "temp" followed by k, no extension.
QString BatchCopy(int k);
} // namespace ReportFiles

// Loads the scoring tables, scores the client at CurrentClient for the
// administration its TAdmin names (and its linked pretest, for a posttest)
// and writes its reports as REPORT.PRN holds them into *text. The options
// are those of the supervisor's Reports tab; the writer clears some of
// them, but only when the whole report was written. Fails with the error
// of the tables, the explanation files, or the save of the posttest's
// StoredScore; *text is then empty. *chart, when given, receives the
// profile chart of what was written when options ask for one: the
// comparison's when the report holds one, else that of the individual or
// one-page report; none for a report without a profile (the explanation
// page alone) or a failed one.
Status WriteClientReport(RunState& state, ReportOptions& options, QByteArray* text,
                         std::optional<ProfileChart>* chart = nullptr);

// WriteClientReport into REPORT.PRN in the program folder. The file is
// replaced in one step, so it is never left half written; on any failure
// no REPORT.PRN remains, so an older report cannot be taken for this one
// (a folder that cannot be written at all keeps the one it has). The
// report's chart, when the options ask for one, is kept in ReportCharts
// for REPORT.PRN (and any older one dropped).
Status ScoreAndReport(RunState& state, ReportOptions& options);

// Puts text, a report written elsewhere, into REPORT.PRN in the program
// folder for the viewer, as ScoreAndReport does: replaced in one step, no
// chart kept, and no REPORT.PRN left when it fails.
Status WriteReportFile(RunState& state, const QByteArray& text);

// The chart kept for the report file at path, if any.
std::optional<ProfileChart> ReportChartOf(const RunState& state, const QString& path);

// The whole of REPORT.PRN as one text.
Status ReadReportFile(const RunState& state, QString* text);

// The choices the k-th report of a batch (counted from 1) starts from: the
// user's, but the comparison and its explanation page go with the first
// report only. What the writer clears for one client (an invalid profile
// clears its one-page report) concerns that client alone.
ReportOptions BatchReportOptions(const ReportOptions& chosen, int k);

// The first half of a batch: for each slot in order, counting k from 1,
// the client becomes current, ScoreAndReport writes its reports with
// BatchReportOptions(options, k) and REPORT.PRN is copied to "temp" + k.
// Afterwards options holds the user's choices with the comparison and its
// explanation page cleared as the first report cleared them. The copies of
// an earlier batch are removed first, so none of a larger batch is left
// among this one's. Each copy's chart is kept in ReportCharts as
// REPORT.PRN's is. Stops at the first client whose report fails, with
// *failedSlot set to it (0 otherwise); the copies made so far are removed
// again and *copies is empty, as nothing of the batch will be printed.
Status WriteReportBatch(RunState& state, ReportOptions& options, const QVector<int>& clientSlots,
                        QStringList* copies, int* failedSlot = nullptr);

// The reports that options ask for, in words ("individual, comparison,
// profile chart"), for the audit trail.
QString ReportsChosen(const RunState& state, const ReportOptions& options);

// Writes the audit trail's entry for each client of a batch about to be
// printed ("report printed", "in a batch of n"): when one cannot be
// written, nothing of the batch may be printed.
Status AuditReportBatch(RunState& state, const ReportOptions& options,
                        const QVector<int>& clientSlots);

// After a batch whose entries were written: what came of it (printer's
// outcome text, or "not printed: " and why), an entry for each client.
void AuditReportBatchOutcome(RunState& state, const QVector<int>& clientSlots,
                             const QString& outcome);

// The second half: each copy in turn is copied back over REPORT.PRN and
// read, then the printer prints them all, each as its own job followed by
// its chart. Printed or not, the copies and REPORT.PRN are then removed
// with their charts: each holds a client's full report under the client's
// name, and nothing reads them again.
Status PrintReportBatch(RunState& state, const QStringList& copies, ReportPrinter& printer);

// Removes every batch copy ("temp" followed by a number, in any letter
// case, no extension) from the program folder: after a batch, before the
// next, and when the program starts and ends (a batch cut short by a crash
// leaves its copies), and forgets their charts. False when a copy could not
// be removed.
bool RemoveBatchCopies(RunState& state);

// The printed pages of a report text: a new page at every form feed, each
// page as its lines without their ends. The line a form feed opened starts
// its page as an empty line; empty lines at the end of a page are dropped,
// and a page holding nothing but blanks is left out, so no blank sheet is
// fed.
QVector<QStringList> ReportPages(const QString& text);

// The report as the viewer shows it: lines ended by "\n", form feeds gone.
QString ReportDisplayText(const QString& text);
