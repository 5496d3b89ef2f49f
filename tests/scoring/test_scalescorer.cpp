/*
 * Checks the scale scorer, the recency measures and client loading with QtTest data-driven cases.
 * Each test builds a RunState from makeState with blank key strings, writes only the key fields,
 * item lists and answers it needs, then calls ScoreScales, a recency function or
 * LoadClientForScoring and compares raw scores, counts and report fields. Key strings hold two
 * characters per item, so setField and KeyFieldScore agree that field n starts at offset (n-1)*2.
 * PosttestFixture writes a client disk into a TestFolder so that a load can be compared with the
 * record saved back to that disk.
 */
#include "ScriptedPrompter.h"
#include "TestFolder.h"
#include "core/RunState.h"
#include "scoring/Recency.h"
#include "scoring/ScaleScorer.h"
#include "scoring/ScoringClient.h"

#include <QtTest>

#include <memory>

namespace {

// The 15 items the scale 7 cases answer as SumA; with the 14 in kSumBItems they cover each item
// from 106 to 134 exactly once.
constexpr std::array<int, 15> kSumAItems{106, 107, 109, 113, 114, 115, 118, 121,
                                         123, 125, 126, 128, 129, 132, 134};
constexpr std::array<int, 14> kSumBItems{108, 110, 111, 112, 116, 117, 119,
                                         120, 122, 124, 127, 130, 131, 133};
// The 11 forward and 15 reverse items of scale 6 together cover each item from 80 to 105 exactly
// once, so the 26 in the omitted counts is their total.
constexpr std::array<int, 11> kForwardItems{80, 82, 83, 86, 90, 92, 95, 99, 101, 103, 104};
constexpr std::array<int, 15> kReverseItems{81, 84, 85, 87, 88,  89,  91, 93,
                                            94, 96, 97, 98, 100, 102, 105};

// Full-length key strings that score nothing until a test writes a field.
ScoringTables blankTables()
{
    ScoringTables tables;
    // Section 1 has a key for each answer from 0 to 5 with 79 fields each, and section 4 has keys
    // for answers 0 to 4 with 14 fields each; a blank field reads as 0 (see the blank field row).
    for (int a = 0; a <= 5; ++a)
        tables.ScoringKey[1][a] = QString(79 * 2, QLatin1Char(' '));
    for (int a = 0; a <= 4; ++a)
        tables.ScoringKey[4][a] = QString(14 * 2, QLatin1Char(' '));
    return tables;
}

// Writes the two characters of field n (item n of the key's section).
void setField(QString& key, int n, const QString& value)
{
    // Truncating leftJustified pads or cuts the value to exactly two characters, so the key keeps
    // its length; setField(key, 3, "4") writes "4 " at offsets 4 and 5.
    key.replace((n - 1) * 2, 2, value.leftJustified(2, QLatin1Char(' '), true));
}

std::unique_ptr<RunState> makeState()
{
    auto state = std::make_unique<RunState>(QString());
    // Replacing the tables gives every key the blank layout above, so only fields a test writes
    // can score.
    state->Tables = blankTables();
    return state;
}

} // namespace

class TestScaleScorer : public QObject
{
    Q_OBJECT

private slots:
    void keyFieldReading_data();
    void keyFieldReading();
    void keyedScales();
    void posttestTruthLimit_data();
    void posttestTruthLimit();
    void excessiveTrueAnswers_data();
    void excessiveTrueAnswers();
    void item111_data();
    void item111();
    void scale7_data();
    void scale7();
    void scale6_data();
    void scale6();
    void otherAdministrationKept();

    void substanceRecency_data();
    void substanceRecency();
    void dangerousnessRecency_data();
    void dangerousnessRecency();

    void loadPosttest_data();
    void loadPosttest();
    void loadPosttestSaveFailureReachesCaller();
    void loadPretestTrimsFields();
};

