/*
 * Tests of the pre-post comparison report: the whole report with its explanation page against an
 * expected file, single report lines for answers changed from a fixture pair, how the linked
 * pretest is scored and stored, failures that must leave state and disk alone, and the text and
 * direction rules of ComparisonRules. ComparisonFixture builds a RunState from the program
 * folder's shipped tables, writes the posttest to a disk as slot 1 and links the pretest in
 * PretestClients[1]. Data-driven tests pass "item=answer" changes that WithAnswers applies before
 * the disk is made. Report output is split on CR LF by ReportLines and compared line by line. The
 * explanation tests write their own COMXPLAN.TXT into a temporary folder and check headings, page
 * marks and line counts.
 */
#include "FixtureClients.h"
#include "TestFolder.h"
#include "clients/ClientStore.h"
#include "core/RunState.h"
#include "scoring/ComparisonReport.h"
#include "scoring/Norms.h"
#include "scoring/Recency.h"
#include "scoring/ReportChannel.h"
#include "scoring/ScaleScorer.h"
#include "scoring/ScoringClient.h"

#include <QtTest>

#include <memory>

using namespace ComparisonRules;

namespace {

// The folder with the shipped scoring tables and texts; both paths come from macros given to the
// build as string literals.
const QString kProgramDir = QStringLiteral(CORVANE_PROGRAM_DIR);
// Holds the expected reports, such as comparison_posttest.txt, read by posttestWithExplanation.
const QString kExpectedDir = QStringLiteral(CORVANE_TEST_DATA "/reports");

// The fixture client's two administrations, one string per section. The
// pretest admits heavy drinking and some drug use and leaves items 74, 95
// and 140 unanswered; the posttest denies most of it, is more guarded on
// Truthfulness (enough to be limited) and rates the programme better.
const QString kPretestAnswers =
    QStringLiteral("4312212132222351434212232132142231423412144142343124322311221231223241243025432"
                   "33333333333333303333333333"
                   "21324332224323323232232233232"
                   "22133023232143");
// Laid out as the pretest string, one literal per section, so an item's index is the same in both
// strings and one change list can address either.
const QString kPosttestAnswers =
    QStringLiteral("4323212532332325334333232133533235233353143543333524332351225335223315233421434"
                   "15133333333333303333333333"
                   "44142214442142142424424422424"
                   "43342321224321");

// "69=1,79=3" applied to an answer string.
QString WithAnswers(QString answers, const QString& changes)
{
    // Empty pieces are skipped, so an empty change list returns the answers as they are; a later
    // change to the same item overwrites an earlier one.
    for (const QString& change : changes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Each change is "item=answer" with a one-based item number, hence the minus one below;
        // only the answer's first character is stored. Example: "69=1" sets answers[68] to '1'.
        const QStringList parts = change.split(QLatin1Char('='));
        answers[parts[0].toInt() - 1] = parts[1].at(0);
    }
    // The answers were taken by value, so the caller's string is left as it was.
    return answers;
}

// Every answer of a string as changes ("1=4,2=3,...").
QString AllAnswers(const QString& answers)
{
    // Turns a whole answer string into a change list, so that WithAnswers with it replaces every
    // answer: "43" gives "1=4,2=3".
    QStringList changes;
    for (int i = 0; i < answers.size(); ++i)
        changes << QStringLiteral("%1=%2").arg(i + 1).arg(answers[i]);
    return changes.join(QLatin1Char(','));
}

// Reports end each line with CR LF, so splitting leaves one empty piece after the last line, which
// is dropped; a form feed comes out as a line of its own.
QStringList ReportLines(const ReportChannel& out)
{
    QStringList lines = out.text().split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Expected files use LF line ends; the empty piece after the final LF is dropped as in
// ReportLines.
QStringList FileLines(const QString& path)
{
    QStringList lines = QString::fromUtf8(TestFolder::readFile(path)).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The differing lines, each shown between bars so that blanks can be counted.
QString LineDiff(const QStringList& expected, const QStringList& actual)
{
    // At most twelve differing lines are listed; the size line below is added even past that
    // limit.
    QStringList report;
    const int count = int(qMax(expected.size(), actual.size()));
    for (int i = 0; i < count && report.size() < 12; ++i) {
        const QString want = i < expected.size() ? expected[i] : QStringLiteral("<none>");
        const QString got = i < actual.size() ? actual[i] : QStringLiteral("<none>");
        if (want != got)
            report << QStringLiteral("line %1\n  expected |%2|\n  actual   |%3|")
                          .arg(i + 1)
                          .arg(want, got);
    }
    if (expected.size() != actual.size())
        report
            << QStringLiteral("expected %1 lines, got %2").arg(expected.size()).arg(actual.size());
    return report.join(QLatin1Char('\n'));
}

// A posttest disk whose slot 1 is the fixture posttest, linked to the
// fixture pretest, with the shipped tables and texts of the program folder.
struct ComparisonFixture
{
    // A temporary folder that holds the posttest disk.
    TestFolder folder;
    std::unique_ptr<RunState> state;
    // The two records as built, kept to compare with the state and the disk after a report.
    ClientRecord pretest;
    ClientRecord posttest;

    // Optional change lists for each administration, applied to the fixture answer strings before
    // the disk is written.
    explicit ComparisonFixture(const QString& pretestChanges = {},
                               const QString& posttestChanges = {})
    {
        state = std::make_unique<RunState>(kProgramDir);
        LoadCodeTables(*state);
        // Every test needs the shipped tables, so a failure to load them ends the whole run.
        const Status loaded = LoadScoringTables(kProgramDir, &state->Tables);
        if (!loaded)
            qFatal("shipped tables: %s", qPrintable(loaded.message()));

        pretest = TestFolder::sampleRecord(QStringLiteral("Dana Whitfield"),
                                           QStringLiteral("412-55-0193"));
        // Gender and race together pick the norm group the scores are read against; the tests
        // below change them on the posttest record.
        pretest.Age = "34";
        pretest.Gender = "1";
        pretest.Race = "2";
        pretest.MaritalStatus = "3";
        pretest.TodayDate = "01/12/2026";
        pretest.Answers = WithAnswers(kPretestAnswers, pretestChanges);
        // The posttest copies every pretest field, then TAdmin "2" marks it a posttest and gets
        // its own date and answers.
        posttest = pretest;
        posttest.TAdmin = "2";
        posttest.TodayDate = "04/20/2026";
        posttest.Answers = WithAnswers(kPosttestAnswers, posttestChanges);

        // The disk holds only the posttest; ClientFile below points at its CVNPOST.DAT, which
        // recordOnDisk reads back.
        const QString disk = folder.makeDisk(QStringLiteral("post"), "posttest", {posttest});
        // Sets the state as loading the disk would: one client, slot 1 current.
        state->DataPath = disk;
        state->DataFolder = disk;
        state->ClientFile = disk + QStringLiteral("/CVNPOST.DAT");
        state->Clients[1] = posttest;
        state->ClientCount = 1;
        state->CurrentClient = 1;
        // Indexed by slot like Clients, index 0 unused, so the pretest linked to slot 1 sits at
        // index 1.
        state->PretestClients = {ClientRecord(), pretest};
    }

    // Reads the saved record back, to see what the report stored on disk.
    ClientRecord recordOnDisk() const
    {
        return ClientRecord::fromBytes(TestFolder::readFile(state->ClientFile));
    }

    // A failed report only warns, so a test still gets whatever lines were written before the
    // failure.
    QStringList comparisonLines()
    {
        ReportChannel out;
        const Status status = WriteComparisonReport(*state, out);
        if (!status)
            qWarning("comparison: %s", qPrintable(status.message()));
        return ReportLines(out);
    }
};

} // namespace

class TestComparisonReport : public QObject
{
    Q_OBJECT

private slots:
    // Whole-report and state tests, then single lines of the report.
    void posttestWithExplanation();
    void pretestScoredOnItsOwn_data();
    void pretestScoredOnItsOwn();
    void failedSaveKeepsLinkedPretest();
    void noLinkedPretestWritesNothing();
    void reportLines_data();
    void reportLines();
    void posttestFakingGoodNoted();

    // The pure text and direction rules, each a data-driven pair.
    void scaleTexts_data();
    void scaleTexts();
    void improvedScalesPhrase_data();
    void improvedScalesPhrase();
    void recencyTexts_data();
    void recencyTexts();
    void ratingTexts_data();
    void ratingTexts();
    void directions_data();
    void directions();
    void selfRatingTexts_data();
    void selfRatingTexts();
    void interviewChange_data();
    void interviewChange();

    // The explanation page read from COMXPLAN.TXT.
    void explanationText_data();
    void explanationText();
    void explanationPages_data();
    void explanationPages();
    void explanationMissing();
};

// The whole comparison and its explanation page for the fixture client,
// line for line against the expected file.
void TestComparisonReport::posttestWithExplanation()
{
    ComparisonFixture fixture;
    ReportChannel out;
    // The explanation is written to the same channel straight after the comparison, so its page
    // numbering follows the report's.
    QVERIFY(WriteComparisonReport(*fixture.state, out).ok());
    QVERIFY(WriteComparisonExplanation(*fixture.state, out).ok());

    const QStringList actual = ReportLines(out);
    const QString expectedPath = kExpectedDir + QStringLiteral("/comparison_posttest.txt");
    const QStringList expected = FileLines(expectedPath);
    if (actual != expected) {
        // On a mismatch the actual output is saved with LF line ends, as the expected file has
        // them, and its path is given in the failure message.
        const QString actualPath =
            QDir::temp().filePath(QStringLiteral("comparison_posttest.actual.txt"));
        TestFolder::writeFile(actualPath,
                              (actual.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        QFAIL(qPrintable(LineDiff(expected, actual) + QStringLiteral("\nactual output in ") +
                         actualPath));
    }
    // ReportLines drops the empty piece after the last CR LF, so the final line end is checked
    // here on the raw text.
    QVERIFY(out.text().endsWith(QStringLiteral("\r\n")));
}

void TestComparisonReport::pretestScoredOnItsOwn_data()
{
    QTest::addColumn<QString>("gender");
    QTest::addColumn<QString>("race");
    // The same sex and race as the pretest record, so both norm groups are the pretest's own.
    QTest::newRow("client information as at the pretest") << "1"
                                                          << "2";
    // Staff corrected the sex and race on the posttest (or linked another
    // person's pretest): the pretest is normed as the posttest is.
    QTest::newRow("sex and race edited on the posttest") << "2"
                                                         << "3";
}

// The pretest columns are the linked pretest's answers scored as a pretest
// report of the current client would score them: raw scores after the
// Truthfulness correction of the posttest record's norm group and recency
// points from its answers, although loading the posttest scores the
// pretest once more without the correction.
void TestComparisonReport::pretestScoredOnItsOwn()
{
    QFETCH(QString, gender);
    QFETCH(QString, race);
    ComparisonFixture fixture;
    // Only the posttest record is edited; the linked pretest keeps its own gender and race.
    fixture.state->Clients[1].Gender = gender;
    fixture.state->Clients[1].Race = race;

    // A second state that scores the pretest alone as its current client, with the posttest's
    // gender and race: the reference the comparison's pretest column must match.
    RunState alone(kProgramDir);
    alone.Tables = fixture.state->Tables;
    alone.Clients[1] = fixture.pretest;
    alone.Clients[1].Gender = gender;
    alone.Clients[1].Race = race;
    alone.ClientCount = 1;
    alone.CurrentClient = 1;
    QVERIFY(LoadClientForScoring(alone, 1).ok());
    ScoreScales(alone, 1);
    // Raw scores copied before ComputePercentiles and ComputeRecencyPoints, which the check below
    // expects to have altered at least one raw score of scales 2..7.
    const auto uncorrected = alone.RawScore;
    ComputePercentiles(alone, 1);
    ComputeRecencyPoints(alone, 1);
    // Percentile is indexed [scale][administration]; [1][1] is Truthfulness in the pretest column,
    // which must lie in 10..89 for this test.
    const int truthPercentile = alone.Percentile[1][1];
    QVERIFY2(truthPercentile >= 10 && truthPercentile < 90, "fixture pretest must be corrected");
    bool corrected = false;
    for (int s = 2; s <= 7; ++s)
        corrected = corrected || uncorrected[s][1] != alone.RawScore[s][1];
    QVERIFY(corrected);
    // When the sex was changed, scoring the pretest under its own record must give other
    // percentiles, or the row could not tell the two norm groups apart.
    if (gender != fixture.pretest.Gender.trimmed()) {
        // The fixture must tell the two norm groups apart.
        RunState own(kProgramDir);
        own.Tables = alone.Tables;
        own.Clients[1] = fixture.pretest;
        // The chained assignment sets both ClientCount and CurrentClient to 1.
        own.ClientCount = own.CurrentClient = 1;
        QVERIFY(LoadClientForScoring(own, 1).ok());
        ScoreScales(own, 1);
        ComputePercentiles(own, 1);
        QVERIFY(own.Percentile != alone.Percentile);
    }

    RunState& state = *fixture.state;
    // The lines are not needed; writing the report is what fills the state's pretest column.
    fixture.comparisonLines();
    for (int s = 1; s <= 7; ++s) {
        QCOMPARE(state.RawScore[s][1], alone.RawScore[s][1]);
        QCOMPARE(state.Percentile[s][1], alone.Percentile[s][1]);
    }
    // At least one of the three recency measures must differ between columns, or equal values
    // could not show which answers the pretest column was scored from.
    bool recencyDiffers = false;
    for (int m = 1; m <= 3; ++m) {
        QCOMPARE(state.RecencyPoints[m][1], alone.RecencyPoints[m][1]);
        recencyDiffers = recencyDiffers || state.RecencyPoints[m][1] != state.RecencyPoints[m][2];
    }
    QVERIFY(recencyDiffers);

    // The posttest record carries the pretest's Truthfulness raw score, on
    // disk as well; the linked pretest is let go.
    const QString stored = QString::number(alone.RawScore[1][1]);
    // Trimmed because the stored score is padded, as " 0" is in the fixture records.
    QCOMPARE(state.Clients[1].StoredScore.trimmed(), stored);
    QCOMPARE(fixture.recordOnDisk().StoredScore.trimmed(), stored);
    // After a successful report the link in slot 1 is reset to a blank record.
    QCOMPARE(state.PretestClients[1], ClientRecord::blank());
}

void TestComparisonReport::failedSaveKeepsLinkedPretest()
{
    ComparisonFixture fixture;
    RunState& state = *fixture.state;
    // A client file in a folder that does not exist, so saving the posttest record fails.
    state.ClientFile = fixture.folder.file(QStringLiteral("gone/CVNPOST.DAT"));

    ReportChannel out;
    const Status status = WriteComparisonReport(state, out);
    QCOMPARE(status.number, ErrorNumber::PathNotFound);
    // The failed save leaves the pretest linked, unchanged.
    QCOMPARE(state.PretestClients[1], fixture.pretest);
}

void TestComparisonReport::noLinkedPretestWritesNothing()
{
    ComparisonFixture fixture;
    RunState& state = *fixture.state;
    // Both entries blank: slot 1 has no linked pretest.
    state.PretestClients = {ClientRecord(), ClientRecord()};

    ReportChannel out;
    const Status status = WriteComparisonReport(state, out);
    QVERIFY(!status);
    QVERIFY(status.detail.contains(QStringLiteral("No pretest is linked")));
    // The report fails before writing anything, and the record on disk is still the fixture
    // posttest.
    QVERIFY(out.bytes().isEmpty());
    QCOMPARE(fixture.recordOnDisk(), fixture.posttest);
}

// Single lines of the report for answers changed from the fixture's, found
// as the line `offset` lines after the first one starting with `anchor`.
void TestComparisonReport::reportLines_data()
{
    QTest::addColumn<QString>("pretestChanges");
    QTest::addColumn<QString>("posttestChanges");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");

    const QString ratings = QStringLiteral("       Client program ratings");
    // The two rows differ only in item 147, which moves the ratings line from "not positively" to
    // "positively".
    QTest::newRow("two ratings improved")
        << ""
        << "147=4,148=3" << ratings << 0
        << "       Client program ratings indicate that the client has not positively";
    QTest::newRow("three ratings improved")
        << ""
        << "148=3" << ratings << 0
        << "       Client program ratings indicate that the client has positively";
    // A rating falling from 1 to 5 gives -4, the "notable decline" of RatingDescriptor.
    QTest::newRow("rating declined by four")
        << "69=1"
        << "69=5"
        << "       69. Staff" << 0
        << "       69. Staff can help        1        5       -4    notable decline";

    const QString selfSummary = QStringLiteral("       The client self-ratings");
    // Offset 1: the summary sentence goes on in the line after the anchor.
    QTest::newRow("no self-rating higher")
        << "15=2,136=3,137=3"
        << "15=2" << selfSummary << 1 << "       items essentially did not change.";
    QTest::newRow("one self-rating higher")
        << "136=3,137=3"
        << "" << selfSummary << 1 << "       items show some improvement.";
    // An unanswered item 15 shows as 0 with no answer name, matching SelfRatingAnswerName(15, 0).
    QTest::newRow("unanswered item 15")
        << ""
        << "15=0"
        << "       15. Alcohol" << 0
        << "       15. Alcohol rated as mild      5 False       0             higher";
    // An unanswered item 136 shows as 0 with the name "None", as selfRatingTexts expects.
    QTest::newRow("unanswered item 136")
        << "136=0"
        << ""
        << "       136. Describe" << 0
        << "       136. Describe your drug use:   0 None        3 Mild        higher";

    const QString interview = QStringLiteral("       The Pre-Post comparison");
    // Posttest answers given for all fourteen interview items 135..148, and the expected line
    // counts each of them as remaining the same.
    QTest::newRow("interview unchanged")
        << ""
        << "135=2,136=2,137=1,138=3,139=3,140=0,141=2,142=3,143=2,144=3,145=2,146=1,147=4,148=3"
        << interview << 1 << "       0 positive changes, 14 remained the same, and 0 became worse.";
    // The pretest already leaves item 140 unanswered; with it unanswered on the posttest too, both
    // columns read "No response given".
    QTest::newRow("interview answer missing from the posttest")
        << ""
        << "140=0"
        << "       140." << 0
        << "       140. Arguments/fights, 30 days   No response given   No response given";

    // The posttest is given every pretest answer, so no recency measure can show a positive
    // change.
    const QString recency = QStringLiteral("       10-Point Recency");
    QTest::newRow("recency unchanged")
        << "" << AllAnswers(kPretestAnswers) << recency << 0
        << "       10-Point Recency comparisons indicate that the client has not positively";
}

void TestComparisonReport::reportLines()
{
    QFETCH(QString, pretestChanges);
    QFETCH(QString, posttestChanges);
    QFETCH(QString, anchor);
    QFETCH(int, offset);
    QFETCH(QString, expected);

    // Each row builds its own fixture, so changes of one row never reach another.
    ComparisonFixture fixture(pretestChanges, posttestChanges);
    const QStringList lines = fixture.comparisonLines();
    // Only the first line starting with the anchor counts; the offset is taken from it.
    int at = -1;
    for (int i = 0; i < lines.size() && at < 0; ++i)
        if (lines[i].startsWith(anchor))
            at = i;
    QVERIFY2(at >= 0, qPrintable(anchor));
    QVERIFY(at + offset < lines.size());
    QCOMPARE(lines[at + offset], expected);
}

// The limit holds a posttest's Truthfulness near its pretest's; scored
// alone, a posttest faking good is invalid, and the report says so under
// its Truthfulness row. An ordinary posttest has no such line.
void TestComparisonReport::posttestFakingGoodNoted()
{
    // Runs once as an ordinary posttest and once with every posttest answer replaced by the
    // invalid profile's.
    for (const bool faking : {false, true}) {
        ComparisonFixture fixture({}, faking ? AllAnswers(QLatin1String(kInvalidProfile.answers))
                                             : QString());
        // Truthfulness 27 is the 95th percentile for a man of norm group 1.
        fixture.state->Clients[1].Race = "1";
        const QStringList lines = fixture.comparisonLines();
        const qsizetype row =
            lines.indexOf(QRegularExpression(QStringLiteral("       Truthfulness .*")));
        // The Truthfulness row must exist and have a line after it: the note, or else the Alcohol
        // row that normally follows.
        QVERIFY(row > 0 && row + 1 < lines.size());
        if (faking)
            QCOMPARE(lines[row + 1],
                     QStringLiteral("         (posttest scored alone, without the limit: "
                                    "percentile 95, invalid)"));
        else
            QVERIFY2(lines[row + 1].startsWith(QStringLiteral("       Alcohol ")),
                     qPrintable(lines[row + 1]));
    }
}

void TestComparisonReport::scaleTexts_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("descriptor");
    QTest::addColumn<bool>("improved");

    // Scale changes of 20 and more read "remarkable", 15..19 "very significant", 10..14
    // "significant", and 2..9 each have their own word; ±1 is "essentially no change" and only +2
    // and above count as improved.
    QTest::newRow("+120") << 120 << "+ "
                          << "120"
                          << "remarkable improvement" << true;
    QTest::newRow("+20") << 20 << "+ "
                         << "20"
                         << "remarkable improvement" << true;
    QTest::newRow("+19") << 19 << "+ "
                         << "19"
                         << "very significant improvement" << true;
    QTest::newRow("+15") << 15 << "+ "
                         << "15"
                         << "very significant improvement" << true;
    QTest::newRow("+14") << 14 << "+ "
                         << "14"
                         << "significant improvement" << true;
    QTest::newRow("+10") << 10 << "+ "
                         << "10"
                         << "significant improvement" << true;
    // Positive changes below 10 are padded to two characters, while negative numbers are printed
    // without their sign and unpadded; the sign goes in the separate "+ ", "- " or "  " text.
    QTest::newRow("+9") << 9 << "+ "
                        << " 9"
                        << "great improvement" << true;
    QTest::newRow("+8") << 8 << "+ "
                        << " 8"
                        << "striking improvement" << true;
    QTest::newRow("+7") << 7 << "+ "
                        << " 7"
                        << "notable improvement" << true;
    QTest::newRow("+6") << 6 << "+ "
                        << " 6"
                        << "average improvement" << true;
    QTest::newRow("+5") << 5 << "+ "
                        << " 5"
                        << "modest improvement" << true;
    QTest::newRow("+4") << 4 << "+ "
                        << " 4"
                        << "some improvement" << true;
    QTest::newRow("+3") << 3 << "+ "
                        << " 3"
                        << "minor improvement" << true;
    QTest::newRow("+2") << 2 << "+ "
                        << " 2"
                        << "slight improvement" << true;
    QTest::newRow("+1") << 1 << "+ "
                        << " 1"
                        << "essentially no change" << false;
    QTest::newRow("0") << 0 << "  "
                       << " 0"
                       << "the same (no change)" << false;
    QTest::newRow("-1") << -1 << "- "
                        << "1"
                        << "essentially no change" << false;
    QTest::newRow("-2") << -2 << "- "
                        << "2"
                        << "slight decline" << false;
    QTest::newRow("-3") << -3 << "- "
                        << "3"
                        << "minor decline" << false;
    QTest::newRow("-4") << -4 << "- "
                        << "4"
                        << "some decline" << false;
    QTest::newRow("-5") << -5 << "- "
                        << "5"
                        << "modest decline" << false;
    QTest::newRow("-6") << -6 << "- "
                        << "6"
                        << "average decline" << false;
    QTest::newRow("-7") << -7 << "- "
                        << "7"
                        << "notable decline" << false;
    QTest::newRow("-8") << -8 << "- "
                        << "8"
                        << "striking decline" << false;
    QTest::newRow("-9") << -9 << "- "
                        << "9"
                        << "great decline" << false;
    QTest::newRow("-10") << -10 << "- "
                         << "10"
                         << "significant decline" << false;
    QTest::newRow("-14") << -14 << "- "
                         << "14"
                         << "significant decline" << false;
    QTest::newRow("-15") << -15 << "- "
                         << "15"
                         << "very significant decline" << false;
    QTest::newRow("-19") << -19 << "- "
                         << "19"
                         << "very significant decline" << false;
    QTest::newRow("-20") << -20 << "- "
                         << "20"
                         << "remarkable decline" << false;
    QTest::newRow("-99") << -99 << "- "
                         << "99"
                         << "remarkable decline" << false;
    QTest::newRow("-100") << -100 << "- "
                          << "100"
                          << "remarkable decline" << false;
}

void TestComparisonReport::scaleTexts()
{
    QFETCH(int, d);
    QFETCH(QString, sign);
    QFETCH(QString, number);
    QFETCH(QString, descriptor);
    QFETCH(bool, improved);
    QCOMPARE(ScaleSignText(d), sign);
    QCOMPARE(ScaleNumberText(d), number);
    QCOMPARE(ScaleDescriptor(d), descriptor);
    // ScaleImproved is true only from +2 up; +1 and 0 are not improvements.
    QCOMPARE(ScaleImproved(d), improved);
}

void TestComparisonReport::improvedScalesPhrase_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("phrase");
    // Indexed by count, 0..7; every phrase ends with a space before the words that follow it.
    const char* phrases[] = {"None of the scales ",  "One of the scales ",  "Two of the scales ",
                             "Three of the scales ", "Four of the scales ", "Five of the scales ",
                             "Six of the scales ",   "All seven scales "};
    for (int count = 0; count <= 7; ++count)
        QTest::addRow("%d", count) << count << QString::fromLatin1(phrases[count]);
}

void TestComparisonReport::improvedScalesPhrase()
{
    QFETCH(int, count);
    QFETCH(QString, phrase);
    QCOMPARE(ImprovedScalesPhrase(count), phrase);
}

void TestComparisonReport::recencyTexts_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("descriptor");

    // Recency changes of ten or more either way are "very significant"; the change text carries
    // its sign and is not padded, with zero printed as " 0".
    QTest::newRow("+13") << 13 << "+13"
                         << "very significant improvement";
    QTest::newRow("+10") << 10 << "+10"
                         << "very significant improvement";
    QTest::newRow("+9") << 9 << "+9"
                        << "significant improvement seen";
    QTest::newRow("+8") << 8 << "+8"
                        << "great improvement seen";
    QTest::newRow("+7") << 7 << "+7"
                        << "superior improvement seen";
    QTest::newRow("+6") << 6 << "+6"
                        << "impressive improvement seen";
    QTest::newRow("+5") << 5 << "+5"
                        << "good improvement seen";
    QTest::newRow("+4") << 4 << "+4"
                        << "noticeable improvement seen";
    QTest::newRow("+3") << 3 << "+3"
                        << "some improvement seen";
    QTest::newRow("+2") << 2 << "+2"
                        << "little (minor) improvement";
    QTest::newRow("+1") << 1 << "+1"
                        << "essentially the same";
    QTest::newRow("0") << 0 << " 0"
                       << "the same (no change)";
    QTest::newRow("-1") << -1 << "-1"
                        << "essentially the same";
    QTest::newRow("-2") << -2 << "-2"
                        << "little (minor) decline";
    QTest::newRow("-3") << -3 << "-3"
                        << "some decline noted";
    QTest::newRow("-4") << -4 << "-4"
                        << "noticeable decline noted";
    QTest::newRow("-5") << -5 << "-5"
                        << "moderate decline noted";
    QTest::newRow("-6") << -6 << "-6"
                        << "notable decline noted";
    QTest::newRow("-7") << -7 << "-7"
                        << "large decline noted";
    QTest::newRow("-8") << -8 << "-8"
                        << "great decline noted";
    QTest::newRow("-9") << -9 << "-9"
                        << "significant decline noted";
    QTest::newRow("-10") << -10 << "-10"
                         << "very significant decline";
    QTest::newRow("-12") << -12 << "-12"
                         << "very significant decline";
}

void TestComparisonReport::recencyTexts()
{
    QFETCH(int, d);
    QFETCH(QString, change);
    QFETCH(QString, descriptor);
    QCOMPARE(RecencyChangeText(d), change);
    QCOMPARE(RecencyDescriptor(d), descriptor);
}

void TestComparisonReport::ratingTexts_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("descriptor");

