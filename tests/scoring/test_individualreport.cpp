/*
 * Checks the individual report writer as a whole and one writer at a time. ScoredState builds a
 * RunState the way the report entry does: tables, code tables, the client in its slot, then
 * scoring and percentiles. expectedReports compares WriteIndividualReport's bytes with stored .PRN
 * files and writes a .actual file beside the test on a mismatch. The other slots build a bare
 * RunState with LabelledTables and call a single writer directly, reading its output through
 * LinesOf, which splits on CR LF. Report options are passed by reference, and several tests check
 * which flags the writer cleared.
 */
#include "FixtureClients.h"
#include "TestFolder.h"
#include "clients/ClientStore.h"
#include "core/RunState.h"
#include "scoring/IndividualReport.h"
#include "scoring/MakerNotice.h"
#include "scoring/Norms.h"
#include "scoring/ReportChannel.h"
#include "scoring/ScaleScorer.h"
#include "scoring/ScoringClient.h"

#include <QtTest>

#include <QDir>
#include <QFile>

#include <memory>

namespace {

// Folder of the shipped scoring tables and .TXT texts; ScoredState reads from it by default and
// CopyShippedTexts copies from it.
const QString kProgramDir = QStringLiteral(CORVANE_PROGRAM_DIR);
// Stored .PRN reports; a mismatch writes its .actual file into the current directory rather than
// here.
const QString kExpectedDir = QStringLiteral(CORVANE_TEST_DATA "/reports");

// Answers as (item, answer) pairs.
using Admissions = QList<QPair<int, int>>;

// The favourable answer to every item, the check-out client's.
const char* const kFavourable =
    "1155115511555115551555155115555155551555155515551511151151115515111515"
    "1511115111511551555151551555151511544141114441141141414414411414444414"
    "44444444";

// The client in its slot of a disk of its kind, loaded and scored as the
// report entry does it, with the tables and texts of programFolder. A
// posttest's linked pretest is another client's, so nothing is saved.
std::unique_ptr<RunState> ScoredState(const FixtureClient& client,
                                      const QString& programFolder = kProgramDir)
{
    // The state is rooted in programFolder, so the explanation texts come from the same folder as
    // the tables; reportStopsAtMissingText relies on this to swap in a folder with an edited or
    // removed text.
    auto state = std::make_unique<RunState>(programFolder);
    // A failed load is only logged, not fatal; the calls below still run on whatever the tables
    // hold.
    const Status loaded = LoadScoringTables(programFolder, &state->Tables);
    if (!loaded)
        qWarning("%s", qPrintable(loaded.message()));
    LoadCodeTables(*state);
    const ClientRecord record = RecordOf(client);
    // TAdmin picks the administration: 2 is a posttest and anything else a pretest, and t is
    // passed as the administration number to every scoring call below.
    const int t = NumericValue(record.TAdmin.str());
    state->DiskType = t == 2 ? QStringLiteral("posttest") : QStringLiteral("pretest");
    // ClientCount equal to the slot makes this client the last on the disk, and CurrentClient
    // selects it for LoadClientForScoring.
    state->Clients[client.slot] = record;
    state->ClientCount = client.slot;
    state->CurrentClient = client.slot;
    // A posttest reads its pretest from PretestClients, so kNormalPretest's record is supplied
    // there.
    if (t == 2)
        state->PretestClients.append(RecordOf(kNormalPretest));
    // Order matters: answers are loaded before the scales are scored, and percentiles are looked
    // up from the raw scores ScoreScales leaves.
    LoadClientForScoring(*state, t);
    ScoreScales(*state, t);
    ComputePercentiles(*state, t);
    return state;
}

QStringList LinesOf(const QByteArray& bytes)
{
    // The writer ends lines with CR LF; splitting on that pair alone means a bare CR or LF stays
    // inside a line's text.
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // E.g. "A\r\nB\r\n" splits to [A, B, ""] and becomes [A, B]; bytes that do not end in CR LF
    // keep their last line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A line with its ends made visible, for failure messages.
QString Shown(const QString& line)
{
    QString shown = line;
    // Form feeds start report pages and are invisible in a failure message, so they show as <FF>;
    // the brackets expose leading and trailing blanks.
    shown.replace(QLatin1Char('\f'), QStringLiteral("<FF>"));
    return QLatin1Char('[') + shown + QLatin1Char(']');
}

ScoringTables LabelledTables()
{
    ScoringTables tables;
    // Index 0 is left empty so that ScaleNames[j] matches the 1-based scale numbers the writers
    // take: scale 2 prints as Alcohol, 3 as Drugs.
    tables.ScaleNames = {QString(),
                         QStringLiteral("Truthfulness"),
                         QStringLiteral("Alcohol"),
                         QStringLiteral("Drugs"),
                         QStringLiteral("Distress"),
                         QStringLiteral("Resistance"),
                         QStringLiteral("Self-Esteem"),
                         QStringLiteral("Self-Control")};
    // Range names are indexed by risk level 1 to 4, again with 0 unused.
    tables.RangeNames = {QString(), QStringLiteral("LOW"), QStringLiteral("MEDIUM"),
                         QStringLiteral("PROBLEM"), QStringLiteral("MAXIMUM")};
    // Numbered texts let pageBreakInsideSection count the rows by their "stressor " prefix.
    for (int k = 1; k <= ScoringTables::StressorCount; ++k)
        tables.StressorTexts[k] = QStringLiteral("stressor %1").arg(k);
    return tables;
}

void CopyShippedTexts(const TestFolder& folder)
{
    // Copies every *.TXT of the program folder, so a test can remove or rewrite one text and leave
    // the rest as shipped.
    const QStringList texts = QDir(kProgramDir).entryList({QStringLiteral("*.TXT")}, QDir::Files);
    for (const QString& name : texts)
        QFile::copy(kProgramDir + QLatin1Char('/') + name, folder.file(name));
}

} // namespace

// Registering the pointer and option types lets QTest carry them in data columns; rows hold the
// fixture clients' addresses, not copies.
Q_DECLARE_METATYPE(const FixtureClient*)
Q_DECLARE_METATYPE(ReportOptions)

class TestIndividualReport : public QObject
{
    Q_OBJECT

private slots:
    // Each *_data slot fills the table of rows that the slot after it fetches; QTest runs that
    // slot once per row.
    void expectedReports_data();
    void expectedReports();
    void invalidProfileKeepsExplanationPage();
    void comparisonAfterOnePageStartsNewPage();
    void profilePercentiles_data();
    void profilePercentiles();
    void recencyDescriptions_data();
    void recencyDescriptions();
    void significantItemSelection_data();
    void significantItemSelection();
    void pageFooter_data();
    void pageFooter();
    void pageBreakInsideSection_data();
    void pageBreakInsideSection();
    void explanationBlocks_data();
    void explanationBlocks();
    void explanationFileEditedBetweenReports();
    void clientFieldsTrimBlanksOnly();
    void reportStopsAtMissingText_data();
    void reportStopsAtMissingText();
    void singleAdmissionIsReported_data();
    void singleAdmissionIsReported();
};

void TestIndividualReport::expectedReports_data()
{
    QTest::addColumn<const FixtureClient*>("client");
    QTest::addColumn<ReportOptions>("options");
    QTest::addColumn<QString>("expectedFile");
    // optionsAfter is what the options must hold after the call, because the writer takes them by
    // reference and may clear flags.
    QTest::addColumn<ReportOptions>("optionsAfter");

    QTest::newRow("normal pretest")
        << &kNormalPretest << ReportOptions{} << "pretest.PRN" << ReportOptions{};
    // The one-page and comparison reports must not follow an invalid profile.
    QTest::newRow("Truthfulness percentile 95")
        << &kInvalidProfile << ReportOptions{false, true, false, true} << "invalid-profile.PRN"
        << ReportOptions{};
    // The row name marks a boundary: 5 omitted items leave a scale unscored, while exactly 4 still
    // score (see the profile rows below).
    QTest::newRow("5 and exactly 4 omitted items")
        << &kOmittedItems << ReportOptions{} << "omitted-items.PRN" << ReportOptions{};
    // Here the flags must come back unchanged, unlike in the invalid-profile row.
    QTest::newRow("one-page report alone")
        << &kOnePage << ReportOptions{false, false, false, true} << "one-page.PRN"
        << ReportOptions{false, false, false, true};
}

void TestIndividualReport::expectedReports()
{
    QFETCH(const FixtureClient*, client);
    QFETCH(ReportOptions, options);
    QFETCH(QString, expectedFile);
    QFETCH(ReportOptions, optionsAfter);

    // Scoring uses the shipped tables, so each expected file depends on those tables as well as on
    // the writer.
    const auto state = ScoredState(*client);
    ReportChannel out;
    const Status status = WriteIndividualReport(*state, options, out);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    // Only the two flags the writer may clear are compared.
    QCOMPARE(options.chkSumPage, optionsAfter.chkSumPage);
    QCOMPARE(options.chkComparison, optionsAfter.chkComparison);

    const QStringList actual = LinesOf(out.bytes());
    // Every report line must fit 80 columns; a form feed counts as one character of width.
    for (int i = 0; i < actual.size(); ++i)
        QVERIFY2(actual[i].size() <= 80,
                 qPrintable(QStringLiteral("line %1 is wider than 80 columns: %2")
                                .arg(i + 1)
                                .arg(Shown(actual[i]))));

    const QString expectedPath = kExpectedDir + QLatin1Char('/') + expectedFile;
    const QByteArray expectedBytes = TestFolder::readFile(expectedPath);
    // A failing run leaves the actual report beside the test for a full diff.
    const QString actualPath = QDir::current().absoluteFilePath(expectedFile + ".actual");
    // Removing a stale .actual first means any file left behind belongs to the latest failing run.
    QFile::remove(actualPath);
    // Whole bytes are compared first; the line walk below only locates the difference for the
    // message.
    if (expectedBytes != out.bytes()) {
        TestFolder::writeFile(actualPath, out.bytes());
        // With no expected file, the .actual just written is the report to review.
        if (!QFile::exists(expectedPath))
            QFAIL(qPrintable(QStringLiteral("%1 is missing; the report written is %2")
                                 .arg(expectedPath, actualPath)));
        const QStringList expected = LinesOf(expectedBytes);
        // Walks to the longer list; a line present on one side only shows as (none) on the other.
        for (int i = 0; i < qMax(expected.size(), actual.size()); ++i) {
            const QString want =
                i < expected.size() ? Shown(expected[i]) : QStringLiteral("(none)");
            const QString got = i < actual.size() ? Shown(actual[i]) : QStringLiteral("(none)");
            if (want != got)
                QFAIL(qPrintable(QStringLiteral("%1 differs from %2 at line %3:\n   expected %4\n"
                                                "   actual   %5")
                                     .arg(actualPath, expectedPath)
                                     .arg(i + 1)
                                     .arg(want, got)));
        }
        // Reaching here means every CR LF-split line matched although the bytes did not, e.g. a
        // bare LF or a missing final CR LF, so only line ends differ.
        QFAIL(qPrintable(
            QStringLiteral("%1 differs from %2 in its line ends").arg(actualPath, expectedPath)));
    }
}

void TestIndividualReport::invalidProfileKeepsExplanationPage()
{
    // With every option set, an invalid profile still gets its comparison explanation page but
    // nothing else the flags asked for.
    const auto state = ScoredState(kInvalidProfile);
    ReportOptions options{true, true, true, true};
    ReportChannel out;
    const Status status = WriteIndividualReport(*state, options, out);
    QVERIFY2(status.ok(), qPrintable(status.message()));

    const QByteArray invalidProfile =
        TestFolder::readFile(kExpectedDir + QStringLiteral("/invalid-profile.PRN"));
    QVERIFY(!invalidProfile.isEmpty());
    // The output must open with the whole invalid-profile report byte for byte; only what follows
    // it is examined.
    QVERIFY(out.bytes().startsWith(invalidProfile));
    const QStringList rest = LinesOf(out.bytes().mid(invalidProfile.size()));
    QVERIFY(rest.size() > 2);
    // The remainder starts with a line holding only a form feed, followed by the explanation
    // page's heading.
    QCOMPARE(rest[0], QStringLiteral("\f"));
    QVERIFY2(rest[1].endsWith(QStringLiteral("COMPARISON EXPLANATION")), qPrintable(rest[1]));
    // Exactly two form feeds in the whole output, one of them the break seen above, so no further
    // page follows.
    QCOMPARE(QString::fromUtf8(out.bytes()).count(QLatin1Char('\f')), 2);
    // chkCompPage is cleared as well, although its page was written.
    QVERIFY(!options.chkSumPage);
    QVERIFY(!options.chkComparison);
    QVERIFY(!options.chkCompPage);
}

void TestIndividualReport::comparisonAfterOnePageStartsNewPage()
{
    // The flags ask for the one-page report followed by the comparison report.
    const auto state = ScoredState(kOnePage);
    ReportOptions options{false, true, false, true};
    ReportChannel out;
    const Status status = WriteIndividualReport(*state, options, out);
    QVERIFY2(status.ok(), qPrintable(status.message()));

    const QByteArray onePage = TestFolder::readFile(kExpectedDir + QStringLiteral("/one-page.PRN"));
    QVERIFY(!onePage.isEmpty());
    // The one-page part must equal one-page.PRN exactly; the comparison report must then open a
    // fresh page whose first three lines carry the program's name.
    QVERIFY(out.bytes().startsWith(onePage));
    const QStringList rest = LinesOf(out.bytes().mid(onePage.size()));
    QVERIFY(rest.size() > 2);
    QCOMPARE(rest[0], QStringLiteral("\f"));
    QVERIFY2(rest.mid(1, 3).join(QLatin1Char('|')).contains(QStringLiteral("CORVANE")),
             qPrintable(rest.mid(1, 3).join(QLatin1Char('|'))));
    // chkComparison is cleared once the comparison report has been written.
    QVERIFY(!options.chkComparison);
}

void TestIndividualReport::profilePercentiles_data()
{
    QTest::addColumn<int>("percentile");
    QTest::addColumn<int>("truthPercentile");
    QTest::addColumn<int>("omitted");
    // line is the fifth of the nine lines WriteProfile writes: the Alcohol row.
    QTest::addColumn<QString>("line");

    // Columns of the lines:
    //      ....:....1....:....2....:....3....:....4....:....5....:....6....:....7....:....8
    QTest::newRow("0")
        << 0 << 0 << 0
        << "       Alcohol               0       *...............-...........-.......-...-";
    // The rows fit stars = 1 + 2p/5 in integer division, starting at column 38: 0 gives 1 star, 7
    // gives 3, 40 gives 17, 100 gives 41. The dashes sit where the stars reach at 40, 70 and 90,
    // the risk level edges, and at 100; stars cover them.
    QTest::newRow("7")
        << 7 << 0 << 0
        << "       Alcohol               7       ***.............-...........-.......-...-";
    QTest::newRow("10")
        << 10 << 0 << 0
        << "       Alcohol              10       *****...........-...........-.......-...-";
    // A Truthfulness percentile of 90 puts an asterisk after the Alcohol percentile.
    QTest::newRow("7, Truthfulness 90")
        << 7 << 90 << 0
        << "       Alcohol               7 *     ***.............-...........-.......-...-";
    QTest::newRow("39")
        << 39 << 0 << 0
        << "       Alcohol              39       ****************-...........-.......-...-";
    QTest::newRow("40")
        << 40 << 0 << 0
        << "       Alcohol              40       *****************...........-.......-...-";
    QTest::newRow("99")
        << 99 << 0 << 0
        << "       Alcohol              99       ****************************************-";
    // The percentile is right-aligned in two columns ending at column 30; 100 runs one column
    // further into the blanks, and the bar still starts at column 38.
    QTest::newRow("100")
        << 100 << 0 << 0
        << "       Alcohol              100      *****************************************";
    // With 5 omitted items, ** replaces the percentile and a message replaces the bar, whatever
    // percentile is stored; with 4 the bar is drawn.
    QTest::newRow("5 omitted")
        << 99 << 0 << 5
        << "       Alcohol              **       Scale not scored, insufficient answers";
    QTest::newRow("4 omitted, percentile 99")
        << 99 << 0 << 4
        << "       Alcohol              99       ****************************************-";
}

void TestIndividualReport::profilePercentiles()
{
    QFETCH(int, percentile);
    QFETCH(int, truthPercentile);
    QFETCH(int, omitted);
    QFETCH(QString, line);

    // A bare state: only the names and the scale 1 and scale 2 values are set, indexed
    // [scale][administration].
    RunState state{QString()};
    state.Tables = LabelledTables();
    state.Percentile[1][1] = truthPercentile;
    state.Percentile[2][1] = percentile;
    state.OmittedCount[2] = omitted;
    ReportChannel out;
    WriteProfile(state, out, 2, 2, 1);

    const QStringList lines = LinesOf(out.bytes());
    // The profile is nine lines, and LineCount must advance by the same nine.
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines[4], line);
    QCOMPARE(out.LineCount, 9);
}

