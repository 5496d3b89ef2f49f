#include "TestFolder.h"
#include "clients/NonDeviantSample.h"
#include "core/RunState.h"
#include "scoring/Norms.h"
#include "scoring/Recency.h"
#include "scoring/ScaleScorer.h"
#include "scoring/ScoringClient.h"

#include <QtTest>

#include <memory>

namespace {

// Small norms that make every lookup visible: in each group a raw score of
// r has percentile r; scale 6 band k (thresholds -38, -36, ..., 34) has
// percentile k, scale 7 band k (thresholds 0, 10, ..., 460) has 2k, both
// shifted by 40 for women and 10 per race; correction row r of scale j
// adds 10j + r; MinimumItems[k] is item k.
ScoringTables fixtureTables()
{
    ScoringTables tables;
    tables.RangeNames = {QString(), QStringLiteral("LOW"), QStringLiteral("MEDIUM"),
                         QStringLiteral("PROBLEM"), QStringLiteral("MAX")};
    for (int sex = 1; sex <= 2; ++sex) {
        for (int race = 1; race <= 3; ++race) {
            const int shift = 40 * (sex - 1) + 10 * (race - 1);
            for (int s = 1; s <= 5; ++s) {
                tables.NormCount[sex][race][s] = 100;
                QVector<int>& norms = tables.NormTable[sex][race][s];
                norms.resize(101);
                for (int r = 1; r <= 100; ++r)
                    norms[r] = r;
            }
            for (int k = 1; k <= 36; ++k)
                tables.Scale6Percentiles[sex][race][k] = k + shift;
            for (int k = 1; k <= 46; ++k)
                tables.Scale7Percentiles[sex][race][k] = 2 * k + shift;
        }
    }
    for (int k = 1; k <= 37; ++k)
        tables.Scale6Thresholds[k] = -40 + 2 * k;
    for (int k = 1; k <= 47; ++k)
        tables.Scale7Thresholds[k] = 10 * (k - 1);
    for (int j = 2; j <= 7; ++j)
        for (int row = 1; row <= 9; ++row)
            tables.TruthCorrection[j][row] = 10 * j + row;
    for (int k = 1; k <= 37; ++k)
        tables.MinimumItems[k] = k;
    return tables;
}

// A male Caucasian client whose scales all have raw score 1 and enough
// endorsed items to escape the ceilings; Truthfulness raw 0.
std::unique_ptr<RunState> makeState()
{
    auto state = std::make_unique<RunState>(QString());
    state->Tables = fixtureTables();
    state->ReportFields.GENDER = QStringLiteral("1");
    state->ReportFields.Race = QStringLiteral("1");
    for (int s = 2; s <= 7; ++s) {
        state->RawScore[s][1] = 1;
        state->EndorsedCount[s] = s <= 5 ? 3 : 9;
    }
    return state;
}

} // namespace

class TestNorms : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data();
    void lookup();
    void normGroup_data();
    void normGroup();
    void truthfulnessCorrection_data();
    void truthfulnessCorrection();
    void minimumPercentiles_data();
    void minimumPercentiles();
    void scales6And7_data();
    void scales6And7();
    void riskLevels_data();
    void riskLevels();
    void checkOutSampleWithShippedTables();
};

void TestNorms::lookup_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("omitted");
    QTest::addColumn<int>("endorsed");
    QTest::addColumn<int>("stored");    // the table's value at raw
    QTest::addColumn<int>("tableSize"); // entries after the unused 0
    QTest::addColumn<int>("expected");

    QTest::newRow("raw at NormCount") << 2 << 100 << 0 << 3 << 45 << 100 << 45;
    QTest::newRow("raw above NormCount, no ceiling on it") << 2 << 101 << 0 << 0 << 45 << 100 << 99;
    QTest::newRow("3 omitted") << 2 << 5 << 3 << 3 << 45 << 100 << 45;
    QTest::newRow("4 omitted, no ceiling on it") << 2 << 5 << 4 << 0 << 45 << 100 << 99;
    QTest::newRow("raw 0") << 2 << 0 << 0 << 3 << 45 << 100 << 0;
    QTest::newRow("negative raw") << 2 << -3 << 0 << 3 << 45 << 100 << 0;
    QTest::newRow("0 endorsed") << 2 << 5 << 0 << 0 << 8 << 100 << 7;
    QTest::newRow("0 endorsed, at the limit") << 3 << 5 << 0 << 0 << 7 << 100 << 7;
    QTest::newRow("1 endorsed") << 4 << 5 << 0 << 1 << 30 << 100 << 18;
    QTest::newRow("2 endorsed") << 5 << 5 << 0 << 2 << 50 << 100 << 37;
    QTest::newRow("2 endorsed, below the limit") << 2 << 5 << 0 << 2 << 30 << 100 << 30;
    QTest::newRow("3 endorsed") << 2 << 5 << 0 << 3 << 50 << 100 << 50;
    QTest::newRow("Truthfulness has no ceiling") << 1 << 5 << 0 << 0 << 8 << 100 << 8;
    QTest::newRow("above 100 clamped") << 2 << 5 << 0 << 3 << 120 << 100 << 100;
    QTest::newRow("below 0 clamped") << 2 << 5 << 0 << 3 << -5 << 100 << 0;
    QTest::newRow("table shorter than NormCount") << 2 << 20 << 0 << 3 << 45 << 10 << 99;
}