    // Ratings of ±4 and ±5 are "notable", ±3 "moderate", ±2 "minor", ±1 "essentially the same".
    QTest::newRow("+5") << 5 << "+5"
                        << "notable improvement";
    QTest::newRow("+4") << 4 << "+4"
                        << "notable improvement";
    QTest::newRow("+3") << 3 << "+3"
                        << "moderate improvement";
    QTest::newRow("+2") << 2 << "+2"
                        << "minor change";
    QTest::newRow("+1") << 1 << "+1"
                        << "essentially the same";
    QTest::newRow("0") << 0 << " 0"
                       << "the same (no change)";
    QTest::newRow("-1") << -1 << "-1"
                        << "essentially the same";
    QTest::newRow("-2") << -2 << "-2"
                        << "minor decline";
    QTest::newRow("-3") << -3 << "-3"
                        << "moderate decline";
    QTest::newRow("-4") << -4 << "-4"
                        << "notable decline";
    QTest::newRow("-5") << -5 << "-5"
                        << "notable decline";
    // Only the last digit is printed.
    QTest::newRow("+12") << 12 << "+2"
                         << "notable improvement";
}

void TestComparisonReport::ratingTexts()
{
    QFETCH(int, d);
    QFETCH(QString, change);
    QFETCH(QString, descriptor);
    QCOMPARE(RatingChangeText(d), change);
    QCOMPARE(RatingDescriptor(d), descriptor);
}