void TestIndividualReport::recencyDescriptions_data()
{
    QTest::addColumn<QString>("measure");
    QTest::addColumn<int>("points");
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<QString>("description");

    // The description depends on the points and on the counted items: one item is named alone, two
    // are joined with &.
    QTest::newRow("alcohol 0") << "ALCOHOL" << 0 << QList<int>{}
                               << "No alcohol use (last 30 days) admitted";
    QTest::newRow("alcohol 1") << "ALCOHOL" << 1 << QList<int>{29}
                               << "Clarify client's answer to item #29";
    QTest::newRow("alcohol 2") << "ALCOHOL" << 2 << QList<int>{12, 45}
                               << "Clarify client's answers to #12 & #45";
    // At 6 points no description is written; 7 and 10 each have their own line.
    QTest::newRow("alcohol 6") << "ALCOHOL" << 6 << QList<int>{3, 8} << "";
    QTest::newRow("alcohol 7") << "ALCOHOL" << 7 << QList<int>{3, 8}
                               << "Client admits alcohol use in last 30 days";
    QTest::newRow("alcohol 10") << "ALCOHOL" << 10 << QList<int>{3, 8}
                                << "Drinking problem presents as a focal issue";
    QTest::newRow("drugs 2") << "DRUGS" << 2 << QList<int>{20, 136}
                             << "Clarify client's answers to #20 & #136";
    QTest::newRow("drugs 4") << "DRUGS" << 4 << QList<int>{20, 31}
                             << "Indications of drug use in last 30 days";
    QTest::newRow("drugs 8") << "DRUGS" << 8 << QList<int>{20, 31}
                             << "Client acknowledges has a drug problem";
    QTest::newRow("dangerousness 0")
        << "DANGEROUSNESS" << 0 << QList<int>{} << "No suicidal or homicidal admissions";
    // One counted item earns no points but is no denial either.
    QTest::newRow("dangerousness 0, item 30 counted")
        << "DANGEROUSNESS" << 0 << QList<int>{30} << "1 danger sign: #30";
    QTest::newRow("dangerousness 0, item 138 counted")
        << "DANGEROUSNESS" << 0 << QList<int>{138} << "1 danger sign: #138";
    // Three or more items are joined with commas and a final &.
    QTest::newRow("dangerousness 3")
        << "DANGEROUSNESS" << 3 << QList<int>{30, 138} << "Unusual responses to items #30 & #138";
    QTest::newRow("dangerousness 4") << "DANGEROUSNESS" << 4 << QList<int>{30, 107, 121}
                                     << "Unusual responses to items #30, #107 & #121";
    QTest::newRow("dangerousness 6") << "DANGEROUSNESS" << 6 << QList<int>{30, 107, 121}
                                     << "This person is unhappy and discouraged";
    QTest::newRow("dangerousness 10") << "DANGEROUSNESS" << 10 << QList<int>{30, 107, 121}
                                      << "Potentially dangerous to self or others";
}