void TestScaleScorer::keyFieldReading_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("expected");

    // Field n covers characters (n-1)*2 and (n-1)*2+1: field 2 of "1  7" is " 7", giving 7; field
    // 1 of "1234" is "12"; field 3 of "12 4" starts at offset 4, past the end, giving 0; field 2
    // of "1 4" has only "4", giving 4.
    QTest::newRow("leading blank") << "1  7" << 2 << 7;
    QTest::newRow("trailing blank") << "7 1 " << 1 << 7;
    QTest::newRow("two digits") << "  12" << 2 << 12;
    QTest::newRow("minus reads as no digits") << "-1 3" << 1 << 0;
    QTest::newRow("digit after a letter") << "x1" << 1 << 0;
    QTest::newRow("digits stop at a letter") << "3x" << 1 << 3;
    QTest::newRow("blank field") << "5   5 " << 2 << 0;
    QTest::newRow("only the field's own characters") << "1234" << 1 << 12;
    QTest::newRow("half a field at the end") << "12 4" << 3 << 0;
    QTest::newRow("first half present") << "1 4" << 2 << 4;
    QTest::newRow("past the end") << "1 2 " << 3 << 0;
    QTest::newRow("empty key") << "" << 1 << 0;
}

void TestScaleScorer::keyFieldReading()
{
    QFETCH(QString, key);
    QFETCH(int, field);
    QFETCH(int, expected);
    QCOMPARE(KeyFieldScore(key, field), expected);
}

// One administration touching every rule of the keyed lists: section
// boundaries, a section 4 key, an item in two lists, the answer-0 field of
// an unanswered item, and a key string that stops short of its section.
void TestScaleScorer::keyedScales()
{
    auto state = makeState();
    ScoringTables& tables = state->Tables;
    // Item 3 answered 2 reads field 3 of the answer-2 key and scores 4.
    setField(tables.ScoringKey[1][2], 3, QStringLiteral("4"));
    setField(tables.ScoringKey[1][1], 79, QStringLiteral("6"));
    // Written into the answer-0 key, so item 5 scores 2 even though nobody answers it.
    setField(tables.ScoringKey[1][0], 5, QStringLiteral("2"));
    // Section 4 fields begin at item 135: field 1 keys item 135 for answer 3 (score 9) and field
    // 14 keys item 148 for answer 1 (score 11).
    setField(tables.ScoringKey[4][3], 1, QStringLiteral("9"));
    setField(tables.ScoringKey[4][1], 14, QStringLiteral("11"));
    // The answer-4 key holds only 10 fields, so item 9 answered 4 reads 8 while item 60 answered 4
    // falls past the end and reads 0.
    tables.ScoringKey[1][4] = QStringLiteral("8 8 8 8 8 8 8 8 8 8 "); // items 1..10 only
    tables.ScaleItems[2] = {3, 79, 135, 148};
    tables.ScaleItems[3] = {3, 5, 60};
    tables.ScaleItems[5] = {9, 60, 100};

    auto& answers = state->AdminAnswers[1];
    answers[3] = 2;
    answers[79] = 1;
    answers[135] = 3;
    answers[148] = 1;
    answers[9] = 4;
    answers[60] = 4;
    answers[100] = 2; // section 2 has no key string

    ScoreScales(*state, 1);

    // Scale 2 sums the four listed items: 4 from item 3, 6 from item 79, 9 from item 135 and 11
    // from item 148, which is 30.
    QCOMPARE(state->RawScore[2][1], 4 + 6 + 9 + 11);
    QCOMPARE(state->EndorsedCount[2], 4);
    QCOMPARE(state->OmittedCount[2], 0);
    // Item 3 is scored again for Drugs; item 5 is unanswered but keyed for 0.
    // Item 60 lies beyond the short answer-4 key and scores 0.
    QCOMPARE(state->RawScore[3][1], 4 + 2);
    // Endorsed counts items whose item score is nonzero and omitted counts answers of 0, so
    // unanswered item 5 with score 2 adds to both for scale 3 while item 60 adds to neither.
    QCOMPARE(state->EndorsedCount[3], 2);
    QCOMPARE(state->OmittedCount[3], 1);
    QCOMPARE(state->RawScore[5][1], 8);
    QCOMPARE(state->EndorsedCount[5], 1);
    QCOMPARE(state->ItemScore[3], 4);
    QCOMPARE(state->ItemScore[5], 2);
    QCOMPARE(state->ItemScore[60], 0);
    QCOMPARE(state->ItemScore[135], 9);
    QCOMPARE(state->ItemScore[148], 11);
    // Scale 1 has no item list in this test, so its raw score and omitted count stay 0.
    QCOMPARE(state->RawScore[1][1], 0);
    QCOMPARE(state->OmittedCount[1], 0);
}