// Which way each comparison counts a rise of the answer or score.
void TestComparisonReport::directions_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("pretest");
    QTest::addColumn<int>("posttest");
    QTest::addColumn<int>("d");

    // By these rows, scales 1, 2 and 5 count pretest minus posttest (12 to 9 gives +3, 10 to 12
    // gives -2), and scales 6 and 7 posttest minus pretest (120 to 20 gives -100).
    QTest::newRow("Truthfulness falls") << "scale" << 1 << 12 << 9 << 3;
    QTest::newRow("Alcohol rises 10 to 12") << "scale" << 2 << 10 << 12 << -2;
    QTest::newRow("Resistance falls") << "scale" << 5 << 30 << 10 << 20;
    QTest::newRow("scale 6 rises 10 to 12") << "scale" << 6 << 10 << 12 << 2;
    QTest::newRow("scale 7 falls") << "scale" << 7 << 120 << 20 << -100;
    // Items 15 and 74 count pretest minus posttest (5 to 1 gives 4); items 136 and 137 count
    // posttest minus pretest (1 to 4 gives 3, 4 to 3 gives -1).
    QTest::newRow("item 15 False to True") << "self" << 15 << 5 << 1 << 4;
    QTest::newRow("item 74 True to False") << "self" << 74 << 1 << 4 << -3;
    QTest::newRow("item 136 High to None") << "self" << 136 << 1 << 4 << 3;
    QTest::newRow("item 137 None to Mild") << "self" << 137 << 4 << 3 << -1;
}