void TestIndividualReport::recencyDescriptions()
{
    QFETCH(QString, measure);
    QFETCH(int, points);
    QFETCH(QList<int>, items);
    QFETCH(QString, description);

    // Only the returned text is compared; no state is involved.
    QCOMPARE(RecencyDescription(measure, points, items), description);
}

void TestIndividualReport::significantItemSelection_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("group"); // empty: not significant
    QTest::addColumn<int>("answer");

    // Section 1 items need a score above 2, the later sections above 1; the
    // 27 entries fall into groups of 10, 7, 5 and 5.
    QTest::newRow("item 79 scored 2") << 1 << 79 << 2 << "" << 0;
    // Section 1 needs a score above 2, so the 2 row is dropped and 3 is listed under ALCOHOL.
    QTest::newRow("item 79 scored 3") << 1 << 79 << 3 << "ALCOHOL" << 0;
    QTest::newRow("item 80 scored 1") << 11 << 80 << 1 << "" << 0;
    QTest::newRow("item 80 scored 2") << 11 << 80 << 2 << "DRUGS" << 0;
    // Entries 1–10 are ALCOHOL, 11–17 DRUGS, 18–22 DISTRESS and 23–27 RESISTANCE; these rows pin
    // each group's first or last entry.
    QTest::newRow("last Alcohol entry") << 10 << 1 << 3 << "ALCOHOL" << 0;
    QTest::newRow("last Drugs entry") << 17 << 148 << 2 << "DRUGS" << 0;
    QTest::newRow("first Distress entry") << 18 << 30 << 3 << "DISTRESS" << 0;
    QTest::newRow("last Distress entry") << 22 << 135 << 2 << "DISTRESS" << 0;
    QTest::newRow("first Resistance entry") << 23 << 33 << 3 << "RESISTANCE" << 0;
    QTest::newRow("last Resistance entry") << 27 << 78 << 3 << "RESISTANCE" << 0;
    // Section 3 has no key: its items count by the answer, every one but
    // "Rare or Never", whatever score an earlier client left.
    QTest::newRow("119 Rare or Never") << 20 << 119 << 5 << "" << 1;
    QTest::newRow("119 Sometimes") << 20 << 119 << 0 << "DISTRESS" << 2;
    QTest::newRow("119 Often") << 20 << 119 << 0 << "DISTRESS" << 3;
    QTest::newRow("119 Very Often") << 20 << 119 << 0 << "DISTRESS" << 4;
    // An answer of 0 means unanswered, and such an item is not listed.
    QTest::newRow("119 not answered") << 20 << 119 << 0 << "" << 0;
}