void TestScaleScorer::posttestTruthLimit_data()
{
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("pretest");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("expected");

    // With a pretest raw of 5, a rise of 1 to 10 gives 6, 11 to 20 gives 8 and 21 to 64 gives 10;
    // a rise of 65, no rise, a fall, or scoring the pretest itself leaves the keyed raw score.
    QTest::newRow("rise 10") << 2 << 5 << 15 << 6;
    QTest::newRow("rise 11") << 2 << 5 << 16 << 8;
    QTest::newRow("rise 20") << 2 << 5 << 25 << 8;
    QTest::newRow("rise 21") << 2 << 5 << 26 << 10;
    QTest::newRow("rise 64") << 2 << 5 << 69 << 10;
    QTest::newRow("rise 65") << 2 << 5 << 70 << 70;
    QTest::newRow("rise 1") << 2 << 5 << 6 << 6;
    QTest::newRow("equal") << 2 << 5 << 5 << 5;
    QTest::newRow("fall") << 2 << 30 << 12 << 12;
    QTest::newRow("pretest not limited") << 1 << 5 << 40 << 40;
}

void TestScaleScorer::posttestTruthLimit()
{
    QFETCH(int, t);
    QFETCH(int, pretest);
    QFETCH(int, raw);
    QFETCH(int, expected);

    auto state = makeState();
    // Item 1 is the only Truthfulness item and is answered 2, so the raw score before limiting is
    // exactly the number written into its answer-2 field.
    setField(state->Tables.ScoringKey[1][2], 1, QString::number(raw));
    state->Tables.ScaleItems[1] = {1};
    state->AdminAnswers[t][1] = 2;
    state->PretestTruthRaw = pretest;

    ScoreScales(*state, t);
    QCOMPARE(state->RawScore[1][t], expected);
}

void TestScaleScorer::excessiveTrueAnswers_data()
{
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("trueInSection1");
    QTest::addColumn<bool>("onesElsewhere");
    QTest::addColumn<int>("expected");

    QTest::newRow("75 keeps the key's score") << 1 << 75 << false << 6;
    QTest::newRow("76 marks 99") << 1 << 76 << false << 99;
    QTest::newRow("all 79") << 1 << 79 << false << 99;
    QTest::newRow("answers of 1 outside section 1 do not count") << 1 << 75 << true << 6;
    // Checked after the posttest limit, which would otherwise pull it down.
    QTest::newRow("76 on a posttest") << 2 << 76 << false << 99;
}

void TestScaleScorer::excessiveTrueAnswers()
{
    QFETCH(int, t);
    QFETCH(int, trueInSection1);
    QFETCH(bool, onesElsewhere);
    QFETCH(int, expected);

    auto state = makeState();
    // Item 1 answered 1 scores 6 through the answer-1 key, the score kept when 75 or fewer section
    // 1 items are answered 1.
    setField(state->Tables.ScoringKey[1][1], 1, QStringLiteral("6"));
    state->Tables.ScaleItems[1] = {1};
    state->PretestTruthRaw = 0;
    auto& answers = state->AdminAnswers[t];
    // Items 1 to trueInSection1 are answered 1 and the rest of section 1 is answered 2, so
    // CountTrueAnswers must equal trueInSection1.
    for (int i = 1; i <= 79; ++i)
        answers[i] = i <= trueInSection1 ? 1 : 2;
    // Items 80 to 148 are answered 1 or 0 to show that only section 1 answers of 1 count toward
    // the limit of 75.
    for (int i = 80; i <= 148; ++i)
        answers[i] = onesElsewhere ? 1 : 0;

    QCOMPARE(CountTrueAnswers(*state, t), trueInSection1);
    ScoreScales(*state, t);
    QCOMPARE(state->RawScore[1][t], expected);
}

void TestScaleScorer::item111_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("itemScore");
    QTest::addColumn<int>("scale7");

    // Every SumA item answered 1 (SumA 15); item 111 is the only SumB item.
    QTest::newRow("unanswered") << 0 << 0 << 0;
    // SumA is 15, and item 111 alone supplies SumB, so scale 7 is 60 x 15 / SumB: answer 2 gives
    // 450, answer 3 gives 300 and answer 4 gives 225; unanswered leaves SumB 0 and scale 7 at 0.
    QTest::newRow("answer 2") << 2 << 0 << 450;
    QTest::newRow("answer 3") << 3 << 1 << 300;
    QTest::newRow("answer 4") << 4 << 2 << 225;
}

