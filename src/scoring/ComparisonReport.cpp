/*
 * Writes the pre-post comparison report and its explanation pages through a ReportChannel. The
 * ComparisonRules functions turn a pretest and posttest score or answer into the report's sign,
 * number and wording; each section writer applies them to one part of the report and adds to the
 * channel's LineCount. WriteComparisonReport first scores the linked pretest as administration 1
 * and the current record as administration 2. It writes nothing if that fails; otherwise it writes
 * the sections in a fixed order and replaces the linked pretest with a blank record.
 * WriteComparisonExplanation copies the explanation text file up to its END line, starting a new
 * page header whenever a page fills.
 */
#include "ComparisonReport.h"

#include "IndividualReport.h"
#include "MakerNotice.h"
#include "Norms.h"
#include "Recency.h"
#include "ReportChannel.h"
#include "ScaleScorer.h"
#include "ScoringClient.h"
#include "core/DataLocation.h"
#include "core/RunState.h"

#include <array>

namespace ComparisonRules {

// Scales numbered below 6 count a fall in raw score as the positive change, scales 6 and up a
// rise. A pretest of 12 and a posttest of 8 give +4 on scale 2 and -4 on scale 6.
int ScaleChange(int s, int pretest, int posttest)
{
    return s >= 6 ? posttest - pretest : pretest - posttest;
}

QString ScaleSignText(int d)
{
    // Always two characters, so the number that follows lines up.
    return d > 0 ? QStringLiteral("+ ") : d < 0 ? QStringLiteral("- ") : QStringLiteral("  ");
}

// The number goes after the sign column, so a single-digit negative drops its minus. 5 gives " 5",
// -5 gives "5", -12 gives "12", 150 and -150 give "150", and 0 gives " 0".
QString ScaleNumberText(int d)
{
    const QString number =
        (d < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + QString::number(qAbs(d));
    if (qAbs(d) >= 100)
        return number.right(3);
    return number.right(d <= -1 && d >= -9 ? 1 : 2);
}

QString ScaleDescriptor(int d)
{
    // Sizes 2 to 9 take their word from the table (its first two entries are never reached), 10 to
    // 14 read "significant", 15 to 19 "very significant" and 20 or more "remarkable". The sign
    // picks improvement or decline: -7 gives "notable decline".
    if (d == 0)
        return QStringLiteral("the same (no change)");
    const int size = qAbs(d);
    if (size == 1)
        return QStringLiteral("essentially no change");
    static const std::array<const char*, 10> small{
        "", "", "slight", "minor", "some", "modest", "average", "notable", "striking", "great"};
    const char* degree = size >= 20   ? "remarkable"
                         : size >= 15 ? "very significant"
                         : size >= 10 ? "significant"
                                      : small[size];
    return QLatin1String(degree) +
           (d > 0 ? QLatin1String(" improvement") : QLatin1String(" decline"));
}

bool ScaleImproved(int d)
{
    // A change of 1 reads "essentially no change" and is not counted as an improvement.
    return d >= 2;
}

QString ImprovedScalesPhrase(int count)
{
    static const std::array<const char*, 8> phrases{
        "None of the scales ", "One of the scales ",  "Two of the scales ", "Three of the scales ",
        "Four of the scales ", "Five of the scales ", "Six of the scales ", "All seven scales "};
    // The count is clamped to 0..7, so seven or more reads "All seven scales ".
    return QLatin1String(phrases[qBound(0, count, 7)]);
}

QString RecencyChangeText(int d)
{
    // A positive change gets an explicit '+', and zero is padded to two characters; a negative
    // carries its own minus.
    return d > 0    ? QStringLiteral("+") + QString::number(d)
           : d == 0 ? QStringLiteral(" 0")
                    : QString::number(d);
}

QString RecencyDescriptor(int d)
{
    static const std::array<const char*, 11> better{
        "the same (no change)",         "essentially the same",        "little (minor) improvement",
        "some improvement seen",        "noticeable improvement seen", "good improvement seen",
        "impressive improvement seen",  "superior improvement seen",   "great improvement seen",
        "significant improvement seen", "very significant improvement"};
    static const std::array<const char*, 11> worse{
        "the same (no change)",      "essentially the same",     "little (minor) decline",
        "some decline noted",        "noticeable decline noted", "moderate decline noted",
        "notable decline noted",     "large decline noted",      "great decline noted",
        "significant decline noted", "very significant decline"};
    // Sizes above 10 read as 10. Zero picks the better table, which reads the same as the worse
    // one there. -3 gives "some decline noted", and 14 gives "very significant improvement".
    const int size = qMin(qAbs(d), 10);
    return QLatin1String(d >= 0 ? better[size] : worse[size]);
}

QString RatingChangeText(int d)
{
    // Zero is padded to two characters, as in RecencyChangeText. Otherwise the sign comes first,
    // then the size.
    if (d == 0)
        return QStringLiteral(" 0");
    return (d > 0 ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(qAbs(d) % 10);
}

QString RatingDescriptor(int d)
{
    static const std::array<const char*, 5> better{"the same (no change)", "essentially the same",
                                                   "minor change", "moderate improvement",
                                                   "notable improvement"};
    static const std::array<const char*, 5> worse{"the same (no change)", "essentially the same",
                                                  "minor decline", "moderate decline",
                                                  "notable decline"};
    // Sizes above 4 read as 4. A change of 2 is "minor change" upwards but "minor decline"
    // downwards.
    const int size = qMin(qAbs(d), 4);
    return QLatin1String(d >= 0 ? better[size] : worse[size]);
}

int SelfRatingChange(int item, int pretest, int posttest)
{
    // Items 15 and 74 say the problem is mild, so a lower answer ("True")
    // is the better one; 136 and 137 run from "High" to "None".
    return item == 15 || item == 74 ? pretest - posttest : posttest - pretest;
}

QString SelfRatingAnswerName(int item, int answer)
{
    // For items 15 and 74, an answer of 0 or less names nothing, 1 or 2 is True, 3 is Unsure, and
    // 4 or more is False. For the other items, 1 to 3 are named, and anything else, 0 included, is
    // None.
    if (item == 15 || item == 74) {
        if (answer <= 0)
            return QString();
        return answer <= 2   ? QStringLiteral("True")
               : answer == 3 ? QStringLiteral("Unsure")
                             : QStringLiteral("False");
    }
    switch (answer) {
    case 1:
        return QStringLiteral("High");
    case 2:
        return QStringLiteral("Moderate");
    case 3:
        return QStringLiteral("Mild");
    default:
        return QStringLiteral("None");
    }
}

QString SelfRatingResult(int d)
{
    // The word follows the sign of SelfRatingChange, so "higher" always means the better answer.
    return d > 0    ? QStringLiteral("higher")
           : d == 0 ? QStringLiteral("unchanged")
                    : QStringLiteral("lower");
}

QString SelfRatingSummary(int higherCount)
{
    // The count is of items with a positive change: none reads as no change, one as some
    // improvement, and two or more as significant.
    if (higherCount <= 0)
        return QStringLiteral(" essentially did not change.");
    return higherCount == 1 ? QStringLiteral(" show some improvement.")
                            : QStringLiteral(" show significant improvement.");
}

InterviewChange InterviewItemChange(int item, int pretest, int posttest)
{
    const int d = pretest - posttest;
    // Item 138 counts as positive only when the posttest moves to answer 4 from another answer.
    // Any other move, including one away from 4, counts as worse.
    if (item == 138) {
        if (posttest == 4 && pretest != 4)
            return InterviewChange::Positive;
        return d == 0 ? InterviewChange::Same : InterviewChange::Worse;
    }
    if (d == 0)
        return InterviewChange::Same;
    // The answers of these items run from the worst to the best; those of
    // the others from the best to the worst.
    const bool upwards = item == 135 || item == 136 || item == 137 || item == 140 || item == 141 ||
                         item == 144 || item == 145 || item == 146;
    // Item 140 answered 2 then 3 gives d = -1 and counts as positive; the same answers on item 139
    // count as worse.
    const bool better = upwards ? d < 0 : d > 0;
    return better ? InterviewChange::Positive : InterviewChange::Worse;
}

} // namespace ComparisonRules

using namespace ComparisonRules;

namespace {

constexpr int kComparisonType = 3;
constexpr int kExplanationType = 4;

ClientRecord LinkedPretest(const RunState& state)
{
    // Entry 1 is the linked pretest; with a shorter list an empty record stands in, which the
    // caller rejects by its empty answers.
    return state.PretestClients.size() > 1 ? state.PretestClients[1] : ClientRecord();
}

// The linked pretest's answers as administration 1, against the norm group
// of the current (posttest) record: its sex and race may have been
// corrected since the pretest, or the pretest linked may be another
// person's, and both administrations are to be compared on one norm group.
void LoadLinkedPretest(RunState& state, const ClientRecord& pretest)
{
    // A CurrentClient outside 0..MaxClients falls back to record 0.
    const int current = state.CurrentClient >= 0 && state.CurrentClient <= RunState::MaxClients
                            ? state.CurrentClient
                            : 0;
    state.ReportFields = ReportFieldsOf(state.Clients[current]);
    FillAnswers(state.AdminAnswers[1], pretest);
}

// *truthAlone: the posttest's Truthfulness percentile scored alone, without
// the limit.
Status ScoreBothAdministrations(RunState& state, int* truthAlone)
{
    // Without a linked pretest the comparison would set the posttest against
    // nothing and print it as a result.
    const ClientRecord pretest = LinkedPretest(state);
    // Answers of only whitespace count as no pretest, and nothing is scored.
    if (pretest.Answers.trimmed().isEmpty())
        return Status::error(ErrorNumber::SubscriptOutOfRange,
                             QStringLiteral("No pretest is linked to this client for the "
                                            "comparison report."));
    LoadLinkedPretest(state, pretest);
    // Each administration is scored in the same order: scales, then percentiles, then recency
    // points.
    ScoreScales(state, 1);
    ComputePercentiles(state, 1);
    ComputeRecencyPoints(state, 1);

    // Loading the posttest scores the pretest once more, without its
    // Truthfulness correction, only to refresh StoredScore; the comparison
    // wants the corrected first pass.
    std::array<int, 8> pretestRaw{};
    std::array<int, 8> pretestPercentile{};
    for (int s = 1; s <= 7; ++s) {
        pretestRaw[s] = state.RawScore[s][1];
        pretestPercentile[s] = state.Percentile[s][1];
    }
    // The saved pretest scores are put back before the load's status is checked, so even a failed
    // load leaves them as first scored.
    const Status loaded = LoadClientForScoring(state, 2);
    for (int s = 1; s <= 7; ++s) {
        state.RawScore[s][1] = pretestRaw[s];
        state.Percentile[s][1] = pretestPercentile[s];
    }
    if (!loaded)
        return loaded;

    *truthAlone = PosttestTruthAlone(state);
    ScoreScales(state, 2);
    ComputePercentiles(state, 2);
    ComputeRecencyPoints(state, 2);
    return Status::success();
}

void WriteTitle(ReportChannel& out)
{
    // Each line of the title starts at column 32.
    out.Tab(32).Text(QStringLiteral("CORVANE")).EndLine();
    out.Tab(32).Text(QStringLiteral("********************")).EndLine();
    out.Tab(32).Text(QStringLiteral(" COMPARISON REPORT")).EndLine();
    out.EndLine();
    out.LineCount += 4;
}

void WriteComparisonAdvisory(ReportChannel& out)
{
    out.Spc(7).Text(
        QStringLiteral("THE CORVANE IS  TO  BE  USED IN  CONJUNCTION WITH EXPERIENCED"));
    out.EndLine();
    out.Spc(7).Text(
        QStringLiteral("STAFF JUDGMENT. NO DIAGNOSIS  OR  DECISION  SHOULD  BE BASED SOLELY UPON"));
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("CORVANE RESULTS.")).EndLine();
    out.EndLine();
    out.LineCount += 4;
}

void WriteScaleComparison(const RunState& state, ReportChannel& out, int truthAlone)
{
    out.Tab(30).Text(QStringLiteral("PRE-POST SCALE COMPARISON")).EndLine();
    out.EndLine();
    out.Tab(31).Text(QStringLiteral("SCALE SCORES")).EndLine();
    out.Spc(7)
        .Text(QStringLiteral("   SCALES"))
        .Tab(27)
        .Text(QStringLiteral("PRETEST VS POSTTEST"));
    out.Tab(52).Text(QStringLiteral(" PRE-POST COMPARISON")).EndLine();
    out.Spc(7)
        .Text(QStringLiteral("-------------"))
        .Tab(27)
        .Text(QStringLiteral("-------------------"));
    out.Tab(52).Text(QStringLiteral("---------------------------")).EndLine();

    // Only scales with a change of 2 or more are counted. The count completes the index sentence
    // below.
    int improved = 0;
    for (int s = 1; s <= 7; ++s) {
        const int d = ScaleChange(s, state.RawScore[s][1], state.RawScore[s][2]);
        if (ScaleImproved(d))
            ++improved;
        out.Spc(7).Text(state.Tables.ScaleNames[s]);
        out.Tab(37).Text(ScaleSignText(d)).Text(ScaleNumberText(d));
        out.Tab(52).Text(ScaleDescriptor(d)).EndLine();
        // The limit can hold a posttest faking good near its pretest's
        // Truthfulness; the reader must still see what it was.
        if (s == 1 && truthAlone >= InvalidTruthPercentile) {
            out.Spc(9)
                .Text(QStringLiteral("(posttest scored alone, without the limit: "
                                     "percentile %1, invalid)")
                          .arg(truthAlone))
                .EndLine();
            ++out.LineCount;
        }
    }

    out.EndLine();
    out.Spc(7).Text(
        QStringLiteral("COMPARISON INDEX: This index compares pretest (1st test administration)"));
    out.EndLine();
    out.Spc(7).Text(
        QStringLiteral("scale scores with posttest (2nd test administration) scale scores.  All"));
    out.EndLine();
    out.Spc(7)
        .Text(QStringLiteral("scale scores are represented. "))
        .Text(ImprovedScalesPhrase(improved));
    // Completes the sentence begun with the scales phrase, such as "Three of the scales indicate
    // improvement.".
    out.Text(QStringLiteral("indicate improvement.")).EndLine();
    out.EndLine();
    out.LineCount += 13;
}

QString HasOrHasNot(bool has)
{
    return has ? QStringLiteral(" has ") : QStringLiteral(" has not ");
}

void WriteRecencyComparison(const RunState& state, ReportChannel& out)
{
    out.Tab(22).Text(QStringLiteral("HERE AND NOW 10-POINT RECENCY COMPARISON")).EndLine();
    out.Tab(22).Text(QStringLiteral("----------------------------------------")).EndLine();
    out.EndLine();
    out.Tab(23).Text(QStringLiteral("Pretest  Posttest  Pre-Post")).EndLine();
    out.Tab(8).Text(QStringLiteral("   MEASURE")).Tab(24).Text(QStringLiteral("Points"));
    out.Tab(33).Text(QStringLiteral("Points")).Tab(43).Text(QStringLiteral("Change"));
    out.Tab(51).Text(QStringLiteral("    COMPARISON RESULTS")).EndLine();
    out.Tab(8).Text(QStringLiteral("-------------")).Tab(24).Text(QStringLiteral("------"));
    out.Tab(33).Text(QStringLiteral("------")).Tab(43).Text(QStringLiteral("------"));
    out.Tab(51).Text(QStringLiteral("-----------------------------")).EndLine();
    out.LineCount += 6;

    static const std::array<const char*, 4> names{"", "Alcohol", "Drugs", "Dangerousness"};
    int improved = 0;
    for (int m = 1; m <= 3; ++m) {
        const int pretest = state.RecencyPoints[m][1];
        const int posttest = state.RecencyPoints[m][2];
        // Fewer points on the posttest count as improvement: 7 then 3 gives "+4" and "noticeable
        // improvement seen".
        const int d = pretest - posttest;
        if (d > 0)
            ++improved;
        out.Tab(8).Text(QLatin1String(names[m]));
        out.Tab(25).Number(pretest).Tab(34).Number(posttest);
        out.Tab(44).Text(RecencyChangeText(d)).Tab(51).Text(RecencyDescriptor(d)).EndLine();
        out.LineCount += 1;
    }

    // Each test's own answer: points and a change of 0 would claim an
    // answer the pretest never gave.
    for (const int item : HarmItemsOnEither(state)) {
        // Two lines per item: its name under MEASURE and the comparison heading, then its change
        // text under the pretest column.
        out.Tab(8).Text(QStringLiteral("*Dangerousness")).Tab(51).Text(HarmItemName(item));
        out.EndLine();
        out.Tab(25).Text(HarmChangeText(state, item)).EndLine();
        out.LineCount += 2;
    }

    out.EndLine();
    out.Spc(7).Text(QStringLiteral("10-Point Recency comparisons indicate that the client"));
    // "has" needs at least two of the three measures to have improved.
    out.Text(HasOrHasNot(improved >= 2)).Text(QStringLiteral("positively")).EndLine();
    out.Spc(7).Text(QStringLiteral("benefited from program participation.")).EndLine();
    out.LineCount += 3;
    if (const QString warning = DangerWarning(state); !warning.isEmpty()) {
        out.Spc(7).Text(warning).EndLine();
        out.LineCount += 1;
    }
    // A blank line closes the section only while the page still has room.
    if (out.LineCount < ReportPageLines) {
        out.EndLine();
        out.LineCount += 1;
    }
}

void WriteProgramRating(const RunState& state, ReportChannel& out)
{
    struct Rating
    {
        int item;
        const char* label;
    };
    static const std::array<Rating, 6> ratings{{{69, "69. Staff can help"},
                                                {79, "79. Talking w. staff"},
                                                {142, "142. Alcohol counsel."},
                                                {143, "143. Drug counseling"},
                                                {147, "147. 30 days counseling"},
                                                {148, "148. Prg effectiveness"}}};

    out.Tab(32).Text(QStringLiteral("CLIENT PROGRAM RATING")).EndLine();
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("     Rating Item")).Tab(31);
    out.Text(QStringLiteral("Pretest  Posttest  Change")).Tab(57);
    out.Text(QStringLiteral("       Results")).EndLine();
    out.Spc(7).Text(QStringLiteral("---------------------")).Tab(31);
    out.Text(QStringLiteral("-------  --------  ------")).Tab(57);
    out.Text(QStringLiteral("-----------------------")).EndLine();

    int improved = 0;
    for (const Rating& rating : ratings) {
        // AdminAnswers is indexed by administration, then by item number.
        const int pretest = state.AdminAnswers[1][rating.item];
        const int posttest = state.AdminAnswers[2][rating.item];
        // A lower posttest answer counts as improvement. "has" needs at least three of the six
        // items to have improved.
        const int d = pretest - posttest;
        if (d > 0)
            ++improved;
        out.Spc(7).Text(QLatin1String(rating.label));
        out.Tab(33).Number(pretest).Tab(42).Number(posttest);
        out.Tab(51).Text(RatingChangeText(d)).Tab(57).Text(RatingDescriptor(d)).EndLine();
    }

    out.EndLine();
    out.Spc(7).Text(QStringLiteral("Client program ratings indicate that the client"));
    out.Text(HasOrHasNot(improved >= 3)).Text(QStringLiteral("positively")).EndLine();
    out.Spc(7).Text(QStringLiteral("benefited from program participation.")).EndLine();
    out.EndLine();
    out.LineCount += 11;
}

void WriteSelfRating(const RunState& state, ReportChannel& out)
{
    struct Rating
    {
        int item;
        const char* label;
    };
    static const std::array<Rating, 4> ratings{{{15, "15. Alcohol rated as mild"},
                                                {74, "74. Drug use rated as mild"},
                                                {136, "136. Describe your drug use:"},
                                                {137, "137. Describe your drinking:"}}};

    out.Spc(7)
        .Text(QStringLiteral("  SELF-RATING OF PROBLEMS"))
        .Tab(39)
        .Text(QStringLiteral("Pretest"));
    out.Tab(53)
        .Text(QStringLiteral("Posttest"))
        .Tab(67)
        .Text(QStringLiteral("  Results"))
        .EndLine();
    out.Spc(7)
        .Text(QStringLiteral("---------------------------"))
        .Tab(39)
        .Text(QStringLiteral("-------"));
    out.Tab(53)
        .Text(QStringLiteral("--------"))
        .Tab(67)
        .Text(QStringLiteral("-----------"))
        .EndLine();

    int higher = 0;
    for (const Rating& rating : ratings) {
        const int pretest = state.AdminAnswers[1][rating.item];
        const int posttest = state.AdminAnswers[2][rating.item];
        // Item 15 answered 4 (False) then 2 (True) gives d = 2, which reads "higher" and is
        // counted.
        const int d = SelfRatingChange(rating.item, pretest, posttest);
        if (d > 0)
            ++higher;
        out.Spc(7).Text(QLatin1String(rating.label));
        out.Tab(38).Number(pretest).Text(SelfRatingAnswerName(rating.item, pretest));
        out.Tab(52).Number(posttest).Text(SelfRatingAnswerName(rating.item, posttest));
        out.Tab(67).Text(SelfRatingResult(d)).EndLine();
    }

    out.EndLine();
    out.Spc(7).Text(
        QStringLiteral("The client self-ratings of problems indicate that the four rating"));
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("items")).Text(SelfRatingSummary(higher)).EndLine();
    out.EndLine();
    out.LineCount += 9;
}