void TestIndividualReport::significantItemSelection()
{
    QFETCH(int, entry);
    QFETCH(int, item);
    QFETCH(int, score);
    QFETCH(QString, group);
    QFETCH(int, answer);

    RunState state{QString()};
    state.Tables = LabelledTables();
    // Every entry first names item 2, whose score stays 0, so at most the entry under test is
    // printed; all 27 get texts so a wrongly chosen entry would still show.
    for (int k = 1; k <= ScoringTables::SignificantCount; ++k) {
        state.Tables.SignificantItems[k] = 2; // scored 0 below
        state.Tables.SignificantTexts[k] = QStringLiteral("text %1").arg(k);
    }
    state.Tables.SignificantItems[entry] = item;
    state.ItemScore[item] = score;
    state.AdminAnswers[1][item] = answer;
    ReportChannel out;
    // LineCount starts far below the page end, so no page break moves the lines.
    out.LineCount = 3;
    WriteSignificantItems(state, out, 1);

    const QStringList lines = LinesOf(out.bytes());
    const QString text = QStringLiteral("text %1").arg(entry);
    QString foundIn;
    QString heading;
    // Two headings, one naming DRUGS and one RESISTANCE, each sit above a two-column block; the
    // column a text starts in (7 or 43) picks the group word at the same column of the nearest
    // heading above.
    for (const QString& line : lines) {
        if (line.contains(QStringLiteral("RESISTANCE")) || line.contains(QStringLiteral("DRUGS")))
            heading = line;
        const qsizetype at = line.indexOf(text);
        if (at >= 0) {
            QVERIFY2(at == 7 || at == 43, qPrintable(Shown(line)));
            // E.g. entry 11 printed at column 43 under a heading with DRUGS at column 43 gives
            // DRUGS; a misaligned heading yields another word.
            foundIn = heading.mid(at).section(QLatin1Char(' '), 0, 0);
        }
    }
    QCOMPARE(foundIn, group);
    // Exactly one entry text appears when the item is significant, none otherwise.
    QCOMPARE(lines.filter(QStringLiteral("text ")).size(), group.isEmpty() ? 0 : 1);
}

