/*
 * Lays out a client's individual report as fixed-column text on a ReportChannel, then hands off to
 * the comparison report and its explanation page when they are chosen. WriteIndividualReport
 * drives it all: a first page of client fields, advisory, percentile profile, client needs and
 * observations, then either the invalid-profile text or the scale explanations and closing
 * sections. The channel's LineCount and PageNumber are the shared state: every writer adds the
 * lines it emits, and WritePageHeader starts a new page with LineCount at 2. Page breaks come only
 * from CountLine, NewPageUnlessRoom and the explicit header and footer calls, so a writer that
 * counts wrongly shifts every later break.
 */
#include "IndividualReport.h"

#include "ComparisonReport.h"
#include "MakerNotice.h"
#include "Norms.h"
#include "Recency.h"
#include "ReportChannel.h"
#include "ScaleScorer.h"
#include "core/DataLocation.h"
#include "core/RunState.h"

namespace {

// 41 characters whose dashes sit at offsets 0, 16, 28, 36 and 40. At 2.5 points per character
// these are percentiles 0, 40, 70, 90 and 100, which match the range labels and the scale printed
// under the profile.
const QString kDottedTrack = QStringLiteral("-...............-...........-.......-...-");
const QString kEmptyTrack = QStringLiteral("-               -           -       -   -");
const QString kClosedTrack = QStringLiteral("+---------------+-----------+-------+---+");
// The observation line is 71 underscores, the same width as the OBSERVATIONS/RECOMMENDATIONS
// heading line.
const QString kObservationLine = QString(71, QLatin1Char('_'));

// Indexed by scale number 1..7. Entry 0 is a placeholder, so each scale's explanation file is
// found by its own number.
const char* const kExplanationFiles[] = {"",
                                         "\\CVNVA.TXT",
                                         "\\CVNAL.TXT",
                                         "\\CVNDG.TXT",
                                         "\\CVNDI.TXT",
                                         "\\CVNRE.TXT",
                                         "\\CVNSE.TXT",
                                         "\\CVNSC.TXT"};

} // namespace