void TestComparisonReport::directions()
{
    QFETCH(QString, section);
    QFETCH(int, index);
    QFETCH(int, pretest);
    QFETCH(int, posttest);
    QFETCH(int, d);
    if (section == QLatin1String("scale"))
        QCOMPARE(ScaleChange(index, pretest, posttest), d);
    else
        QCOMPARE(SelfRatingChange(index, pretest, posttest), d);
}

void TestComparisonReport::selfRatingTexts_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("name");

    // For items 15 and 74 answers 1 and 2 are True, 3 Unsure, 4 and 5 False; for 136 and 137
    // answers 1..4 are High, Moderate, Mild, None, and 0 on item 136 is also None.
    QTest::newRow("15 unanswered") << 15 << 0 << "";
    QTest::newRow("15 answer 1") << 15 << 1 << "True";
    QTest::newRow("15 answer 2") << 15 << 2 << "True";
    QTest::newRow("74 answer 3") << 74 << 3 << "Unsure";
    QTest::newRow("74 answer 4") << 74 << 4 << "False";
    QTest::newRow("74 answer 5") << 74 << 5 << "False";
    QTest::newRow("136 unanswered") << 136 << 0 << "None";
    QTest::newRow("136 answer 1") << 136 << 1 << "High";
    QTest::newRow("137 answer 2") << 137 << 2 << "Moderate";
    QTest::newRow("137 answer 3") << 137 << 3 << "Mild";
    QTest::newRow("137 answer 4") << 137 << 4 << "None";
}