void TestScaleScorer::item111()
{
    QFETCH(int, answer);
    QFETCH(int, itemScore);
    QFETCH(int, scale7);

    auto state = makeState();
    setField(state->Tables.ScoringKey[1][1], 2, QStringLiteral("5"));
    state->Tables.ScaleItems[4] = {2}; // 111 is not in the Distress list
    // Item 111's score is recomputed from its answer (0 for 0 or 2, 1 for 3, 2 for 4), never kept
    // from an earlier client.
    state->ItemScore[111] = 7;         // left over from an earlier client
    auto& answers = state->AdminAnswers[1];
    answers[2] = 1;
    for (const int item : kSumAItems)
        answers[item] = 1;
    answers[111] = answer;

    ScoreScales(*state, 1);
    QCOMPARE(state->ItemScore[111], itemScore);
    // Scale 4 adds item 111's score on top of its listed item 2, yet its endorsed count stays 1
    // even when item 111 scores.
    QCOMPARE(state->RawScore[4][1], 5 + itemScore);
    QCOMPARE(state->EndorsedCount[4], 1);
    QCOMPARE(state->RawScore[7][1], scale7);
}

void TestScaleScorer::scale7_data()
{
    QTest::addColumn<int>("sumAAnswer");
    QTest::addColumn<int>("sumBAnswer");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("omitted");

    // Scale 7 is 60 x SumA / SumB with the quotient truncated, and it is 0 when either sum is 0;
    // omitted counts answers of 0 among the 29 items from 106 to 134.
    QTest::newRow("every SumB item unanswered") << 4 << 0 << 0 << 14;
    QTest::newRow("everything unanswered") << 0 << 0 << 0 << 29;
    QTest::newRow("SumA unanswered") << 0 << 3 << 0 << 15;
    // 60 x 30 / 14 = 128.57: truncated, not rounded.
    QTest::newRow("quotient truncated") << 2 << 1 << 128 << 0;
    // 60 x 60 / 56 = 64.29
    QTest::newRow("both sums at 4") << 4 << 4 << 64 << 0;
}

void TestScaleScorer::scale7()
{
    QFETCH(int, sumAAnswer);
    QFETCH(int, sumBAnswer);
    QFETCH(int, expected);
    QFETCH(int, omitted);

    auto state = makeState();
    auto& answers = state->AdminAnswers[1];
    for (const int item : kSumAItems)
        answers[item] = sumAAnswer;
    for (const int item : kSumBItems)
        answers[item] = sumBAnswer;
    // Items 105 and 135 stay unanswered: a count over the wrong range
    // would include them.

    ScoreScales(*state, 1);
    QCOMPARE(state->RawScore[7][1], expected);
    QCOMPARE(state->OmittedCount[7], omitted);
    QCOMPARE(state->EndorsedCount[7], 9);
}

void TestScaleScorer::scale6_data()
{
    QTest::addColumn<int>("forwardAnswer");
    QTest::addColumn<int>("reverseAnswer");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("omitted");

    // Each forward item scores 2, 1, -1, -2, -3 for answers 1 to 5 and each reverse item scores
    // the mirror, 2 for 5 down to -3 for 1; an unanswered item scores -1 like answer 3 but also
    // counts as omitted.
    QTest::newRow("all 26 unanswered") << 0 << 0 << -26 << 26;
    QTest::newRow("answered 3 scores as unanswered does") << 3 << 3 << -26 << 0;
    QTest::newRow("forward 1, reverse 5") << 1 << 5 << 11 * 2 + 15 * 2 << 0;
    QTest::newRow("forward 5, reverse 1") << 5 << 1 << 11 * -3 + 15 * -3 << 0;
    QTest::newRow("forward 2, reverse 4") << 2 << 4 << 11 * 1 + 15 * 1 << 0;
    QTest::newRow("forward 4, reverse 2") << 4 << 2 << 11 * -2 + 15 * -2 << 0;
}