namespace {

// The lines of a block up to its "END", or to the end of the file when the
// file is cut short.
QStringList LinesBeforeEnd(const QStringList& lines, qsizetype from)
{
    // Only a line exactly equal to "END" stops the block, with no trimming. A start index at or
    // past the end gives an empty block.
    QStringList block;
    for (qsizetype i = from; i < lines.size() && lines[i] != QLatin1String("END"); ++i)
        block.append(lines[i]);
    return block;
}

// Finds the first line exactly equal to label and returns the lines after it up to "END". A failed
// read passes its status through unchanged. A missing label is an error that names the full file
// path, so the maintainer can see which text file lacks which risk block.
Status ReadExplanationBlock(const RunState& state, const QString& name, const QString& label,
                            QStringList* block)
{
    const QString& folder = state.programFolder;
    QStringList lines;
    if (Status status = state.ReportTexts.lines(folder, name, &lines); !status)
        return status;
    const qsizetype at = lines.indexOf(label);
    if (at < 0)
        return Status::error(ErrorNumber::InputPastEndOfFile,
                             QStringLiteral("%1: no explanation block \"%2\"")
                                 .arg(DataLocation::FilePath(folder, name), label));
    *block = LinesBeforeEnd(lines, at + 1);
    return Status::success();
}

// Counts a line of a section's own loop; a full page goes on on a new one.
void CountLine(const RunState& state, ReportChannel& out, int type)
{
    // WritePageHeader sets LineCount back to 2, so the next counted line is the third of the new
    // page. The same type passes through to the header title.
    ++out.LineCount;
    if (out.LineCount >= ReportPageLines)
        WritePageHeader(state, out, type);
}

void BlankLine(ReportChannel& out)
{
    out.EndLine();
    ++out.LineCount;
}

// When the page is already full the blank is simply dropped; no new page is started for it.
void BlankLineIfRoom(ReportChannel& out)
{
    if (out.LineCount < ReportPageLines)
        BlankLine(out);
}

// After a block: a blank line unless the page is full or has just begun.
void BlankLineInsidePage(ReportChannel& out)
{
    // A fresh page starts at LineCount 2, so requiring 3 or more means at least one line already
    // follows the header.
    if (out.LineCount >= 3 && out.LineCount < ReportPageLines)
        BlankLine(out);
}

// lines is how many lines the next block needs. For example, with LineCount at 50 and 11 lines
// needed, a header is written once 61 exceeds ReportPageLines. Only a header is written here,
// never a footer.
void NewPageUnlessRoom(const RunState& state, ReportChannel& out, int type, int lines)
{
    if (out.LineCount + lines > ReportPageLines)
        WritePageHeader(state, out, type);
}

// The code's numeric value indexes names. A negative or too-large index gives an empty name. The
// result is always exactly width characters, padded or cut, so the fields after it stay in their
// columns.
QString CodeName(const QStringList& names, const QString& code, int width)
{
    const int index = NumericValue(code);
    const QString name = index >= 0 && index < names.size() ? names[index] : QString();
    return name.leftJustified(width, QLatin1Char(' '), true);
}

// Prints the raw answer code of administration t, not a score.
QString AnswerText(const RunState& state, int t, int item)
{
    return QString::number(state.AdminAnswers[t][item]);
}

// The text of a profile bar: one asterisk per 2.5 percentile points and
// one more, then the rest of the dotted track.
QString PercentileBar(int p)
{
    // The fill runs from 0 to 40 characters. For p = 50, filled is 500/25 = 20, giving 21
    // asterisks and the last 20 characters of the track. For p = 100 it gives 41 asterisks and no
    // track, so every bar is 41 characters long. Out-of-range percentiles are clamped first.
    const int filled = qBound(0, p, 100) * 10 / 25;
    return QString(filled + 1, QLatin1Char('*')) + kDottedTrack.right(40 - filled);
}

// Points go at column 26 and the wording at column 35. The wording depends on the measure, the
// points and the item numbers that earned them.
void WriteRecencyLine(ReportChannel& out, const QString& measure, const RecencyMeasure& value)
{
    out.Tab(8).Text(measure);
    out.Tab(26).Number(value.points);
    out.Tab(35).Text(RecencyDescription(measure, value.points, value.firstItems));
    out.EndLine();
    ++out.LineCount;
}

// Two lists side by side from columns 8 and 44, one row per line.
void WriteTwoColumns(const RunState& state, ReportChannel& out, int t, const QStringList& left,
                     const QStringList& right)
{
    // The longer list sets the number of rows, and the shorter side is left blank on its extra
    // rows. Each row goes through CountLine, so a long block can break across pages using t's
    // header.
    const qsizetype rows = qMax(left.size(), right.size());
    for (qsizetype r = 0; r < rows; ++r) {
        if (r < left.size())
            out.Spc(7).Text(left[r]);
        if (r < right.size())
            out.Tab(44).Text(right[r]);
        out.EndLine();
        CountLine(state, out, t);
    }
}

// Section 3 has no key, so its items never get a score of their own: one
// listed among the significant items counts on every answer but "Rare or
// Never", since any more often admits what an item worded toward the
// problem (thoughts of hurting oneself) asks about.
bool IsSignificant(const RunState& state, int t, int item)
{
    // Outside section 3, an item counts only when its score passes a threshold. Items up to 79
    // need a score of 3 or more, and later items need 2 or more. For section 3, an administration
    // other than 1 or 2 reads as answer 0 and never counts.
    if (item >= 106 && item <= 134) {
        const int a = t >= 1 && t <= 2 ? state.AdminAnswers[t][item] : 0;
        return a >= 2 && a <= 4;
    }
    return state.ItemScore[item] > (item <= 79 ? 2 : 1);
}

// k runs over the tables' significant-item slots, and slots holding an item number outside
// 1..ItemCount are skipped. An empty group is replaced by a two-line notice, so every column shows
// at least two rows.
QStringList SignificantGroup(const RunState& state, int t, int first, int last)
{
    const ScoringTables& tables = state.Tables;
    QStringList texts;
    for (int k = first; k <= last; ++k) {
        const int item = tables.SignificantItems[k];
        if (item < 1 || item > ScoringTables::ItemCount)
            continue;
        if (IsSignificant(state, t, item))
            texts.append(tables.SignificantTexts[k]);
    }
    if (texts.isEmpty())
        texts = QStringList{QStringLiteral("No Significant Items were"),
                            QStringLiteral("reported for this scale.")};
    return texts;
}

void WriteSignificantBlock(const RunState& state, ReportChannel& out, int t,
                           const QString& leftName, const QStringList& left,
                           const QString& rightName, const QStringList& right)
{
    // Each underline is as long as its heading. The two heading lines are counted by hand and the
    // rows by WriteTwoColumns.
    out.Spc(7).Text(leftName).Tab(44).Text(rightName).EndLine();
    out.Spc(7)
        .Text(QString(leftName.size(), QLatin1Char('-')))
        .Tab(44)
        .Text(QString(rightName.size(), QLatin1Char('-')))
        .EndLine();
    out.LineCount += 2;
    WriteTwoColumns(state, out, t, left, right);
    BlankLineInsidePage(out);
}

// The answers of items first..last, two blanks closing each group of ten.
void WriteAnswerRow(const RunState& state, ReportChannel& out, int t, const QString& label,
                    int first, int last)
{
    // Items whose number ends in 0 are followed by two blanks. The 101..148 row therefore ends
    // with the eight digits of 141..148 and no trailing gap. These rows do not count lines;
    // WriteResponses counts them.
    out.Spc(7).Text(label);
    QString digits;
    for (int item = first; item <= last; ++item) {
        digits += QString::number(state.AdminAnswers[t][item]);
        if (item % 10 == 0)
            digits += QStringLiteral("  ");
    }
    out.Text(digits).EndLine();
}

void WriteSignatureLines(ReportChannel& out)
{
    // A blank line followed by the two signature rules, counted as 2.
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("______________________        ______________")).EndLine();
    out.LineCount += 2;
}