QString InterviewAnswerText(const ScoringTables& tables, int n, int answer)
{
    // An answer outside 1..4 shows the item's entry 0.
    return tables.InterviewAnswers[n][answer >= 1 && answer <= 4 ? answer : 0];
}

void WriteStructuredInterview(const RunState& state, ReportChannel& out)
{
    out.Tab(12).Text(
        QStringLiteral("STRUCTURED INTERVIEW PRE-POST COMPARISON (Client's opinions)"));
    out.EndLine();
    out.Tab(12).Text(
        QStringLiteral("------------------------------------------------------------"));
    out.EndLine();
    out.EndLine();
    out.Tab(18)
        .Text(QStringLiteral("Test Question"))
        .Tab(41)
        .Text(QStringLiteral("Pretest Answer"));
    out.Tab(61).Text(QStringLiteral("Posttest Answer")).EndLine();
    out.Tab(8).Text(QStringLiteral("-------------------------------")).Tab(41);
    out.Text(QStringLiteral("--------------")).Tab(61).Text(QStringLiteral("----------------"));
    out.EndLine();
    out.LineCount += 5;

    int positive = 0;
    int same = 0;
    int worse = 0;
    for (int item = 135; item <= 148; ++item) {
        // Items 135 to 148 map to entries 1 to 14 of the interview texts and answers.
        const int n = item - 134;
        const int pretest = state.AdminAnswers[1][item];
        const int posttest = state.AdminAnswers[2][item];
        switch (InterviewItemChange(item, pretest, posttest)) {
        case InterviewChange::Positive:
            ++positive;
            break;
        case InterviewChange::Same:
            ++same;
            break;
        case InterviewChange::Worse:
            ++worse;
            break;
        }
        // The item's question text goes at column 8, its pretest and posttest answers at columns
        // 41 and 61.
        out.Tab(8).Text(state.Tables.InterviewTexts[n]);
        out.Tab(41).Text(InterviewAnswerText(state.Tables, n, pretest));
        out.Tab(61).Text(InterviewAnswerText(state.Tables, n, posttest)).EndLine();
        out.LineCount += 1;
    }

    out.EndLine();
    out.Spc(7).Text(
        QStringLiteral("The Pre-Post comparison of the 14 structured interview items, indicates"));
    out.EndLine();
    out.Spc(7).Text(QString::number(positive)).Text(QStringLiteral(" positive changes, "));
    out.Text(QString::number(same)).Text(QStringLiteral(" remained the same, and "));
    out.Text(QString::number(worse)).Text(QStringLiteral(" became worse.")).EndLine();
    out.EndLine();
    out.LineCount += 4;
}