void TestScaleScorer::scale6()
{
    QFETCH(int, forwardAnswer);
    QFETCH(int, reverseAnswer);
    QFETCH(int, expected);
    QFETCH(int, omitted);

    auto state = makeState();
    // Scale 6 is scored for administration 2 here, so its raw score lands in column 2.
    auto& answers = state->AdminAnswers[2];
    for (const int item : kForwardItems)
        answers[item] = forwardAnswer;
    for (const int item : kReverseItems)
        answers[item] = reverseAnswer;
    // Items 79 and 106 stay unanswered, outside the count.

    ScoreScales(*state, 2);
    QCOMPARE(state->RawScore[6][2], expected);
    QCOMPARE(state->OmittedCount[6], omitted);
    QCOMPARE(state->EndorsedCount[6], 9);
}

// The comparison report scores the pretest, then the posttest, and reads both.
void TestScaleScorer::otherAdministrationKept()
{
    auto state = makeState();
    for (int s = 1; s <= 7; ++s) {
        state->RawScore[s][1] = 40 + s;
        state->Percentile[s][1] = 50 + s;
        state->Percentile[s][2] = 60 + s;
    }
    // Scoring administration 2 leaves administration 1's raw scores and percentiles for all seven
    // scales as they were and resets administration 2's percentiles to 0.
    ScoreScales(*state, 2);
    for (int s = 1; s <= 7; ++s) {
        QCOMPARE(state->RawScore[s][1], 40 + s);
        QCOMPARE(state->Percentile[s][1], 50 + s);
        QCOMPARE(state->Percentile[s][2], 0);
    }
}

void TestScaleScorer::substanceRecency_data()
{
    QTest::addColumn<int>("counted");
    QTest::addColumn<int>("tenPoint");
    QTest::addColumn<int>("comparison");

    // Up to 5 counted items give one point each, 6 gives 7 and 9 gives 10; the ten-point measure
    // stops at 10 while the comparison keeps adding one per item past 9, so 10 items give 11 and
    // 12 give 13.
    QTest::newRow("none") << 0 << 0 << 0;
    QTest::newRow("5") << 5 << 5 << 5;
    QTest::newRow("6") << 6 << 7 << 7;
    QTest::newRow("9") << 9 << 10 << 10;
    QTest::newRow("10") << 10 << 10 << 11;
    QTest::newRow("12") << 12 << 10 << 13;
}

// The first `counted` of 12 listed items score 2 (counted), the others 1
// (not counted); Drugs, scored by the same rule, has a list of its own.
void TestScaleScorer::substanceRecency()
{
    QFETCH(int, counted);
    QFETCH(int, tenPoint);
    QFETCH(int, comparison);

    auto state = makeState();
    QVector<int> items;
    // The list runs from 40 down to 7 in steps of 3, so firstItems in list order (40, 37) differs
    // from ascending item order.
    for (int n = 0; n < 12; ++n)
        items << 40 - 3 * n;
    for (int n = 0; n < 12; ++n)
        state->ItemScore[items[n]] = n < counted ? 2 : 1;
    state->Tables.AlcoholRecencyItems = items;
    state->Tables.DrugRecencyItems = {2};
    state->ItemScore[2] = 5;

    const RecencyMeasure measure = SubstanceRecency(*state, items);
    QCOMPARE(measure.points, tenPoint);
    // An item counts when its item score is 2 rather than 1, and firstItems keeps at most the
    // first two counted items in list order.
    QCOMPARE(measure.firstItems, items.mid(0, qMin(counted, 2)));

    ComputeRecencyPoints(*state, 2);
    QCOMPARE(state->RecencyPoints[1][2], comparison);
    // Drugs reads only its own list, where item 2 with item score 5 counts as one item and gives 1
    // point; administration 1 stays 0 because only administration 2 is computed.
    QCOMPARE(state->RecencyPoints[2][2], 1);
    QCOMPARE(state->RecencyPoints[1][1], 0);
}