// "#138: 1 Many times, 2 A few times, 3 Once, 4 Never; rest 1 True..5 False",
// the second part left off when the tables' answer texts leave no room.
QString AnswerCodeKey(const RunState& state)
{
    // Item 138's answer texts sit at index 138 - 134 = 4 of InterviewAnswers, with answers 1..4 in
    // slots 1..4. With the texts shown in the comment above, the first part is 50 characters, and
    // the 22-character rest brings it exactly to the 72 limit, so it stays. Longer answer texts
    // drop the rest and are cut at 72.
    const auto& answers = state.Tables.InterviewAnswers[138 - 134];
    QString key = QStringLiteral("#138: 1 %1, 2 %2, 3 %3, 4 %4")
                      .arg(answers[1], answers[2], answers[3], answers[4]);
    const QString rest = QStringLiteral("; rest 1 True..5 False");
    if (key.size() + rest.size() <= 72)
        key += rest;
    return key.left(72);
}

// The answers on the first page that staff follow up first.
void WriteClientNeeds(const RunState& state, ReportChannel& out, int t)
{
    // Emits 7 lines in all: two heading lines, three item rows, the key and a blank. There is no
    // page check, so this block relies on the first page still having room.
    out.Tab(26).Text(QStringLiteral("CLIENT NEEDS AND STATUS RESPONSES")).EndLine();
    out.Tab(26).Text(QStringLiteral("---------------------------------")).EndLine();
    out.LineCount += 2;
    struct Need
    {
        const char* left;
        int leftItem;
        const char* right;
        int rightItem;
    };
    static constexpr Need kNeeds[] = {
        {"Death/Suicide (#30)............. ", 30, "Recovering Drugs (#11)........ ", 11},
        {"Suicidal/Homicidal (#138)....... ", 138, "Attends AA (#64).............. ", 64},
        {"Recovering Drinker (#61)........ ", 61, "Attends CA (#22).............. ", 22},
    };
    for (const Need& need : kNeeds) {
        out.Tab(8).Text(QLatin1String(need.left)).Text(AnswerText(state, t, need.leftItem));
        out.Tab(46).Text(QLatin1String(need.right)).Text(AnswerText(state, t, need.rightItem));
        out.EndLine();
    }
    out.LineCount += 3;
    // The digits are answer codes, not counts: "1" on 138 is its worst answer.
    out.Tab(8).Text(AnswerCodeKey(state)).EndLine();
    ++out.LineCount;
    BlankLine(out);
}

// The scale explanations, one paragraph per scale.
Status WriteExplanations(const RunState& state, ReportChannel& out, int t)
{
    // Each scale gets one of three outcomes. With more than MostOmittedItems omitted, it gets its
    // name and the omitted-items notice. A truthfulness raw score of 99 gets the true-responses
    // notice. Otherwise it gets its explanation block. A read failure returns at once and leaves
    // the report half-written. After each scale, a new page starts unless at least 2 lines are
    // left.
    out.Tab(26).Text(QStringLiteral("ATTAINED SCALE SCORE EXPLANATIONS")).EndLine();
    out.Tab(26).Text(QStringLiteral("---------------------------------")).EndLine();
    out.EndLine();
    out.LineCount += 3;
    for (int s = 1; s <= 7; ++s) {
        if (state.OmittedCount[s] > MostOmittedItems) {
            out.Spc(7).Text(state.Tables.ScaleNames[s]).EndLine();
            ++out.LineCount;
            WriteNotScorable(out, 1);
        } else if (s == 1 && state.RawScore[1][t] == 99) {
            WriteNotScorable(out, 2);
        } else if (Status status = WriteScaleExplanation(state, out, s, t); !status) {
            return status;
        }
        BlankLineInsidePage(out);
        NewPageUnlessRoom(state, out, t, 2);
    }
    return Status::success();
}

// Everything after the explanations: recency measures to responses.
void WriteClosingSections(const RunState& state, ReportChannel& out, int t)
{
    // Each section is preceded by a room check sized to its needs: 8 lines for recency and 11 for
    // stressors, then 10 and 6 before the responses.
    NewPageUnlessRoom(state, out, t, 8);
    WriteRecencyMeasures(state, out, t);
    BlankLine(out);
    WriteSignificantItems(state, out, t);

    // When fewer than 4 lines remain but the notice line has not been reached, the page is closed
    // with a footer, which pads it out to 57 lines. The check that follows then starts the next
    // page.
    if (out.LineCount + 4 > ReportPageLines && out.LineCount < 57)
        WritePageFooter(state, out, 1);
    NewPageUnlessRoom(state, out, t, 11);
    WriteSocialStressors(state, out, t);
    BlankLineIfRoom(out);
    // The extra blank lines here and at the later check are written only when plenty of the page
    // remains (more than 35 and 29 lines).
    if (out.LineCount + 35 < ReportPageLines)
        BlankLine(out);

    NewPageUnlessRoom(state, out, t, 10);
    if (out.LineCount + 29 < ReportPageLines)
        BlankLine(out);
    NewPageUnlessRoom(state, out, t, 6);
    WriteResponses(state, out, t);
    // The final footer, with the contact line, is written only when the page has not already
    // filled.
    if (out.LineCount < ReportPageLines)
        WritePageFooter(state, out, 2);
}