void TestIndividualReport::pageFooter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("startLineCount");
    QTest::addColumn<int>("blankLines");
    QTest::addColumn<bool>("contact");
    QTest::addColumn<bool>("notice");

    QTest::newRow("kind 1 on a short page") << 1 << 40 << 17 << false << true;
    QTest::newRow("kind 1 at 57") << 1 << 57 << 0 << false << true;
    QTest::newRow("kind 2 on a short page") << 2 << 40 << 16 << true << true;
    QTest::newRow("kind 2 at 56") << 2 << 56 << 0 << true << true;
    // The contact line fills the page; the notice has no room left.
    QTest::newRow("kind 2 at 57") << 2 << 57 << 0 << true << false;
}

void TestIndividualReport::pageFooter()
{
    QFETCH(int, kind);
    QFETCH(int, startLineCount);
    QFETCH(int, blankLines);
    QFETCH(bool, contact);
    QFETCH(bool, notice);

    RunState state{QString()};
    // The notice follows a fixed prefix and is indented 12 columns; the contact line is indented
    // 9.
    state.Tables.NormsNotice = QStringLiteral("Norms validated 2025, Region 4.");
    ReportChannel out;
    out.LineCount = startLineCount;
    WritePageFooter(state, out, kind);

    QStringList expected;
    for (int i = 0; i < blankLines; ++i)
        expected.append(QString());
    if (contact)
        expected.append(QString(9, QLatin1Char(' ')) + MakerContactLine());
    if (notice)
        expected.append(QString(12, QLatin1Char(' ')) +
                        QStringLiteral("(c) Corvane Assessment Systems. Norms validated 2025, "
                                       "Region 4."));
    QCOMPARE(LinesOf(out.bytes()), expected);
    // LineCount ends at 58 in every row, whether or not the notice fit.
    QCOMPARE(out.LineCount, 58);
}