void TestComparisonReport::selfRatingTexts()
{
    QFETCH(int, item);
    QFETCH(int, answer);
    QFETCH(QString, name);
    QCOMPARE(SelfRatingAnswerName(item, answer), name);

    // These checks do not depend on the row, so every row repeats them: a positive change is
    // "higher" and a summary count of two or more reads "significant improvement".
    QCOMPARE(SelfRatingResult(1), QStringLiteral("higher"));
    QCOMPARE(SelfRatingResult(0), QStringLiteral("unchanged"));
    QCOMPARE(SelfRatingResult(-1), QStringLiteral("lower"));
    QCOMPARE(SelfRatingSummary(0), QStringLiteral(" essentially did not change."));
    QCOMPARE(SelfRatingSummary(1), QStringLiteral(" show some improvement."));
    QCOMPARE(SelfRatingSummary(2), QStringLiteral(" show significant improvement."));
    QCOMPARE(SelfRatingSummary(4), QStringLiteral(" show significant improvement."));
}

void TestComparisonReport::interviewChange_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("pretest");
    QTest::addColumn<int>("posttest");
    QTest::addColumn<int>("change");

    const int positive = int(InterviewChange::Positive);
    const int same = int(InterviewChange::Same);
    const int worse = int(InterviewChange::Worse);
    // For these items a rise of the answer is a positive change and a fall a worse one.
    for (const int item : {135, 136, 137, 140, 141, 144, 145, 146}) {
        QTest::addRow("%d rises", item) << item << 2 << 3 << positive;
        QTest::addRow("%d falls", item) << item << 3 << 2 << worse;
        QTest::addRow("%d stays", item) << item << 3 << 3 << same;
    }
    // For these items the direction is turned: a fall is the positive change.
    for (const int item : {139, 142, 143, 147, 148}) {
        QTest::addRow("%d rises", item) << item << 2 << 3 << worse;
        QTest::addRow("%d falls", item) << item << 3 << 2 << positive;
        QTest::addRow("%d stays", item) << item << 3 << 3 << same;
    }
    // An unanswered 0 before an answered 3 counts as a rise, hence positive.
    QTest::newRow("140 unanswered before") << 140 << 0 << 3 << positive;
    // Item 138 has its own rule in these rows: moving to 4 from anything else is positive, leaving
    // 4 is worse, 1 to 3 is worse, and an unchanged answer is the same.
    QTest::newRow("138 to never") << 138 << 1 << 4 << positive;
    QTest::newRow("138 unanswered to never") << 138 << 0 << 4 << positive;
    QTest::newRow("138 never both") << 138 << 4 << 4 << same;
    QTest::newRow("138 same answer") << 138 << 2 << 2 << same;
    QTest::newRow("138 fewer times") << 138 << 1 << 3 << worse;
    QTest::newRow("138 no longer never") << 138 << 4 << 3 << worse;
}