// A pretest always gets the full report, and a posttest only when chkPostReport is set. Any other
// disk type gets none.
bool WantsIndividualReport(const RunState& state, const ReportOptions& options)
{
    const QString kind = state.DiskType.trimmed();
    return kind == QLatin1String("pretest") ||
           (kind == QLatin1String("posttest") && options.chkPostReport);
}

} // namespace

// The page number prints as its last digit only, so page 12 shows "-2-". Callers pass the
// administration number as type, giving titles 1 and 2. Types 3 and 4 are the comparison titles,
// and any other value gets the one-page title. The header takes two lines, so LineCount restarts
// at 2.
void WritePageHeader(const RunState& state, ReportChannel& out, int type)
{
    ++out.PageNumber;
    out.FormFeedLine();
    out.Spc(7).Text(QStringLiteral("NAME: ")).Text(state.ReportFields.Name);
    out.Tab(41).Text(QStringLiteral("-%1-").arg(out.PageNumber % 10));
    switch (type) {
    case 1:
        out.Tab(65).Text(QStringLiteral("PRETEST REPORT"));
        break;
    case 2:
        out.Tab(64).Text(QStringLiteral("POSTTEST REPORT"));
        break;
    case 3:
        out.Tab(62).Text(QStringLiteral("COMPARISON REPORT"));
        break;
    case 4:
        out.Tab(56).Text(QStringLiteral("COMPARISON EXPLANATION"));
        break;
    default:
        out.Tab(62).Text(QStringLiteral("ONE PAGE REPORT"));
        break;
    }
    out.EndLine();
    out.EndLine();
    out.LineCount = 2;
}

void WritePageFooter(const RunState& state, ReportChannel& out, int kind)
{
    const int noticeAt = kind == 2 ? 56 : 57;
    while (out.LineCount < noticeAt)
        BlankLine(out);
    if (kind == 2) {
        out.Tab(10).Text(MakerContactLine()).EndLine();
        ++out.LineCount;
        if (out.LineCount >= ReportPageLines)
            return;
    }
    out.Tab(13).Text(MakerNoticeLine(state.Tables.NormsNotice)).EndLine();
    ++out.LineCount;
}

// Types 1 and 2 first print a five-line banner naming the administration. Five lines of client
// fields follow in two columns at 8 and 53. The fixed-width code names keep the right-hand column
// aligned. An administration other than "1" or "2" leaves that field blank.
void WriteReportHeader(const RunState& state, ReportChannel& out, int type)
{
    const ReportClientFields& client = state.ReportFields;
    if (type == 1 || type == 2) {
        out.Tab(33).Text(QStringLiteral("CORVANE")).EndLine();
        out.Tab(33).Text(QStringLiteral("******************")).EndLine();
        out.Tab(32).Text(QStringLiteral("CONFIDENTIAL  REPORT")).EndLine();
        out.Tab(32)
            .Text(type == 1 ? QStringLiteral("      PRETEST") : QStringLiteral("      POSTTEST"))
            .EndLine();
        out.EndLine();
        out.LineCount += 5;
    }
    out.Spc(7).Text(QStringLiteral("NAME: ")).Text(client.Name);
    out.Tab(53).Text(QStringLiteral("ID#: ")).Text(client.SSN).EndLine();

    out.Spc(7).Text(QStringLiteral("AGE : ")).Text(client.Age).Text(QStringLiteral("   SEX: "));
    out.Text(CodeName(state.GenderNames, client.GENDER, 6));
    out.Tab(53).Text(QStringLiteral("MARITAL STATUS:  "));
    out.Text(CodeName(state.MaritalNames, client.MaritalStatus, 9)).EndLine();

    out.Spc(7)
        .Text(QStringLiteral("ETHNICITY/RACE: "))
        .Text(CodeName(state.RaceNames, client.Race, 15));
    if (client.TAdmin == QLatin1String("1"))
        out.Tab(53).Text(QStringLiteral("First Test Administration"));
    else if (client.TAdmin == QLatin1String("2"))
        out.Tab(53).Text(QStringLiteral("Second Test Administration"));
    out.EndLine();

    out.Spc(7).Text(QStringLiteral("HIGHEST GRADE ATTAINED: ")).Text(client.Education);
    out.Tab(53).Text(QStringLiteral("DATE SCORED: ")).Text(client.TodayDate).EndLine();
    out.EndLine();
    out.LineCount += 5;
}

// Three advisory lines and a blank, counted as 4.
void WriteAdvisory(ReportChannel& out)
{
    out.Spc(7)
        .Text(QStringLiteral("The Corvane is  to  be  used in conjunction with experienced"))
        .EndLine();
    out.Spc(7)
        .Text(QStringLiteral(
            "staff judgment. No diagnosis  or  decision  should be based solely upon"))
        .EndLine();
    out.Spc(7)
        .Text(QStringLiteral("Corvane results. Consider these results working hypotheses."))
        .EndLine();
    out.EndLine();
    out.LineCount += 4;
}