void TestScaleScorer::dangerousnessRecency_data()
{
    QTest::addColumn<QVector<int>>("list");
    QTest::addColumn<QVector<int>>("highScoreItems"); // ItemScore 2
    QTest::addColumn<QVector<int>>("answeredOne");
    QTest::addColumn<QVector<int>>("answeredFour");
    QTest::addColumn<int>("tenPoint");
    QTest::addColumn<QVector<int>>("firstItems");
    QTest::addColumn<int>("comparison");
    QTest::addColumn<int>("selfHarm"); // the answer to 119

    const QVector<int> full{30, 138, 107, 108, 110, 111, 116, 119, 121, 125, 133, 112};
    // One counted item gives a ten-point value of 0, two give 3, four 6, five 8 and six 10;
    // firstItems keeps at most the first three counted items in list order, and the comparison
    // equals the ten-point value except for item 30 alone (1), item 138 alone (2) and both left
    // out of the list (3).
    QTest::newRow("nothing") << full << QVector<int>{} << QVector<int>{} << QVector<int>{} << 0
                             << QVector<int>{} << 0 << 1;
    QTest::newRow("item 30 alone") << full << QVector<int>{30} << QVector<int>{} << QVector<int>{}
                                   << 0 << QVector<int>{30} << 1 << 1;
    QTest::newRow("item 138 alone") << full << QVector<int>{138} << QVector<int>{} << QVector<int>{}
                                    << 0 << QVector<int>{138} << 2 << 1;
    QTest::newRow("30 and 138") << full << QVector<int>{30, 138} << QVector<int>{} << QVector<int>{}
                                << 3 << QVector<int>{30, 138} << 3 << 1;
    // The comparison counts 30 and 138 even when the list leaves them out.
    QTest::newRow("30 and 138 not listed")
        << QVector<int>{107, 108} << QVector<int>{30, 138} << QVector<int>{} << QVector<int>{} << 0
        << QVector<int>{} << 3 << 1;
    // Item 107 counts only on answer 1 and item 110 only on answer 4, so 108 and 112 answered 1
    // and 121 answered 4 add nothing, leaving two counted items and 3 points.
    QTest::newRow("each wording needs its own answer")
        << full << QVector<int>{} << QVector<int>{107, 108, 112} << QVector<int>{121, 110} << 3
        << QVector<int>{107, 110} << 3 << 1;
    // Item 111 answered 4 shows up in firstItems yet gives 0 points, and item 112 counts on
    // neither answer.
    QTest::newRow("item 111 answered 4, 112 never counts")
        << full << QVector<int>{} << QVector<int>{} << QVector<int>{111, 112} << 0
        << QVector<int>{111} << 0 << 1;
    QTest::newRow("4 counted") << full << QVector<int>{30} << QVector<int>{125}
                               << QVector<int>{116, 119} << 6 << QVector<int>{30, 116, 119} << 6
                               << 1;
    QTest::newRow("5 counted") << full << QVector<int>{30, 138} << QVector<int>{125}
                               << QVector<int>{116, 119} << 8 << QVector<int>{30, 138, 116} << 8
                               << 1;
    QTest::newRow("6 counted") << full << QVector<int>{138} << QVector<int>{107, 121, 125}
                               << QVector<int>{108, 133} << 10 << QVector<int>{138, 107, 108} << 10
                               << 1;
    // Thinking of hurting oneself is a sign however seldom it is admitted.
    QTest::newRow("119 Sometimes alone") << full << QVector<int>{} << QVector<int>{}
                                         << QVector<int>{} << 0 << QVector<int>{119} << 0 << 2;
    QTest::newRow("119 Often and item 30")
        << full << QVector<int>{30} << QVector<int>{} << QVector<int>{} << 3
        << QVector<int>{30, 119} << 3 << 3;
}

void TestScaleScorer::dangerousnessRecency()
{
    QFETCH(QVector<int>, list);
    QFETCH(QVector<int>, highScoreItems);
    QFETCH(QVector<int>, answeredOne);
    QFETCH(QVector<int>, answeredFour);
    QFETCH(int, tenPoint);
    QFETCH(QVector<int>, firstItems);
    QFETCH(int, comparison);
    QFETCH(int, selfHarm);

    auto state = makeState();
    state->Tables.DangerRecencyItems = list;
    // Items 30 and 138 default to item score 1, which does not count; only rows listing them in
    // highScoreItems raise them to 2.
    for (const int item : {30, 138})
        state->ItemScore[item] = 1;
    for (const int item : highScoreItems)
        state->ItemScore[item] = 2;
    // The other administration's answers must not be read.
    for (int i = 106; i <= 134; ++i) {
        state->AdminAnswers[1][i] = 2;
        // Administration 2 alternates answers 1 and 4 over items 106 to 134, which would count for
        // either wording if it were read.
        state->AdminAnswers[2][i] = i % 2 ? 1 : 4;
    }
    // Item 119 is answered 1 in most rows, where it does not count; answers of 2, 3 or 4 each
    // count it.
    state->AdminAnswers[1][119] = selfHarm;
    for (const int item : answeredOne)
        state->AdminAnswers[1][item] = 1;
    for (const int item : answeredFour)
        state->AdminAnswers[1][item] = 4;

    const RecencyMeasure measure = DangerousnessRecency(*state, 1);
    QCOMPARE(measure.points, tenPoint);
    QCOMPARE(measure.firstItems, firstItems);
    ComputeRecencyPoints(*state, 1);
    QCOMPARE(state->RecencyPoints[3][1], comparison);
}