void TestIndividualReport::pageBreakInsideSection_data()
{
    QTest::addColumn<int>("startLineCount");
    QTest::addColumn<int>("rowsBeforeBreak"); // -1: no new page
    QTest::addColumn<int>("endLineCount");

    // The title adds 2, each row 1, and a blank line follows inside a page.
    QTest::newRow("room for all rows") << 40 << -1 << 50;
    // From 49: the title reaches 51 and row 7 reaches 58, so the break follows it; the new page's
    // two header lines leave 2, and no blank is added after the break.
    QTest::newRow("last row fills the page") << 49 << 7 << 2;
    // From 50: row 6 reaches 58, the break and header give 2, row 7 gives 3, the closing blank 4.
    QTest::newRow("sixth row fills the page") << 50 << 6 << 4;
    // The title alone brings the count to 58 or past it: the first row that
    // the section's loop counts starts the new page.
    QTest::newRow("title reaches 58") << 56 << 1 << 9;
    // From 58 the title takes the count to 60, row one is still written, then the break, header
    // (2), six rows and the blank give 9.
    QTest::newRow("page already full") << 58 << 1 << 9;
}

void TestIndividualReport::pageBreakInsideSection()
{
    QFETCH(int, startLineCount);
    QFETCH(int, rowsBeforeBreak);
    QFETCH(int, endLineCount);

    RunState state{QString()};
    state.Tables = LabelledTables();
    // The name appears in the header line of the page started by the break.
    state.ReportFields.Name = QStringLiteral("EVANS, PAT");
    // Answers of 1 to items 135–148 on the first administration give the section its rows; seven
    // are counted below.
    for (int item = 135; item <= 148; ++item)
        state.AdminAnswers[1][item] = 1;
    ReportChannel out;
    // With PageNumber 1, the page started by the break is numbered -2-.
    out.PageNumber = 1;
    out.LineCount = startLineCount;
    WriteSocialStressors(state, out, 1);

    const QStringList lines = LinesOf(out.bytes());
    const qsizetype feed = lines.indexOf(QStringLiteral("\f"));
    // The form feed follows the two title lines, so its index minus 2 is the number of rows
    // written before the break.
    QCOMPARE(feed < 0 ? -1 : int(feed) - 2, rowsBeforeBreak);
    QCOMPARE(out.LineCount, endLineCount);
    QCOMPARE(lines.count(QStringLiteral("\f")), rowsBeforeBreak < 0 ? 0 : 1);
    if (feed >= 0) {
        QCOMPARE(lines[feed + 1],
                 QStringLiteral("       NAME: EVANS, PAT                 -2-                     "
                                "PRETEST REPORT"));
        QCOMPARE(lines[feed + 2], QString());
    }
    // All seven rows are written, the break only moves them.
    QCOMPARE(lines.filter(QStringLiteral("stressor ")).size(), 7);
}

void TestIndividualReport::explanationBlocks_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no file
    QTest::addColumn<int>("percentile");
    QTest::addColumn<int>("error");
    QTest::addColumn<QStringList>("copied");

    // Blocks start at a label line and end at END; the risk label of the percentile (see
    // RiskLabel) selects the block. 55 is MEDIUM-LOW, 56 MEDIUM-HIGH and 95 MAXIMUM-HIGH, while 75
    // (PROBLEM) has no block.
    const QByteArray blocks = "LOW\nlow\nEND\nMEDIUM-LOW\nfirst line\n\n  indented\nEND\n"
                              "MEDIUM-HIGH\nmedium high\nEND\nMAXIMUM-HIGH\nlast block\n";
    // Blank and indented lines inside a block are copied as they are, each prefixed with eight
    // blanks.
    QTest::newRow("block between blocks")
        << blocks << 55 << 0 << QStringList{"first line", "", "  indented"};
    QTest::newRow("56 is MEDIUM-HIGH") << blocks << 56 << 0 << QStringList{"medium high"};
    QTest::newRow("block without END runs to the end of the file")
        << blocks << 95 << 0 << QStringList{"last block"};
    // Only a line that is exactly LOW matches: case and leading or trailing blanks all count, so
    // this file has no LOW block.
    QTest::newRow("label compared exactly")
        << QByteArray("Low\nLOW \n LOW\nEND\n") << 10 << int(ErrorNumber::InputPastEndOfFile)
        << QStringList{};
    QTest::newRow("label missing")
        << blocks << 75 << int(ErrorNumber::InputPastEndOfFile) << QStringList{};
    // The byte 0xE9 is not valid UTF-8 here and is read as Windows-1252, giving é.
    QTest::newRow("CR LF lines, Windows-1252 text")
        << QByteArray("LOW\r\nCaf\xe9 au lait\r\nEND\r\n") << 0 << 0
        << QStringList{QStringLiteral("Caf\u00e9 au lait")};
    // Line ends of old Macintosh editors: without them honoured the file is
    // one line and no label is found.
    QTest::newRow("lone CR lines")
        << QByteArray("LOW\rlow\rEND\rMEDIUM-LOW\rfirst\r\rthird\rEND\rMAXIMUM-HIGH\rlast\r") << 40
        << 0 << QStringList{"first", "", "third"};
    // CR LF, lone CR and lone LF may mix in one file; CR LF counts as one line end, otherwise an
    // empty line would appear between one and two.
    QTest::newRow("mixed line ends") << QByteArray("MEDIUM-LOW\r\none\rtwo\nthree\r\nEND\rafter\n")
                                     << 41 << 0 << QStringList{"one", "two", "three"};
    // A null QByteArray means no file is written at all, unlike an empty one.
    QTest::newRow("file missing") << QByteArray() << 10 << int(ErrorNumber::FileNotFound)
                                  << QStringList{};
}