void TestNorms::lookup()
{
    QFETCH(int, scale);
    QFETCH(int, raw);
    QFETCH(int, omitted);
    QFETCH(int, endorsed);
    QFETCH(int, stored);
    QFETCH(int, tableSize);
    QFETCH(int, expected);

    auto state = makeState();
    QVector<int>& norms = state->Tables.NormTable[1][1][scale];
    if (raw >= 1 && raw <= 100)
        norms[raw] = stored;
    norms.resize(tableSize + 1);
    state->RawScore[scale][1] = raw;
    state->OmittedCount[scale] = omitted;
    state->EndorsedCount[scale] = endorsed;

    ComputePercentiles(*state, 1);
    QCOMPARE(state->Percentile[scale][1], expected);
}

void TestNorms::normGroup_data()
{
    QTest::addColumn<QString>("gender");
    QTest::addColumn<QString>("race");
    QTest::addColumn<int>("sex");
    QTest::addColumn<int>("group");

    QTest::newRow("male Caucasian") << "1"
                                    << "1" << 1 << 1;
    QTest::newRow("male Hispanic") << "1"
                                   << "3" << 1 << 3;
    QTest::newRow("female Black") << "2"
                                  << "2" << 2 << 2;
    QTest::newRow("female Hispanic") << "2"
                                     << "3" << 2 << 3;
    QTest::newRow("sex N/A") << "0"
                             << "2" << 1 << 2;
    QTest::newRow("sex blank") << ""
                               << "3" << 1 << 3;
    QTest::newRow("race N/A") << "2"
                              << "0" << 2 << 1;
    QTest::newRow("Asian") << "2"
                           << "4" << 2 << 1;
    QTest::newRow("Native American") << "2"
                                     << "5" << 2 << 1;
    QTest::newRow("Other") << "2"
                           << "6" << 2 << 1;
}

void TestNorms::normGroup()
{
    QFETCH(QString, gender);
    QFETCH(QString, race);
    QFETCH(int, sex);
    QFETCH(int, group);

    auto state = makeState();
    state->ReportFields.GENDER = gender;
    state->ReportFields.Race = race;
    state->Tables.NormTable[sex][group][3][1] = 10 * sex + group;
    state->RawScore[6][1] = -37; // band 1
    state->RawScore[7][1] = 5;   // band 1

    const NormGroup found = NormGroupOf(state->ReportFields);
    QCOMPARE(found.Sex, sex);
    QCOMPARE(found.Race, group);
    ComputePercentiles(*state, 1);
    const int shift = 40 * (sex - 1) + 10 * (group - 1);
    QCOMPARE(state->Percentile[3][1], 10 * sex + group);
    QCOMPARE(state->Percentile[6][1], 1 + shift);
    QCOMPARE(state->Percentile[7][1], 2 + shift);
}

void TestNorms::truthfulnessCorrection_data()
{
    QTest::addColumn<int>("truthPercentile");
    QTest::addColumn<int>("row"); // 0: no correction

    QTest::newRow("9") << 9 << 0;
    QTest::newRow("10") << 10 << 1;
    QTest::newRow("19") << 19 << 1;
    QTest::newRow("20") << 20 << 2;
    QTest::newRow("89") << 89 << 8;
    QTest::newRow("90") << 90 << 9;
    QTest::newRow("94") << 94 << 9;
    QTest::newRow("95") << 95 << -1;
    QTest::newRow("99, the excessive-True marker") << 99 << -1;
}