// Emits 4 heading lines, 2 lines per scale and 3 legend lines. For scales 1..7 that is 4 + 14 + 3
// = 21, which is 2 * (7 - 1) + 9. Scale 1's percentile is the truthfulness score; at 90 or more,
// every scored percentile gets an asterisk. A scale counts as scorable here with at most 4 omitted
// items.
void WriteProfile(const RunState& state, ReportChannel& out, int first, int last, int t)
{
    out.Spc(7).Text(QStringLiteral("MEASURES")).Spc(12).Text(QStringLiteral("%ile")).Spc(6);
    out.Text(QStringLiteral("             PRE-POST PROFILE")).EndLine();
    out.Spc(7).Text(QStringLiteral("--------")).Spc(12).Text(QStringLiteral("----")).Spc(6);
    out.Text(kClosedTrack).EndLine();
    out.Spc(37).Text(QStringLiteral("-   LOW RISK    -  MEDIUM   -PROBLEM-MAX-")).EndLine();
    out.Spc(37).Text(kEmptyTrack).EndLine();

    const int truth = state.Percentile[1][t];
    bool tooManyOmitted = false;
    for (int s = first; s <= last; ++s) {
        const int p = state.Percentile[s][t];
        const bool scorable = state.OmittedCount[s] <= 4;
        out.Spc(7).Text(state.Tables.ScaleNames[s]);
        // One- and two-digit percentiles end in the same column.
        out.Tab(p < 10 && scorable ? 29 : 28);
        if (!scorable) {
            out.Text(QStringLiteral(" **"));
            out.Tab(38).Text(QStringLiteral("Scale not scored, insufficient answers"));
            tooManyOmitted = true;
        } else {
            out.Number(p);
            if (truth >= 90)
                out.Text(QStringLiteral("*"));
            out.Tab(38).Text(PercentileBar(p));
        }
        out.EndLine();
        // Scales are separated by the empty track, and the last one closes the box with the same
        // rule as the top.
        out.Spc(37).Text(s < last ? kEmptyTrack : kClosedTrack).EndLine();
    }

    out.Spc(7);
    // The legend's first column shows at most one note, and the omitted-items note takes
    // precedence over the truthfulness note. The InvalidTruthPercentile check comes before the 90
    // check, so the stronger wording wins when both apply.
    if (tooManyOmitted)
        out.Text(QStringLiteral("** Too many omitted items"));
    else if (truth >= 90)
        out.Text(QStringLiteral("* Truthfulness Scale score"));
    out.Tab(38).Text(QStringLiteral("0")).Spc(15).Text(QStringLiteral("40")).Spc(10);
    out.Text(QStringLiteral("70")).Spc(6).Text(QStringLiteral("90 100")).EndLine();

    out.Spc(7);
    if (tooManyOmitted)
        out.Text(QStringLiteral("   to score this scale"));
    else if (truth >= InvalidTruthPercentile)
        out.Text(QStringLiteral("  is excessively high"));
    else if (truth >= 90)
        out.Text(QStringLiteral("  is elevated (90+%)"));
    out.Tab(38).Text(QStringLiteral("----------- PERCENTILE SCORES -----------")).EndLine();
    out.EndLine();
    out.LineCount += 2 * (last - first) + 9;
}

// The heading shows the range name from RiskLevel(p) and the percentile at column 61. The body is
// the block labelled RiskLabel(p) in the scale's own file, indented 8. Body lines are counted with
// page breaks, but the heading line is not checked.
Status WriteScaleExplanation(const RunState& state, ReportChannel& out, int s, int t)
{
    const ScoringTables& tables = state.Tables;
    const int p = state.Percentile[s][t];
    out.Spc(7).Text(tables.ScaleNames[s]).Text(QStringLiteral(" SCALE: "));
    out.Text(tables.RangeNames[RiskLevel(p)]).Text(QStringLiteral(" RISK RANGE"));
    out.Tab(61).Text(QStringLiteral("RISK PERCENTILE:")).Text(QString::number(p)).EndLine();
    ++out.LineCount;

    QStringList block;
    const QString file = QLatin1String(kExplanationFiles[s]);
    if (Status status = ReadExplanationBlock(state, file, RiskLabel(p, tables), &block); !status)
        return status;
    for (const QString& line : block) {
        out.Spc(8).Text(line).EndLine();
        CountLine(state, out, t);
    }
    return Status::success();
}

// Kind 1 is the omitted-items wording and any other kind is the true-responses wording. Each
// writes a blank line and two text lines, counted as 3.
void WriteNotScorable(ReportChannel& out, int kind)
{
    out.EndLine();
    if (kind == 1) {
        out.Spc(7)
            .Text(QStringLiteral(
                "This scale  is inaccurate  and  not  scorable  because  the  respondent"))
            .EndLine();
        out.Spc(7)
            .Text(QStringLiteral("omitted or skipped an excessive number of items."))
            .EndLine();
    } else {
        out.Spc(7)
            .Text(QStringLiteral(
                "This Truthfulness Scale is inaccurate because there were  an  excessive"))
            .EndLine();
        out.Spc(7).Text(QStringLiteral("number of True Responses in Section 1.")).EndLine();
    }
    out.LineCount += 3;
    BlankLineIfRoom(out);
}