void TestIndividualReport::explanationBlocks()
{
    QFETCH(QByteArray, file);
    QFETCH(int, percentile);
    QFETCH(int, error);
    QFETCH(QStringList, copied);

    TestFolder folder;
    if (!file.isNull())
        TestFolder::writeFile(folder.file(QStringLiteral("cvndg.txt")), file);
    RunState state{folder.path()};
    state.Tables = LabelledTables();
    // Scale 3 prints as Drugs, matching the heading checked below; the second index is the
    // administration.
    state.Percentile[3][1] = percentile;
    ReportChannel out;
    // The heading is written before the block is read: every row, failing ones included, expects
    // it as the first line.
    const Status status = WriteScaleExplanation(state, out, 3, 1);

    QCOMPARE(status.number, error);
    if (error != 0) {
        QVERIFY2(status.detail.contains(QStringLiteral("CVNDG.TXT"), Qt::CaseInsensitive),
                 qPrintable(status.detail));
        if (error == ErrorNumber::InputPastEndOfFile)
            QVERIFY2(status.detail.contains(RiskLabel(percentile, state.Tables)),
                     qPrintable(status.detail));
    }
    const QStringList lines = LinesOf(out.bytes());
    QVERIFY(!lines.isEmpty());
    QVERIFY(lines[0].startsWith(QStringLiteral("       Drugs SCALE: ")));
    QStringList expected;
    for (const QString& line : copied)
        expected.append(QStringLiteral("        ") + line);
    QCOMPARE(lines.mid(1), expected);
    // LineCount is the heading plus one per copied line.
    QCOMPARE(out.LineCount, 1 + int(copied.size()));
}

// The explanation files are read once for a run of reports, but an edit
// shows in the next report.
void TestIndividualReport::explanationFileEditedBetweenReports()
{
    TestFolder folder;
    const QString file = folder.file(QStringLiteral("CVNDG.TXT"));
    RunState state{folder.path()};
    state.Tables = LabelledTables();
    state.Percentile[3][1] = 10;
    // Each call writes to a fresh channel; on failure the message replaces the lines, so a
    // comparison shows why it failed.
    const auto explained = [&state]() {
        ReportChannel out;
        const Status status = WriteScaleExplanation(state, out, 3, 1);
        return status ? LinesOf(out.bytes()).mid(1) : QStringList{status.message()};
    };

    TestFolder::writeFile(file, "LOW\nfirst text\nEND\n");
    QCOMPARE(explained(), QStringList{"        first text"});
    // Calling again with the file unchanged gives the same text; after the rewrite the new text
    // must appear, so whatever is kept between reports must not hide an edit.
    QCOMPARE(explained(), QStringList{"        first text"});
    TestFolder::writeFile(file, "LOW\nthe second text\nEND\n");
    QCOMPARE(explained(), QStringList{"        the second text"});
    QVERIFY(QFile::remove(file));
    // Once the file is removed, an error message naming it replaces the text.
    QVERIFY(explained().value(0).contains(QStringLiteral("CVNDG.TXT")));
}

// The report's client fields lose the blanks at their ends, nothing else;
// a tab has become a blank in the record already.
void TestIndividualReport::clientFieldsTrimBlanksOnly()
{
    ClientRecord record;
    // The inner tab becomes a blank and the end tabs are trimmed; the leading no-break space is
    // not a blank and stays.
    record.Name = QStringLiteral("\u00a0ANN\tLEE\t");
    record.SSN = QStringLiteral("  412-55 ");
    record.Education = QStringLiteral("\t9");
    const ReportClientFields fields = ReportFieldsOf(record);
    QCOMPARE(fields.Name, QStringLiteral("\u00a0ANN LEE"));
    QCOMPARE(fields.SSN, QStringLiteral("412-55"));
    QCOMPARE(fields.Education, QStringLiteral("9"));
    // A field left unset stays an empty string.
    QCOMPARE(fields.Age, QString());
}