namespace {

// A posttest disk with the current client in slot 1 and its linked
// pretest in PretestClients[1]; the pretest's Truthfulness raw score is the
// number of its first 12 items answered 1.
struct PosttestFixture
{
    TestFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<RunState> state;

    PosttestFixture(const QString& pretestSsn, int pretestTrueAnswers, const QString& storedScore)
    {
        // The prompter is passed to the state so VERIFY_PROMPTS can check afterwards what the load
        // asked.
        state = std::make_unique<RunState>(folder.path(), Services{&prompter, nullptr});
        state->Tables = blankTables();
        // The first 12 fields of the answer-1 key become "1 ", so each of items 1 to 12 scores 1
        // when answered 1 and 0 otherwise.
        state->Tables.ScoringKey[1][1].replace(0, 24, QStringLiteral("1 ").repeated(12));
        for (int i = 1; i <= 12; ++i)
            state->Tables.ScaleItems[1] << i;

        ClientRecord posttest = TestFolder::sampleRecord(
            QStringLiteral("Post Client"), QStringLiteral("123-45-6789"), QStringLiteral("2"));
        // The posttest answers are all 2, which score nothing, so they cannot be confused with the
        // pretest's answers of 1 and 4.
        posttest.Answers = QString(148, QLatin1Char('2'));
        posttest.StoredScore = storedScore;
        const QString disk = folder.makeDisk(QStringLiteral("post"), "posttest", {posttest});
        state->DataPath = disk;
        state->DataFolder = disk;
        state->ClientFile = disk + QStringLiteral("/CVNPOST.DAT");
        state->Clients[1] = posttest;
        state->ClientCount = 1;
        state->CurrentClient = 1;

        ClientRecord pretest = TestFolder::sampleRecord(QStringLiteral("Post Client"), pretestSsn);
        // The first pretestTrueAnswers items are answered 1 and the rest 4, so the pretest's
        // Truthfulness raw is pretestTrueAnswers whenever it is 12 or less.
        pretest.Answers = QString(pretestTrueAnswers, QLatin1Char('1')) +
                          QString(148 - pretestTrueAnswers, QLatin1Char('4'));
        // The pretest goes in slot 1 with an empty record at index 0, matching the 1-based slots
        // used for Clients.
        state->PretestClients = {ClientRecord(), pretest};
    }

    ClientRecord recordOnDisk() const
    {
        return ClientRecord::fromBytes(TestFolder::readFile(state->ClientFile));
    }
};

} // namespace

void TestScaleScorer::loadPosttest_data()
{
    QTest::addColumn<QString>("pretestSsn");
    QTest::addColumn<int>("pretestTrue");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("truthRaw");

    // When the pretest's SSN matches, its Truthfulness raw replaces the stored score, written
    // left-aligned in two characters: 7 becomes "7 ", 12 stays "12".
    QTest::newRow("one digit padded") << "123-45-6789" << 7 << "7 " << 7;
    QTest::newRow("two digits") << "123-45-6789" << 12 << "12" << 12;
    QTest::newRow("zero") << "123-45-6789" << 0 << "0 " << 0;
    // A pretest of another client is not scored: the stored score stands.
    QTest::newRow("other client's pretest") << "999-99-9999" << 12 << "9 " << 9;
}