// Writes the whole invalid-profile file up to its first "END" line. Lines are counted without any
// page check.
Status WriteInvalidProfileText(const RunState& state, ReportChannel& out)
{
    QStringList lines;
    if (Status status =
            state.ReportTexts.lines(state.programFolder, QStringLiteral("\\CVNINVAL.TXT"), &lines);
        !status)
        return status;
    for (const QString& line : LinesBeforeEnd(lines, 0)) {
        out.Spc(7).Text(line).EndLine();
        ++out.LineCount;
    }
    return Status::success();
}

// A missing item number prints as nothing after its "#". DANGEROUSNESS uses its own point values
// (0, 3, 4, 6, 8, 10). Every other measure uses the substance wording, drug wording unless it is
// ALCOHOL. Point values with no case, such as 6 for substances, give an empty description. For
// example, 2 points with items 12 and 40 gives "Clarify client's answers to #12 & #40".
QString RecencyDescription(const QString& measure, int points, const QList<int>& items)
{
    const auto item = [&items](int k) {
        return k < items.size() ? QString::number(items[k]) : QString();
    };
    if (measure == QLatin1String("DANGEROUSNESS")) {
        switch (points) {
        case 0:
            // One counted item earns no points, but it is an admission all
            // the same, and the starred line below may already say so.
            return items.isEmpty() ? QStringLiteral("No suicidal or homicidal admissions")
                                   : QStringLiteral("1 danger sign: #") + item(0);
        case 3:
            return QStringLiteral("Unusual responses to items #") + item(0) + " & #" + item(1);
        case 4:
            return QStringLiteral("Unusual responses to items #") + item(0) + ", #" + item(1) +
                   " & #" + item(2);
        case 6:
            return QStringLiteral("This person is unhappy and discouraged");
        case 8:
            return QStringLiteral("Distress appears to be a focal issue");
        case 10:
            return QStringLiteral("Potentially dangerous to self or others");
        default:
            return QString();
        }
    }
    const bool alcohol = measure == QLatin1String("ALCOHOL");
    switch (points) {
    case 0:
        return alcohol ? QStringLiteral("No alcohol use (last 30 days) admitted")
                       : QStringLiteral("No drug use (last 30 days) admitted");
    case 1:
        return QStringLiteral("Clarify client's answer to item #") + item(0);
    case 2:
        return QStringLiteral("Clarify client's answers to #") + item(0) + " & #" + item(1);
    case 3:
    case 4:
        return alcohol ? QStringLiteral("Indications of alcohol use in last 30 days")
                       : QStringLiteral("Indications of drug use in last 30 days");
    case 5:
    case 7:
        return alcohol ? QStringLiteral("Client admits alcohol use in last 30 days")
                       : QStringLiteral("Client admits drug use in last 30 days");
    case 8:
        return alcohol ? QStringLiteral("Client acknowledges has a drinking problem")
                       : QStringLiteral("Client acknowledges has a drug problem");
    case 9:
    case 10:
        return alcohol ? QStringLiteral("Drinking problem presents as a focal issue")
                       : QStringLiteral("Drug problem presents as a focal issue");
    default:
        return QString();
    }
}

// Four heading lines are followed by the alcohol and drug lines, each computed from the tables'
// own item lists, and then the dangerousness lines shared with WriteDangerMeasure.
void WriteRecencyMeasures(const RunState& state, ReportChannel& out, int t)
{
    out.Tab(20).Text(QStringLiteral("10 POINT RECENCY MEASURES: LAST 30 DAYS")).EndLine();
    out.Tab(20).Text(QStringLiteral("---------------------------------------")).EndLine();
    out.Tab(8).Text(QStringLiteral("   MEASURE")).Tab(25).Text(QStringLiteral("POINTS"));
    out.Tab(35).Text(QStringLiteral("               DESCRIPTION")).EndLine();
    out.Tab(8).Text(QStringLiteral("-------------")).Tab(25).Text(QStringLiteral("------"));
    out.Tab(35).Text(QStringLiteral("--------------------------------------------")).EndLine();
    out.LineCount += 4;

    WriteRecencyLine(out, QStringLiteral("ALCOHOL"),
                     SubstanceRecency(state, state.Tables.AlcoholRecencyItems));
    WriteRecencyLine(out, QStringLiteral("DRUGS"),
                     SubstanceRecency(state, state.Tables.DrugRecencyItems));
    WriteDangerLines(state, out, t);
    BlankLineIfRoom(out);
}