// Scale 2 has a single endorsed item and is never corrected; the others
// are. Percentiles 95 and above end the computation after the correction.
void TestNorms::truthfulnessCorrection()
{
    QFETCH(int, truthPercentile);
    QFETCH(int, row);

    auto state = makeState();
    state->RawScore[1][1] = truthPercentile;
    state->EndorsedCount[2] = 1;
    const bool stops = row < 0;

    ComputePercentiles(*state, 1);
    QCOMPARE(state->Percentile[1][1], truthPercentile);
    QCOMPARE(state->RawScore[2][1], 1);
    for (int j = 3; j <= 7; ++j) {
        const int used = stops ? 9 : row;
        const int corrected = 1 + (used > 0 ? 10 * j + used : 0);
        QCOMPARE(state->RawScore[j][1], corrected);
    }
    if (stops) {
        for (int j = 2; j <= 7; ++j)
            QCOMPARE(state->Percentile[j][1], 99);
        return;
    }
    // The lookups read the corrected raw scores.
    QCOMPARE(state->Percentile[2][1], 1);
    for (int j = 3; j <= 5; ++j)
        QCOMPARE(state->Percentile[j][1], state->RawScore[j][1]);
    // Scale 6 raw 1 + 60 + row lies above the last threshold (34); 1 below it.
    QCOMPARE(state->Percentile[6][1], row > 0 ? 0 : 20);
    QCOMPARE(state->Percentile[7][1], 2 * (1 + (state->RawScore[7][1] - 1) / 10));
}

void TestNorms::minimumPercentiles_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QVector<int>>("firstGroup");  // item scores; 3 or 4 moderate, 5 high
    QTest::addColumn<QVector<int>>("secondGroup"); // 2 moderate, 3 high
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("endorsed");
    QTest::addColumn<int>("expected");

    using V = QVector<int>;
    QTest::newRow("Alcohol n=1") << 2 << V{5} << V{} << 20 << 3 << 20;
    QTest::newRow("Alcohol n=2 H=0") << 2 << V{3, 4} << V{} << 20 << 3 << 20;
    QTest::newRow("Alcohol n=2 H=1") << 2 << V{3, 5} << V{} << 20 << 3 << 37;
    QTest::newRow("Alcohol n=2 H=2") << 2 << V{5} << V{3} << 20 << 3 << 46;
    QTest::newRow("Alcohol n=3 in the second group") << 2 << V{} << V{2, 2, 3} << 20 << 3 << 57;
    QTest::newRow("Alcohol n=4") << 2 << V{3, 3} << V{2, 2} << 20 << 3 << 67;
    QTest::newRow("Alcohol n=5") << 2 << V{3, 3, 3, 3, 3} << V{} << 20 << 3 << 73;
    QTest::newRow("Alcohol n=6") << 2 << V{3, 3, 3, 3} << V{2, 2} << 20 << 3 << 88;
    QTest::newRow("Alcohol n=7") << 2 << V{4, 4, 4, 4, 4, 4, 4} << V{} << 20 << 3 << 91;
    QTest::newRow("Alcohol, other scores count nothing")
        << 2 << V{2, 6, 1, 0} << V{1, 4, 5} << 20 << 3 << 20;
    QTest::newRow("Alcohol, above the minimum stays") << 2 << V{3, 3, 3} << V{} << 60 << 3 << 60;
    QTest::newRow("Alcohol, ceiling then minimum") << 2 << V{3, 3, 3} << V{} << 8 << 0 << 57;
    QTest::newRow("Drugs n=2 H=1") << 3 << V{} << V{2, 3} << 20 << 3 << 37;
    QTest::newRow("Drugs n=7") << 3 << V{3, 3, 3, 3, 3, 3, 3} << V{} << 20 << 3 << 91;
    QTest::newRow("Distress n=2 H=0") << 4 << V{3, 4} << V{} << 20 << 3 << 20;
    QTest::newRow("Distress n=2 H=1") << 4 << V{} << V{2, 3} << 20 << 3 << 38;
    QTest::newRow("Distress n=2 H=2") << 4 << V{5} << V{3} << 20 << 3 << 43;
    QTest::newRow("Distress n=3") << 4 << V{3, 4, 3} << V{} << 20 << 3 << 56;
    QTest::newRow("Distress n=4") << 4 << V{3, 3} << V{2, 2} << 20 << 3 << 68;
    QTest::newRow("Distress n=5") << 4 << V{3, 3, 3} << V{2, 2} << 20 << 3 << 89;
    QTest::newRow("Distress n=7") << 4 << V{5, 5, 5, 5} << V{3, 3, 3} << 20 << 3 << 89;
    QTest::newRow("Resistance n=2 H=2") << 5 << V{5, 5} << V{} << 20 << 3 << 43;
    QTest::newRow("Resistance n=5") << 5 << V{3, 3, 3, 3, 3} << V{} << 20 << 3 << 89;
}