void TestScaleScorer::loadPosttest()
{
    QFETCH(QString, pretestSsn);
    QFETCH(int, pretestTrue);
    QFETCH(QString, stored);
    QFETCH(int, truthRaw);

    // Every row starts from a stored score of "9 ", so only a scored pretest can change it.
    PosttestFixture fixture(pretestSsn, pretestTrue, QStringLiteral("9 "));
    RunState& state = *fixture.state;

    QVERIFY(LoadClientForScoring(state, 2).ok());
    QCOMPARE(state.Clients[1].StoredScore.str(), stored);
    QCOMPARE(fixture.recordOnDisk().StoredScore.str(), stored);
    QCOMPARE(fixture.recordOnDisk(), state.Clients[1]);
    QCOMPARE(state.PretestTruthRaw, truthRaw);
    // Administration 1 is filled from the pretest answers and administration 2 from the posttest's
    // answers of 2.
    QCOMPARE(state.AdminAnswers[1][1], pretestTrue >= 1 ? 1 : 4);
    QCOMPARE(state.AdminAnswers[1][148], 4);
    QCOMPARE(state.AdminAnswers[2][1], 2);
    QCOMPARE(state.ReportFields.TAdmin, QStringLiteral("2"));
    QCOMPARE(state.TestNumber, 1);
    VERIFY_PROMPTS(fixture.prompter);
}

void TestScaleScorer::loadPosttestSaveFailureReachesCaller()
{
    PosttestFixture fixture(QStringLiteral("123-45-6789"), 7, QStringLiteral(" 0"));
    RunState& state = *fixture.state;
    // The client file now points into a folder that does not exist, so writing the updated record
    // back fails.
    state.ClientFile = fixture.folder.file(QStringLiteral("gone/CVNPOST.DAT"));

    const Status status = LoadClientForScoring(state, 2);
    // The save failure comes back as PathNotFound instead of being dropped.
    QCOMPARE(status.number, ErrorNumber::PathNotFound);
    // The report may still not be written, but the score is not lost.
    QCOMPARE(state.PretestTruthRaw, 7);
}

void TestScaleScorer::loadPretestTrimsFields()
{
    auto state = makeState();
    ClientRecord& record = state->Clients[3];
    record.Name = QStringLiteral("  Ann Lee");
    record.SSN = QStringLiteral(" 0042");
    record.Age = QStringLiteral("9");
    record.Gender = QStringLiteral("2");
    record.Race = QStringLiteral(" ");
    record.MaritalStatus = QStringLiteral("4");
    record.Education = QStringLiteral(" 8");
    record.TodayDate = QStringLiteral("01/02/2025");
    record.TAdmin = QStringLiteral("1");
    // The answer characters "1", "5", blank, "x" and "9" load as 1, 5, 0, 0 and 0, and the 143
    // following '3' characters fill items 6 to 148.
    record.Answers = QStringLiteral("15 x9") + QString(143, QLatin1Char('3'));
    record.StoredScore = QStringLiteral("5 ");
    state->CurrentClient = 3;
    state->PretestTruthRaw = 17;

    QVERIFY(LoadClientForScoring(*state, 1).ok());
    const ReportClientFields& fields = state->ReportFields;
    // Each report field is trimmed of surrounding blanks, and a Race of only a blank becomes an
    // empty string.
    QCOMPARE(fields.Name, QStringLiteral("Ann Lee"));
    QCOMPARE(fields.SSN, QStringLiteral("0042"));
    QCOMPARE(fields.Age, QStringLiteral("9"));
    QCOMPARE(fields.GENDER, QStringLiteral("2"));
    QCOMPARE(fields.Race, QString());
    QCOMPARE(fields.MaritalStatus, QStringLiteral("4"));
    QCOMPARE(fields.Education, QStringLiteral("8"));
    QCOMPARE(fields.TodayDate, QStringLiteral("01/02/2025"));
    QCOMPARE(fields.TAdmin, QStringLiteral("1"));
    // TestNumber takes the current client's slot, 3 here.
    QCOMPARE(state->TestNumber, 3);
    const std::array<int, 6> expected{0, 1, 5, 0, 0, 0};
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(state->AdminAnswers[1][i], expected[i]);
    QCOMPARE(state->AdminAnswers[1][148], 3);
    // Only a posttest reads the stored pretest score.
    QCOMPARE(state->PretestTruthRaw, 17);
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, since none of these tests needs
// widgets.
QTEST_GUILESS_MAIN(TestScaleScorer)
#include "test_scalescorer.moc"