// At most one starred line is written. An item 138 score of 1 or more takes precedence over an
// item 30 score of 2 or more. Each admitted harm item then adds one counted line.
void WriteDangerLines(const RunState& state, ReportChannel& out, int t)
{
    WriteRecencyLine(out, QStringLiteral("DANGEROUSNESS"), DangerousnessRecency(state, t));

    if (state.ItemScore[138] >= 1) {
        out.Tab(8).Text(QStringLiteral("*DANGEROUSNESS")).Tab(26).Text(QStringLiteral(" 2"));
        out.Tab(35).Text(QStringLiteral("Explore suicidal/homicidal tendencies")).EndLine();
        ++out.LineCount;
    } else if (state.ItemScore[30] >= 2) {
        out.Tab(8).Text(QStringLiteral("*DANGEROUSNESS")).Tab(26).Text(QStringLiteral(" 1"));
        out.Tab(35).Text(QStringLiteral("Explore death, dying or suicide in interview")).EndLine();
        ++out.LineCount;
    }
    // The answers themselves, in words: a raw digit on page 1 reads as a
    // count, and a scale's range says nothing of a single answer.
    for (const int item : HarmItemsAdmitted(state, t)) {
        out.Tab(35).Text(HarmAdmissionText(state, item, t)).EndLine();
        ++out.LineCount;
    }
}

// Uses the same four-line heading as the recency table but lists only the dangerousness lines. The
// invalid-profile page and the one-page report use it in place of the full table.
void WriteDangerMeasure(const RunState& state, ReportChannel& out, int t)
{
    out.Tab(20).Text(QStringLiteral("DANGEROUSNESS MEASURE: LAST 30 DAYS")).EndLine();
    out.Tab(20).Text(QStringLiteral("-----------------------------------")).EndLine();
    out.Tab(8).Text(QStringLiteral("   MEASURE")).Tab(25).Text(QStringLiteral("POINTS"));
    out.Tab(35).Text(QStringLiteral("               DESCRIPTION")).EndLine();
    out.Tab(8).Text(QStringLiteral("-------------")).Tab(25).Text(QStringLiteral("------"));
    out.Tab(35).Text(QStringLiteral("--------------------------------------------")).EndLine();
    out.LineCount += 4;
    WriteDangerLines(state, out, t);
    BlankLineIfRoom(out);
}

// Significant-item slots are grouped in fixed ranges: 1..10 alcohol, 11..17 drugs, 18..22 distress
// and 23..27 resistance. They are shown as two side-by-side blocks.
void WriteSignificantItems(const RunState& state, ReportChannel& out, int t)
{
    out.Spc(7)
        .Text(QStringLiteral(
            "SIGNIFICANT ITEMS:  The following self-report responses represent areas"))
        .EndLine();
    out.Spc(7)
        .Text(
            QStringLiteral("that help in understanding the client's problems, situation or needs."))
        .EndLine();
    out.EndLine();
    out.LineCount += 3;
    WriteSignificantBlock(state, out, t, QStringLiteral("ALCOHOL"),
                          SignificantGroup(state, t, 1, 10), QStringLiteral("DRUGS"),
                          SignificantGroup(state, t, 11, 17));
    WriteSignificantBlock(state, out, t, QStringLiteral("DISTRESS"),
                          SignificantGroup(state, t, 18, 22), QStringLiteral("RESISTANCE"),
                          SignificantGroup(state, t, 23, 27));
}

// Items 135..148 each have four stressor texts, so answer a of the n-th item is at 4 * (n - 1) +
// a. For example, item 137 answered 2 uses index 10. Any answer outside 1..4 prints as "137. No
// response given". Items 135..141 go on the left and 142..148 on the right.
void WriteSocialStressors(const RunState& state, ReportChannel& out, int t)
{
    QStringList texts;
    for (int n = 1; n <= 14; ++n) {
        const int item = 134 + n;
        const int a = state.AdminAnswers[t][item];
        texts.append(a >= 1 && a <= 4 ? state.Tables.StressorTexts[4 * (n - 1) + a]
                                      : QString::number(item).rightJustified(3, QLatin1Char('0')) +
                                            QStringLiteral(". No response given"));
    }
    out.Tab(25).Text(QStringLiteral("SOCIAL STRESSORS (MULTIPLE CHOICE)")).EndLine();
    out.Tab(25).Text(QStringLiteral("----------------------------------")).EndLine();
    out.LineCount += 2;
    WriteTwoColumns(state, out, t, texts.mid(0, 7), texts.mid(7, 7));
    BlankLineInsidePage(out);
}

// Prints a heading with the test number, then the three answer rows for items 1..148 and a blank
// line. The LineCount for the block is added at the end.
void WriteResponses(const RunState& state, ReportChannel& out, int t)
{
    out.Tab(30).Text(QStringLiteral("CVN RESPONSES  (TEST #"));
    out.Text(QString::number(state.TestNumber)).Text(QStringLiteral(")")).EndLine();
    out.Tab(30).Text(QStringLiteral("-------------------------")).EndLine();
    WriteAnswerRow(state, out, t, QStringLiteral("  1- 50   "), 1, 50);
    WriteAnswerRow(state, out, t, QStringLiteral(" 51-100   "), 51, 100);
    WriteAnswerRow(state, out, t, QStringLiteral("101-148   "), 101, 148);
    out.EndLine();
    out.LineCount += 5;
    BlankLineIfRoom(out);
}