void TestComparisonReport::interviewChange()
{
    QFETCH(int, item);
    QFETCH(int, pretest);
    QFETCH(int, posttest);
    QFETCH(int, change);
    QCOMPARE(int(InterviewItemChange(item, pretest, posttest)), change);
}

void TestComparisonReport::explanationText_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("printed");

    // Each printed line is indented by seven spaces, a blank line included; printing stops at the
    // first line that is exactly "END".
    QTest::newRow("stops at END") << "COMXPLAN.TXT" << QByteArray("One\n\nTwo\nEND\nAfter\nEND\n")
                                  << QStringList{"       One", "       ", "       Two"};
    QTest::newRow("CR LF lines") << "COMXPLAN.TXT" << QByteArray("One\r\nEND\r\nAfter\r\n")
                                 << QStringList{"       One"};
    // Without the lone CR taken as a line end, END and what follows it
    // would be printed as part of one line.
    QTest::newRow("lone CR lines") << "COMXPLAN.TXT" << QByteArray("One\r\rTwo\rEND\rAfter\r")
                                   << QStringList{"       One", "       ", "       Two"};
    QTest::newRow("no END, no final line end")
        << "COMXPLAN.TXT" << QByteArray("One\nTwo") << QStringList{"       One", "       Two"};
    // "End", " END" and "END " are not the stop line and are printed as they stand after the
    // indent.
    QTest::newRow("END compared exactly")
        << "COMXPLAN.TXT" << QByteArray("End\n END\nEND \nEND\n")
        << QStringList{"       End", "        END", "       END "};
    QTest::newRow("END first") << "COMXPLAN.TXT" << QByteArray("END\nOne\n") << QStringList{};
    // A file named in lower case is still found under COMXPLAN.TXT.
    QTest::newRow("name in lower case")
        << "comxplan.txt" << QByteArray("One\nEND\n") << QStringList{"       One"};
}