void TestNorms::minimumPercentiles()
{
    QFETCH(int, scale);
    QFETCH(QVector<int>, firstGroup);
    QFETCH(QVector<int>, secondGroup);
    QFETCH(int, stored);
    QFETCH(int, endorsed);
    QFETCH(int, expected);

    // Where each scale's groups start in MinimumItems (= item number here).
    const std::array<int, 6> firstStart{0, 0, 1, 15, 26, 33};
    const std::array<int, 6> secondStart{0, 0, 11, 22, 30, 0};

    auto state = makeState();
    for (int n = 0; n < firstGroup.size(); ++n)
        state->ItemScore[firstStart[scale] + n] = firstGroup[n];
    for (int n = 0; n < secondGroup.size(); ++n)
        state->ItemScore[secondStart[scale] + n] = secondGroup[n];
    state->Tables.NormTable[1][1][scale][1] = stored;
    state->EndorsedCount[scale] = endorsed;

    ComputePercentiles(*state, 1);
    for (int s = 2; s <= 5; ++s)
        QCOMPARE(state->Percentile[s][1], s == scale ? expected : 1);
}

void TestNorms::scales6And7_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("stored"); // value put in the band's entry; -1 keeps the fixture's
    QTest::addColumn<int>("expected");

    QTest::newRow("6 at the first threshold") << 6 << -38 << -1 << 0;
    QTest::newRow("6 below the first threshold") << 6 << -60 << -1 << 0;
    QTest::newRow("6 just above the first threshold") << 6 << -37 << -1 << 1;
    QTest::newRow("6 at the second threshold") << 6 << -36 << -1 << 1;
    QTest::newRow("6 above the second threshold") << 6 << -35 << -1 << 2;
    QTest::newRow("6 at the last threshold") << 6 << 34 << -1 << 36;
    QTest::newRow("6 above the last threshold") << 6 << 35 << -1 << 0;
    QTest::newRow("6 entry above 100") << 6 << 34 << 150 << 100;
    QTest::newRow("7 raw 0") << 7 << 0 << -1 << 99;
    QTest::newRow("7 raw 1") << 7 << 1 << -1 << 2;
    QTest::newRow("7 at the second threshold") << 7 << 10 << -1 << 2;
    QTest::newRow("7 above the second threshold") << 7 << 11 << -1 << 4;
    QTest::newRow("7 at the last threshold") << 7 << 460 << -1 << 92;
    QTest::newRow("7 above the last threshold") << 7 << 461 << -1 << 0;
    QTest::newRow("7 entry below 0") << 7 << 5 << -8 << 0;
}

void TestNorms::scales6And7()
{
    QFETCH(int, scale);
    QFETCH(int, raw);
    QFETCH(int, stored);
    QFETCH(int, expected);

    auto state = makeState();
    ScoringTables& tables = state->Tables;
    if (stored != -1) {
        if (scale == 6)
            tables.Scale6Percentiles[1][1][36] = stored;
        else
            tables.Scale7Percentiles[1][1][1] = stored;
    }
    state->RawScore[scale][1] = raw;

    ComputePercentiles(*state, 1);
    QCOMPARE(state->Percentile[scale][1], expected);
}

void TestNorms::riskLevels_data()
{
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("label");

    QTest::newRow("0") << 0 << 1 << "LOW";
    QTest::newRow("39") << 39 << 1 << "LOW";
    QTest::newRow("40") << 40 << 2 << "MEDIUM-LOW";
    QTest::newRow("55") << 55 << 2 << "MEDIUM-LOW";
    QTest::newRow("56") << 56 << 2 << "MEDIUM-HIGH";
    QTest::newRow("69") << 69 << 2 << "MEDIUM-HIGH";
    QTest::newRow("70") << 70 << 3 << "PROBLEM";
    QTest::newRow("89") << 89 << 3 << "PROBLEM";
    QTest::newRow("90") << 90 << 4 << "MAXIMUM-LOW";
    QTest::newRow("94") << 94 << 4 << "MAXIMUM-LOW";
    QTest::newRow("95") << 95 << 4 << "MAXIMUM-HIGH";
    QTest::newRow("100") << 100 << 4 << "MAXIMUM-HIGH";
}