void TestIndividualReport::reportStopsAtMissingText_data()
{
    QTest::addColumn<const FixtureClient*>("client");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // null: the file is removed
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("label");

    // The Alcohol text stops after MEDIUM-LOW, so the report stops at the first block it cannot
    // find; the message must name the file and MEDIUM-HIGH, the label this client's Alcohol
    // percentile selects.
    QTest::newRow("Alcohol block missing")
        << &kNormalPretest << "CVNAL.TXT"
        << QByteArray("LOW\nlow\nEND\nMEDIUM-LOW\nmedium low\nEND\n")
        << int(ErrorNumber::InputPastEndOfFile) << "MEDIUM-HIGH";
    // An empty label only checks the file name, since every message contains the empty string.
    QTest::newRow("Self-Control file missing")
        << &kNormalPretest << "CVNSC.TXT" << QByteArray() << int(ErrorNumber::FileNotFound) << "";
    QTest::newRow("invalid-profile text missing")
        << &kInvalidProfile << "CVNINVAL.TXT" << QByteArray() << int(ErrorNumber::FileNotFound)
        << "";
}

void TestIndividualReport::reportStopsAtMissingText()
{
    QFETCH(const FixtureClient*, client);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, error);
    QFETCH(QString, label);

    TestFolder folder;
    // The shipped texts are copied first and then one is removed or rewritten, so the report
    // reaches that text with all the others in place.
    CopyShippedTexts(folder);
    if (content.isNull())
        QVERIFY(QFile::remove(folder.file(file)));
    else
        TestFolder::writeFile(folder.file(file), content);
    const auto state = ScoredState(*client, folder.path());
    ReportOptions options;
    ReportChannel out;
    // Default options; the writer stops at the first text it cannot read and returns that status.
    const Status status = WriteIndividualReport(*state, options, out);

    QCOMPARE(status.number, error);
    QVERIFY2(status.detail.contains(file), qPrintable(status.detail));
    QVERIFY2(status.detail.contains(label), qPrintable(status.detail));
}

// A client who admits only the listed answers, reported with the shipped
// tables and texts: no line may deny what the answers admit, and each
// admission is named where staff read the report.
void TestIndividualReport::singleAdmissionIsReported_data()
{
    QTest::addColumn<Admissions>("admitted"); // item, answer
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("item 30 Mostly True")
        << Admissions{{30, 2}}
        << QStringList{"1 danger sign: #30", "30. Thoughts of self-harm/suicide"};
    // Besides the danger-sign line and the item text, item 138 must also bring DANGEROUSNESS
    // marked with an asterisk.
    QTest::newRow("item 138 Once")
        << Admissions{{138, 3}}
        << QStringList{"1 danger sign: #138", "138. Harm self/other? Ask which", "*DANGEROUSNESS"};
    QTest::newRow("item 119 Sometimes")
        << Admissions{{119, 2}}
        << QStringList{"1 danger sign: #119", "119. Thinks about hurting self"};
    QTest::newRow("item 119 Often")
        << Admissions{{119, 3}}
        << QStringList{"1 danger sign: #119", "119. Thinks about hurting self"};
    // Two admissions together must bring both item texts and the paragraph naming them.
    QTest::newRow("morning drink and withdrawal")
        << Admissions{{34, 2}, {57, 2}}
        << QStringList{"34. Needs a drink in the morning", "57. Shaky/sick without a drink",
                       "about a morning drink or withdrawal (items 34 and 57) still needs"};
    QTest::newRow("strong urges and withdrawal from drugs")
        << Admissions{{46, 2}, {62, 2}}
        << QStringList{"46. Strong urges to use drugs", "62. Shaky or sick without drugs",
                       "about strong urges or withdrawal (items 46 and 62) still needs"};
}

void TestIndividualReport::singleAdmissionIsReported()
{
    QFETCH(Admissions, admitted);
    QFETCH(QStringList, shown);

    // Starting from the favourable answers and overwriting only the admitted items means any
    // admission in the report comes from these.
    QByteArray answers(kFavourable);
    QCOMPARE(answers.size(), 148);
    // Item n is character n-1 and answers are single digits, e.g. {30, 2} sets index 29 to '2'.
    for (const auto& [item, answer] : admitted)
        answers[item - 1] = char('0' + answer);
    FixtureClient client = kNormalPretest;
    // The client keeps a pointer into answers, which lives to the end of the test and is not
    // changed after this.
    client.answers = answers.constData();
    const auto state = ScoredState(client);
    ReportChannel out;
    ReportOptions options;
    const Status status = WriteIndividualReport(*state, options, out);
    QVERIFY2(status.ok(), qPrintable(status.message()));

    const QString report = QString::fromUtf8(out.bytes());
    for (const QString& text : shown)
        QVERIFY2(report.contains(text), qPrintable(QStringLiteral("missing: ") + text));
    // When a danger sign is expected, the denial line must be absent too, since one counted item
    // is no denial.
    if (shown.first().contains(QLatin1String("danger sign")))
        QVERIFY(!report.contains(QStringLiteral("No suicidal or homicidal admissions")));
}

QTEST_GUILESS_MAIN(TestIndividualReport)
#include "test_individualreport.moc"