void TestComparisonReport::explanationText()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, printed);

    TestFolder folder;
    TestFolder::writeFile(folder.file(fileName), content);
    RunState state(folder.path());
    // The name printed in the page heading comes from the report fields.
    state.ReportFields.Name = QStringLiteral("Dana Whitfield");
    ReportChannel out;
    // The heading shows the page after the current one, so page 2 gives the mark "-3-"; the 40
    // lines already counted are dropped with the new page.
    out.PageNumber = 2;
    out.LineCount = 40;
    QVERIFY(WriteComparisonExplanation(state, out).ok());

    // Each page starts with a form-feed line, the heading line and a blank line.
    const QStringList header{"\f",
                             "       NAME: Dana Whitfield             -3-            "
                             "COMPARISON EXPLANATION",
                             ""};
    QCOMPARE(ReportLines(out), header + printed);
    // LineCount restarts on the new page: the heading and blank line count 2, then one per printed
    // line.
    QCOMPARE(out.LineCount, 2 + int(printed.size()));
}

// A page holds 56 lines of text below its heading; the line that fills it
// is followed by the next page's heading at once, even when it is the last.
void TestComparisonReport::explanationPages_data()
{
    QTest::addColumn<int>("textLines");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lineCount");

    // 55 lines leave the page one short of full, so 2 + 55 = 57; 56 lines fill it and the next
    // heading follows at once, leaving a count of 2 on page two.
    QTest::newRow("55 lines") << 55 << 1 << 57;
    QTest::newRow("56 lines") << 56 << 2 << 2;
    QTest::newRow("57 lines") << 57 << 2 << 3;
    // 112 lines fill two pages, so a third heading follows with no text under it.
    QTest::newRow("112 lines") << 112 << 3 << 2;
    QTest::newRow("113 lines") << 113 << 3 << 3;
}