// Writes up to three blank-and-rule pairs, stopping after any pair that leaves fewer than 5 lines.
// This keeps the signature rows and caption on the same page.
void WriteObservations(ReportChannel& out)
{
    out.Spc(7)
        .Text(QStringLiteral(
            "OBSERVATIONS/RECOMMENDATIONS:__________________________________________"))
        .EndLine();
    ++out.LineCount;
    for (int pair = 0; pair < 3; ++pair) {
        out.EndLine();
        out.Spc(7).Text(kObservationLine).EndLine();
        out.LineCount += 2;
        if (out.LineCount + 5 > ReportPageLines)
            break;
    }
    WriteSignatureLines(out);
    out.Spc(7).Text(QStringLiteral("STAFF MEMBER SIGNATURE             DATE")).EndLine();
    ++out.LineCount;
    BlankLineIfRoom(out);
}

// Starts with its own form feed and counts from 0. It writes no page header and leaves PageNumber
// alone. Since t is 1 or 2, the banner is printed. Unlike the full report, it always writes
// exactly two observation pairs and puts the test number beside the signature caption.
void WriteOnePageReport(const RunState& state, ReportChannel& out, int t)
{
    out.FormFeedLine();
    out.LineCount = 0;
    WriteReportHeader(state, out, t);
    WriteAdvisory(out);
    WriteProfile(state, out, 1, 7, t);
    WriteDangerMeasure(state, out, t);
    out.Spc(7)
        .Text(QStringLiteral(
            "OBSERVATIONS/RECOMMENDATIONS:__________________________________________"))
        .EndLine();
    ++out.LineCount;
    for (int pair = 0; pair < 2; ++pair) {
        out.EndLine();
        out.Spc(7).Text(kObservationLine).EndLine();
        out.LineCount += 2;
    }
    WriteSignatureLines(out);
    out.Spc(7).Text(QStringLiteral("STAFF MEMBER SIGNATURE             DATE"));
    out.Tab(55).Text(QStringLiteral("(TEST #")).Number(state.TestNumber).Text(QStringLiteral(")"));
    out.EndLine();
    ++out.LineCount;
    BlankLineIfRoom(out);
    if (out.LineCount < ReportPageLines)
        WritePageFooter(state, out, 1);
}

// t is the administration number and indexes every per-administration array. Any TAdmin other than
// "1" or "2" fails before anything is written. On any failure, written is left untouched and
// options keep whatever was already cleared.
Status WriteIndividualReport(RunState& state, ReportOptions& options, ReportChannel& out,
                             WrittenReports* written)
{
    WrittenReports wrote;
    const int t = NumericValue(state.ReportFields.TAdmin);
    if (t != 1 && t != 2)
        return Status::error(ErrorNumber::SubscriptOutOfRange,
                             QStringLiteral("Test administration \"%1\" of client %2")
                                 .arg(state.ReportFields.TAdmin)
                                 .arg(state.TestNumber));

    const bool individual = WantsIndividualReport(state, options);
    if (individual) {
        // The first page gets no form feed or page header. It opens with an empty line and starts
        // counting at 2, as a header would leave it.
        out.EndLine();
        out.PageNumber = 1;
        out.LineCount = 2;
        WriteReportHeader(state, out, t);

        WriteAdvisory(out);
        BlankLine(out);
        WriteProfile(state, out, 1, 7, t);
        BlankLine(out);
        WriteClientNeeds(state, out, t);

        // The first page is closed and page 2 opened here, so every later section starts on a
        // fresh page.
        WriteObservations(out);
        WritePageFooter(state, out, 1);
        WritePageHeader(state, out, t);

        // A truthfulness percentile at InvalidTruthPercentile or above replaces the explanations
        // and closing sections with the invalid-profile text and the dangerousness measure alone.
        if (state.Percentile[1][t] >= InvalidTruthPercentile) {
            if (Status status = WriteInvalidProfileText(state, out); !status)
                return status;
            BlankLine(out);
            WriteDangerMeasure(state, out, t);
            WritePageFooter(state, out, 1);
            // An invalid profile supports neither a summary nor a comparison;
            // the explanation page stays as chosen.
            options.chkSumPage = false;
            options.chkComparison = false;
        } else {
            if (Status status = WriteExplanations(state, out, t); !status)
                return status;
            WriteClosingSections(state, out, t);
        }
    }

    // This reads chkSumPage after the invalid-profile branch may have cleared it. The flag is left
    // set after use, unlike the comparison flags.
    const bool onePage = options.chkSumPage;
    if (onePage)
        WriteOnePageReport(state, out, t);
    if (options.chkComparison) {
        // The comparison has no page header of its own: after a report of
        // this client it needs the page break, after the one-page report too.
        if ((individual && state.DiskType.trimmed() == QLatin1String("posttest")) || onePage)
            out.FormFeedLine();
        if (Status status = WriteComparisonReport(state, out); !status)
            return status;
        // Cleared only after success, so a failed comparison leaves the flag set and
        // wrote.comparison false.
        options.chkComparison = false;
        wrote.comparison = true;
    }
    if (options.chkCompPage) {
        if (Status status = WriteComparisonExplanation(state, out); !status)
            return status;
        options.chkCompPage = false;
    }
    // The flags record what was written during this call. written may be null when the caller does
    // not need them.
    wrote.individual = individual;
    wrote.onePage = onePage;
    if (written)
        *written = wrote;
    return Status::success();
}