void TestNorms::riskLevels()
{
    QFETCH(int, p);
    QFETCH(int, level);
    QFETCH(QString, label);

    const ScoringTables tables = fixtureTables();
    QCOMPARE(RiskLevel(p), level);
    QCOMPARE(RiskLabel(p, tables), label);
}

// The main menu's check-out sample, scored with the shipped CVNB.TXT as a
// report would score it. Worked out by hand from the file (male, Caucasian):
// - Keyed scales: every listed item's answer scores 0 in its key string.
//   Truthfulness items 1, 6, 19, 26, 45, ... are answered 1 and the answer-1
//   string has " 0" at each of them; items 7, 13, 25, 35, ... answered 5
//   meet " 0" in the answer-5 string; likewise Alcohol (3, 8, 16, ... answered
//   5; 15, 76 answered 1; 137 answered 4: section 4 answer-4 field 3 is " 0"),
//   Drugs, Distress (138 answered 4, field 4 " 0") and Resistance. So raw 0,
//   nothing omitted, nothing endorsed, every ItemScore 0.
// - Item 111 is answered 1: no Distress points.
// - 37 of the 79 section 1 answers are 1: not excessive.
// - Scale 7: the 15 SumA items are all answered 4 (SumA 60), the 14 SumB
//   items all 1 (SumB 14): 60 x 60 / 14 = 257.14, raw 257.
// - Scale 6: the 11 forward items answered 1 (+2 each, 22), the 15 reverse
//   items answered 5 (+2 each, 30): raw 52.
// - Percentiles: Truthfulness raw 0 gives 0, so no correction; scales 2..5
//   raw 0 give 0 (the ceiling for 0 endorsed, 7, changes nothing; no
//   minimum item scores). Scale 6: thresholds 36 and 37 are 51 and 52, so 52
//   lies in band 36, whose male Caucasian percentile is 1. Scale 7: 238 <
//   257 <= 260 is band 46, percentile 1.
// - Recency: no item scores above 1; of the dangerousness items 107, 121,
//   125 are answered 4 (not 1) and 108, 110, 111, 116, 119, 133 are answered
//   1 (not 4): 0 points each.
void TestNorms::checkOutSampleWithShippedTables()
{
    TestFolder folder;
    QVERIFY(QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")),
                        folder.file(QStringLiteral("CVNClnt.mdb"))));
    RunState state(folder.path());
    QVERIFY(state.ClientDB.open(folder.file(QStringLiteral("CVNClnt.mdb"))).ok());
    const QString disk = folder.makeDisk(QStringLiteral("disk"), "pretest");
    state.DataPath = disk;
    state.DataFolder = disk;
    state.ClientFile = disk + QStringLiteral("/CVNPRE.DAT");
    QVERIFY(AddNonDeviantSample(state).ok());

    const Status loaded = LoadScoringTables(QStringLiteral(CORVANE_PROGRAM_DIR), &state.Tables);
    QVERIFY2(loaded.ok(), qPrintable(loaded.message() + QLatin1Char(' ') + loaded.detail));
    QVERIFY(LoadClientForScoring(state, 1).ok());
    ScoreScales(state, 1);
    ComputePercentiles(state, 1);

    QCOMPARE(CountTrueAnswers(state, 1), 37);
    const std::array<int, 8> raw{0, 0, 0, 0, 0, 0, 52, 257};
    const std::array<int, 8> percentile{0, 0, 0, 0, 0, 0, 1, 1};
    for (int s = 1; s <= 7; ++s) {
        QCOMPARE(state.RawScore[s][1], raw[s]);
        QCOMPARE(state.Percentile[s][1], percentile[s]);
        QCOMPARE(RiskLevel(state.Percentile[s][1]), 1);
    }
    for (int s = 1; s <= 5; ++s) {
        QCOMPARE(state.OmittedCount[s], 0);
        QCOMPARE(state.EndorsedCount[s], 0);
    }
    QCOMPARE(state.ItemScore[111], 0);
    QCOMPARE(SubstanceRecency(state, state.Tables.AlcoholRecencyItems).points, 0);
    QCOMPARE(SubstanceRecency(state, state.Tables.DrugRecencyItems).points, 0);
    QCOMPARE(DangerousnessRecency(state, 1).points, 0);
    QCOMPARE(state.ReportFields.Name, QStringLiteral("Nondeviant Test 1"));
    QCOMPARE(state.TestNumber, 1);
}

QTEST_GUILESS_MAIN(TestNorms)
#include "test_norms.moc"
