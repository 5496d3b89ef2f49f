#pragma once

#include "ReportOptions.h"
#include "core/FileErrors.h"

#include <QString>
#include <QStringList>

struct RunState;
class ReportChannel;

// Writes the current client's reports into out, as REPORT.PRN holds them:
// the individual report (when the disk holds pretests, or posttests with
// chkPostReport), then the one-page report, the comparison report and the
// comparison explanation page as options select; clears options as it
// goes. The client must have been scored (LoadClientForScoring,
// ScoreScales, ComputePercentiles) for its administration, the numeric
// TAdmin of ReportFields. Fails with 9 when TAdmin is neither 1 nor 2, and
// with the file (and label) named when an explanation file or block is
// missing; the text written so far must then be discarded. *written, when
// given, tells which reports went in.
struct WrittenReports
{
    bool individual = false;
    bool onePage = false;
    bool comparison = false;
};
Status WriteIndividualReport(RunState& state, ReportOptions& options, ReportChannel& out,
                             WrittenReports* written = nullptr);

// The sections of the report, each writing whole lines into out and adding
// to out.LineCount as the layout counts them (which is not always the
// number of lines written). type is the report type of the page header: 1
// pretest, 2 posttest, 3 comparison, 4 comparison explanation, any other
// the one-page report. t is the administration (1 or 2) whose scores are
// printed; a section that breaks its own pages gives the new pages type t.

// The last LineCount a page holds.
constexpr int ReportPageLines = 58;

// From this Truthfulness percentile on, the report calls the whole profile
// invalid; with more items left out of a scale than MostOmittedItems, it
// prints no score for the scale. The chart and the outcomes read them so.
constexpr int InvalidTruthPercentile = 95;
constexpr int MostOmittedItems = 4;

// Starts a new page: advances PageNumber, writes the form-feed line, the
// name line with the page mark and the title of type, and a blank line;
// LineCount = 2.
void WritePageHeader(const RunState& state, ReportChannel& out, int type);

// Fills the page with blank lines and ends it with the maker's lines: kind
// 1 the notice at LineCount 57, kind 2 the contact line at 56 and the
// notice after it while the page has room. The notice carries the tables'
// word on their norms.
void WritePageFooter(const RunState& state, ReportChannel& out, int kind);

// The title block (types 1 and 2 only) and the client block: name, ID
// number, age, sex, marital status, ethnic group, administration,
// education and date. Code names are printed at their full widths (6, 9,
// 15); a code outside its table prints as blanks.
void WriteReportHeader(const RunState& state, ReportChannel& out, int type);

// The three lines that ask for staff judgment, and a blank line.
void WriteAdvisory(ReportChannel& out);

// The percentile profile of scales first..last with its chart and footnotes.
void WriteProfile(const RunState& state, ReportChannel& out, int first, int last, int t);

// Scale s's heading with its risk range and percentile, then its
// explanation block from the scale's file in the program folder. Fails,
// writing only the heading, when the file cannot be read (53 and the file)
// or holds no block with the sought label (62, the file and the label); a
// block without "END" runs to the end of the file.
Status WriteScaleExplanation(const RunState& state, ReportChannel& out, int s, int t);

// Why a scale is not explained: kind 1 too many omitted items, kind 2 too
// many True answers in section 1.
void WriteNotScorable(ReportChannel& out, int kind);

// The lines of CVNINVAL.TXT before its "END" (all of them without one).
// Fails with 53 and the file when it cannot be read.
Status WriteInvalidProfileText(const RunState& state, ReportChannel& out);

// The 10-point recency measures of administration t, from ItemScore and
// AdminAnswers[t].
void WriteRecencyMeasures(const RunState& state, ReportChannel& out, int t);

// The Dangerousness line of the recency measures, its starred line, and
// each answer about suicide or harm (items 30, 119, 138) in words.
void WriteDangerLines(const RunState& state, ReportChannel& out, int t);

// The Dangerousness measure under a heading of its own, where the other
// recency measures are not printed: the invalid profile's page and the
// one-page report.
void WriteDangerMeasure(const RunState& state, ReportChannel& out, int t);

// The significant items of administration t in two blocks of two columns.
void WriteSignificantItems(const RunState& state, ReportChannel& out, int t);

// The social stressors: one text per section 4 item, in two columns.
void WriteSocialStressors(const RunState& state, ReportChannel& out, int t);

// The 148 answers of administration t under the test number.
void WriteResponses(const RunState& state, ReportChannel& out, int t);

// The observations lines and the staff signature lines.
void WriteObservations(ReportChannel& out);

// The one-page report of administration t on a page of its own.
void WriteOnePageReport(const RunState& state, ReportChannel& out, int t);

// What the recency table says for a measure ("ALCOHOL", "DRUGS",
// "DANGEROUSNESS") of points, completed with the counted items it names.
QString RecencyDescription(const QString& measure, int points, const QList<int>& items);