void TestComparisonReport::explanationPages()
{
    QFETCH(int, textLines);
    QFETCH(int, pages);
    QFETCH(int, lineCount);

    QByteArray content;
    for (int n = 1; n <= textLines; ++n)
        content += "Line " + QByteArray::number(n) + "\n";
    content += "END\n";
    TestFolder folder;
    TestFolder::writeFile(folder.file(QStringLiteral("COMXPLAN.TXT")), content);
    RunState state(folder.path());
    ReportChannel out;
    out.PageNumber = 9;
    QVERIFY(WriteComparisonExplanation(state, out).ok());

    const QStringList lines = ReportLines(out);
    // Three heading lines per page plus the text lines.
    QCOMPARE(lines.size(), 3 * pages + textLines);
    for (int page = 0; page < pages; ++page) {
        // Each full page is 3 heading lines and 56 text lines, so page k starts at 59 × k.
        const int at = 59 * page;
        QCOMPARE(lines[at], QStringLiteral("\f"));
        // The page mark is the last digit of the page number.
        QCOMPARE(lines[at + 1].mid(40, 3), QStringLiteral("-%1-").arg((10 + page) % 10));
        // The last page may follow a filled page and then holds no text to check.
        if (56 * page < textLines)
            QCOMPARE(lines[at + 3], QStringLiteral("       Line %1").arg(56 * page + 1));
    }
    // PageNumber goes up by one for each heading written.
    QCOMPARE(out.PageNumber, 9 + pages);
    QCOMPARE(out.LineCount, lineCount);
}

void TestComparisonReport::explanationMissing()
{
    TestFolder folder;
    RunState state(folder.path());
    ReportChannel out;
    const Status status = WriteComparisonExplanation(state, out);
    // Without the file the call fails with FileNotFound, names the file at the end of the detail,
    // and writes nothing.
    QCOMPARE(status.number, ErrorNumber::FileNotFound);
    QVERIFY2(status.detail.endsWith(QStringLiteral("COMXPLAN.TXT")), qPrintable(status.detail));
    QVERIFY(out.bytes().isEmpty());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestComparisonReport)
#include "test_comparisonreport.moc"