// The lines of COMXPLAN.TXT before its first "END" line.
Status ReadExplanationLines(const RunState& state, QStringList* lines)
{
    QStringList all;
    if (Status status =
            state.ReportTexts.lines(state.programFolder, QStringLiteral("\\COMXPLAN.TXT"), &all);
        !status)
        return status;
    // Only lines exactly "END" stop the copy, and that line is left out. A file without one is
    // copied whole.
    for (const QString& line : all) {
        if (line == QLatin1String("END"))
            break;
        lines->append(line);
    }
    return Status::success();
}

} // namespace

Status WriteComparisonReport(RunState& state, ReportChannel& out)
{
    out.PageNumber = 1;
    out.LineCount = 0;
    int truthAlone = 0;
    // If scoring fails, the channel gets no lines and the linked pretest is kept.
    if (Status status = ScoreBothAdministrations(state, &truthAlone); !status)
        return status;

    WriteTitle(out);
    WriteReportHeader(state, out, kComparisonType);
    WriteComparisonAdvisory(out);
    WriteScaleComparison(state, out, truthAlone);
    WriteRecencyComparison(state, out);
    WriteProgramRating(state, out);
    // The self-rating section always starts after a page header, whatever the line count.
    WritePageHeader(state, out, kComparisonType);
    WriteSelfRating(state, out);
    WriteStructuredInterview(state, out);
    WriteObservations(out);
    out.Tab(7).Text(MakerContactLine()).EndLine();
    out.Tab(13).Text(MakerNoticeLine(state.Tables.NormsNotice)).EndLine();
    out.LineCount += 2;

    // The linked pretest is replaced by a blank record only after a report has been written.
    if (state.PretestClients.size() > 1)
        state.PretestClients[1] = ClientRecord::blank();
    return Status::success();
}

Status WriteComparisonExplanation(RunState& state, ReportChannel& out)
{
    QStringList lines;
    if (Status status = ReadExplanationLines(state, &lines); !status)
        return status;

    // The explanation always starts under its own page header.
    WritePageHeader(state, out, kExplanationType);
    for (const QString& line : lines) {
        out.Spc(7).Text(line).EndLine();
        // A full page is followed by a new one at once, as in the individual
        // report's copied texts, even when no line is left for it.
        if (++out.LineCount >= ReportPageLines)
            WritePageHeader(state, out, kExplanationType);
    }
    return Status::success();
}
