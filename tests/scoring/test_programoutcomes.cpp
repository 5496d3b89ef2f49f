/*
 * Checks ComputeProgramOutcomes and what is built from its result: the summary text, the CSV, the
 * charts, and the site reliability estimate from pretest rows. Each test builds a folder first,
 * either the hand-worked programme from OutcomeFixture::Populate or a SmallProgramme from records
 * it is given. It then builds a RunState on that folder, opens its client database and computes.
 * Results are compared with the hand-worked figures, with the scoring arrays that
 * WriteComparisonReport leaves behind, and with an independent Python computation. Refusals are
 * checked by status number and by text in the detail.
 */
#include "OutcomeFixture.h"
#include "scoring/ComparisonReport.h"
#include "scoring/IndividualReport.h"
#include "scoring/ProgramOutcomes.h"
#include "scoring/ReliabilityTable.h"
#include "scoring/ReportChannel.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The fixture programme in a program folder of its own, its client
// database open as corvane-report opens it.
struct Programme
{
    // The folder is filled before the RunState is built, so CVNClnt.mdb exists when it is opened.
    // Each step's result is kept in a flag for the test to check, not checked here.
    Programme()
    {
        populated = OutcomeFixture::Populate(folder);
        // The RunState holds the addresses of prompter and clock, so both must outlive it.
        state = std::make_unique<RunState>(folder.path(), Services{&prompter, &clock});
        opened = state->ClientDB.open(folder.file(QStringLiteral("CVNClnt.mdb"))).ok();
    }

    // One absolute path for each entry of OutcomeFixture::kDisks, in that order, so pairs take
    // their disk numbers from this order.
    QStringList disks() const
    {
        QStringList paths;
        for (const QString& disk : OutcomeFixture::kDisks)
            paths << folder.file(disk);
        return paths;
    }

    // Fills *outcomes through ComputeProgramOutcomes and returns its status. samePretestId is
    // passed through to the request unchanged.
    Status compute(ProgramOutcomes* outcomes, bool samePretestId = false)
    {
        OutcomeRequest request;
        request.disks = disks();
        request.samePretestId = samePretestId;
        return ComputeProgramOutcomes(*state, request, outcomes);
    }

    // Declaration order matters: folder, prompter and clock are built before state and destroyed
    // after it, because members are destroyed in reverse order.
    TestFolder folder;
    ScriptedPrompter prompter;
    Clock clock;
    // Declared after prompter and clock, whose addresses it holds, so it is destroyed first.
    std::unique_ptr<RunState> state;
    // False when any step of the constructor failed; tests check these before computing.
    bool populated = false;
    bool opened = false;
};

// A programme of its own for one fault: the pretests in a client database,
// the posttests on as many disks as they fill (51 a disk), the round
// CVNREL.TXT.
struct SmallProgramme
{
    // Builds the folder in order: the scoring texts, the round table, then the client database
    // copied from the empty template, with the pretests inserted. After that come the posttest
    // disks and, last, the RunState that opens the same database.
    SmallProgramme(const QVector<ClientRecord>& pretests, const QVector<ClientRecord>& posttests)
    {
        ReportFixture::CopyTexts(folder.path());
        TestFolder::writeFile(folder.file(QStringLiteral("CVNREL.TXT")),
                              OutcomeFixture::kRoundTable);
        const QString database = folder.file(QStringLiteral("CVNClnt.mdb"));
        ClientDatabase db;
        // The && chain stops at the first failing step, so insertAll is never tried on a database
        // that did not open.
        populated = QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")), database) &&
                    db.open(database).ok() && db.insertAll(pretests).ok();
        // The local handle is closed before the RunState opens the same file below.
        db.close();
        // The posttests are split into slices of RunState::MaxClients, one disk each. N posttests
        // make ceil(N / MaxClients) disks, and an empty list makes none.
        for (qsizetype first = 0; first < posttests.size(); first += RunState::MaxClients) {
            // The name comes from the number of disks made so far, so they run disk1, disk2 and
            // on.
            const QString disk = QStringLiteral("disk%1").arg(disks.size() + 1);
            folder.makeDisk(disk, "posttest", posttests.mid(first, RunState::MaxClients));
            disks << folder.file(disk);
        }
        state = std::make_unique<RunState>(folder.path(), Services{&prompter, &clock});
        // populated stays false if the earlier steps failed. It also turns false if the RunState
        // cannot open the database or the scoring tables fail to load.
        populated = populated && state->ClientDB.open(database).ok() &&
                    LoadScoringTables(folder.path(), &state->Tables).ok();
    }

    // site becomes request.siteReliability, so the SD and r can be estimated from the pretest rows
    // instead of CVNREL.TXT.
    Status compute(ProgramOutcomes* outcomes, bool site = false)
    {
        OutcomeRequest request;
        request.disks = disks;
        request.siteReliability = site;
        return ComputeProgramOutcomes(*state, request, outcomes);
    }

    TestFolder folder;
    ScriptedPrompter prompter;
    Clock clock;
    QStringList disks;
    std::unique_ptr<RunState> state;
    bool populated = false;
};

// The client as a posttest: the same record, given the second time.
ClientRecord Retaken(ClientRecord record)
{
    // The record is taken by value, so the caller's pretest keeps its own TAdmin.
    record.TAdmin = QStringLiteral("2");
    return record;
}

QString label(const OutcomePair& pair)
{
    // Disk and client number joined by a dot without padding, e.g. disk 2, client 2 gives "2.2".
    // The summary text pads the client number to "2.02".
    return QStringLiteral("%1.%2").arg(pair.diskNumber).arg(pair.clientNo);
}

const OutcomePair* pairOf(const ProgramOutcomes& o, const QString& client)
{
    // Linear search that returns the first match, or nullptr when no pair has that label. The
    // pointer points into o.pairs and is valid only while o is alive and unchanged.
    for (const OutcomePair& pair : o.pairs)
        if (label(pair) == client)
            return &pair;
    return nullptr;
}

// Answers drawn from seed within each section's options, with the
// Truthfulness items answered so that its raw score is 0 or 1 (item 7 is
// "Can't Decide" or "False"): its percentile then stays below 10 in every
// norm group, and no raw score is adjusted.
QString SiteAnswers(unsigned seed)
{
    QString answers;
    // The seed is mixed by a multiplication that wraps modulo 2^32, so nearby seeds start far
    // apart.
    unsigned x = seed * 2654435761u + 977u;
    for (int i = 1; i <= ClientRecord::AnswerCount; ++i) {
        // One linear congruential step per item. Unsigned overflow wraps, so the sequence depends
        // only on the seed.
        x = x * 1103515245u + 12345u;
        // Items up to 105 have five options and the rest four, as in the section options the
        // comparison test sets.
        const int options = i <= 105 ? 5 : 4;
        // Bits 16 and up are reduced modulo the option count, e.g. (x >> 16) % 5 == 3 gives '4'.
        // Every answer lies between '1' and the section's last option.
        answers += QChar(u'1' + int((x >> 16) % unsigned(options)));
    }
    // These items and the next list are fixed after the draw, overwriting the drawn answers.
    for (int item : {13, 25, 35, 42, 77})
        answers[item - 1] = QLatin1Char('5');
    for (int item : {1, 6, 19, 26, 45, 52, 59, 65, 71})
        answers[item - 1] = QLatin1Char('1');
    // Index 6 is item 7. The seed's parity picks its answer, so seed 1 gives '3' and seed 2 gives
    // '5', and the rows are not all alike there.
    answers[6] = seed % 2 ? QLatin1Char('3') : QLatin1Char('5');
    return answers;
}

// A client database of rows pretests in folder, each row's answers
// reshaped by shape when given; the records in *written.
bool FillSiteDatabase(TestFolder& folder, int rows, QStringList* answers = nullptr,
                      const std::function<void(int n, QString* answers)>& shape = {},
                      QVector<ClientRecord>* written = nullptr)
{
    // QFile::copy does not overwrite, so this returns false if CVNClnt.mdb already exists. A
    // caller that starts from a populated folder must remove it first.
    const QString database = folder.file(QStringLiteral("CVNClnt.mdb"));
    if (!QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")), database))
        return false;
    QVector<ClientRecord> records;
    // Rows are numbered from 1. The ID pads n to four digits, e.g. n = 7 gives "500-00-0007", so
    // up to 9999 rows keep distinct IDs.
    for (int n = 1; n <= rows; ++n) {
        ClientRecord record =
            TestFolder::sampleRecord(QStringLiteral("SITE %1").arg(n),
                                     QStringLiteral("500-00-%1").arg(n, 4, 10, QLatin1Char('0')));
        // Gender alternates 2, 1, 2, ... and race cycles 2, 3, 1, so every norm group gets rows.
        record.Gender = QString::number(1 + n % 2);
        record.Race = QString::number(1 + n % 3);
        QString shaped = SiteAnswers(unsigned(n));
        // shape gets the row number and may rewrite the drawn answers in place before they are
        // stored.
        if (shape)
            shape(n, &shaped);
        record.Answers = shaped;
        // The answers go in row order, one string per row, as the Python script reads them.
        if (answers)
            answers->append(record.Answers.str());
        records.append(record);
    }
    // *written is filled even when the insert below fails.
    if (written)
        *written = records;
    ClientDatabase db;
    // False if the database does not open or any record fails to insert.
    return db.open(database).ok() && db.insertAll(records).ok();
}

// Cronbach's alpha and the SD of the raw score of Alcohol (key scores from
// CVNB.TXT), scale 6 (the fixed weights) and scale 7 (numerator answers,
// denominator answers negated), from the answers alone.
const char* const kAlphaScript = R"(
import statistics as st, sys
rows = [[0] + [int(c) for c in l.strip()] for l in open(sys.argv[1]) if l.strip()]
lines = open(sys.argv[2]).read().split('\n')
key1 = [lines[1 + a].strip()[1:-1] for a in range(6)]
key4 = [lines[7 + a].strip()[1:-1] for a in range(5)]
def field(key, n):
    f = key[2 * (n - 1):2 * n].strip()
    return int(f) if f.isdigit() else 0
def score(i, a):
    return field(key1[a], i) if i <= 79 else field(key4[a], i - 134) if i >= 135 else 0
lists = [[int(x) for x in lines[65 + s].split(',')][1:] for s in range(5)]
assert all(sum(score(i, r[i]) for i in lists[0]) <= 1 for r in rows)
fw, rw = [-1, 2, 1, -1, -2, -3], [-1, -3, -2, -1, 1, 2]
fwd = [80, 82, 83, 86, 90, 92, 95, 99, 101, 103, 104]
num = [106, 107, 109, 113, 114, 115, 118, 121, 123, 125, 126, 128, 129, 132, 134]
den = [108, 110, 111, 112, 116, 117, 119, 120, 122, 124, 127, 130, 131, 133]
def alpha(items):
    k = len(items[0])
    parts = sum(st.variance([r[j] for r in items]) for j in range(k))
    return k / (k - 1) * (1 - parts / st.variance([sum(r) for r in items]))
alc = [[score(i, r[i]) for i in lists[1]] for r in rows]
s6 = [[(fw if i in fwd else rw)[r[i]] for i in range(80, 106)] for r in rows]
s7 = [[r[i] for i in num] + [-r[i] for i in den] for r in rows]
raw7 = [60 * sum(r[i] for i in num) // sum(r[i] for i in den) for r in rows]
for items, raw in ((alc, [sum(x) for x in alc]), (s6, [sum(x) for x in s6]), (s7, raw7)):
    print('%.12f %.12f' % (st.stdev(raw), alpha(items)))
)";

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class TestProgramOutcomes : public QObject
{
    Q_OBJECT

private slots:
    void handWorkedProgramme();
    void summaryTextAndCsvAgreeWithTheFigures();
    void pairsScoredAsTheComparisonScoresThem();
    void namesOnlyInTheClientLines();
    void linkedByOwnIdNumber();
    // Each row gives a setup, the expected status number and text the status detail must contain.
    void refusals_data();
    void refusals();
    void siteReliabilityAsComputedIndependently();
    void fewerThanHundredPretestsRefused();
    void faultsOfSmallProgrammes_data();
    void faultsOfSmallProgrammes();
    void truthfulnessIsNoOutcome();
    void siteEstimateFromValidRowsOnly();
    void siteEstimateOutOfRangeRefusedByName();
};

// Computes the fixture programme with the round table, then checks the counts, each hand-worked
// scale of each pair, and each figures table against OutcomeFixture.
void TestProgramOutcomes::handWorkedProgramme()
{
    Programme p;
    QVERIFY(p.populated && p.opened);
    ProgramOutcomes o;
    const Status status = p.compute(&o);
    QVERIFY2(status.ok(), qPrintable(status.message() + status.detail));

    // Seven posttests give six pairs: one client is left out and one pair is invalid.
    QCOMPARE(o.posttests, 7);
    QCOMPARE(o.pairs.size(), 6);
    QCOMPARE(o.invalidPairs, 1);
    QVERIFY(pairOf(o, QStringLiteral("2.2"))->invalid);
    QCOMPARE(o.leftOut.size(), 1);
    QCOMPARE(o.leftOut[0].diskNumber, 1);
    QCOMPARE(o.leftOut[0].clientNo, 3);
    QCOMPARE(o.leftOut[0].name, QStringLiteral("CHO, MINA"));
    // The reason names the unmatched ID in quotes.
    QVERIFY2(o.leftOut[0].reason.contains(QStringLiteral("\"401-00-0007\"")),
             qPrintable(o.leftOut[0].reason));
    QVERIFY(o.reliabilitySource.contains(QStringLiteral("Round values")));

    for (const OutcomeFixture::HandScale& hand : OutcomeFixture::kHandScales) {
        // The hand table names clients by label, e.g. "2.2", as pairOf looks them up.
        const OutcomePair* pair = pairOf(o, QLatin1String(hand.client));
        QVERIFY2(pair, hand.client);
        // pair->scales is indexed from 0 while the hand table counts scales from 1.
        const OutcomeScale& s = pair->scales[hand.scale - 1];
        const QByteArray where =
            QByteArray(hand.client) + " scale " + QByteArray::number(hand.scale);
        QVERIFY2(s.preRaw == hand.preRaw && s.postRaw == hand.postRaw, where);
        QVERIFY2(s.prePercentile == hand.prePercentile && s.postPercentile == hand.postPercentile,
                 where);
        // The RC is a double, so it is compared within 0.005, not exactly.
        QVERIFY2(std::abs(s.rc - hand.rc) < 0.005, where + ": " + QByteArray::number(s.rc));
        QVERIFY2(s.classification == hand.classification, where);
    }

    // The scale tables followed by the recency tables, in the same order as kHandFigures.
    QVector<OutcomeFigures> figures = o.scales + o.recency;
    QCOMPARE(figures.size(), qsizetype(std::size(OutcomeFixture::kHandFigures)));
    for (qsizetype k = 0; k < figures.size(); ++k) {
        const OutcomeFixture::HandFigures& hand = OutcomeFixture::kHandFigures[k];
        const OutcomeFigures& f = figures[k];
        QCOMPARE(f.title, QLatin1String(hand.title));
        QCOMPARE(f.n, hand.n);
        // Means and medians are compared as one-decimal strings, as they are printed, so rounding
        // is checked too.
        QCOMPARE(OutcomeFixture::OneDecimal(f.meanBefore), QLatin1String(hand.meanBefore));
        QCOMPARE(OutcomeFixture::OneDecimal(f.medianBefore), QLatin1String(hand.medianBefore));
        QCOMPARE(OutcomeFixture::OneDecimal(f.meanAfter), QLatin1String(hand.meanAfter));
        QCOMPARE(OutcomeFixture::OneDecimal(f.medianAfter), QLatin1String(hand.medianAfter));
        QCOMPARE(OutcomeFixture::OneDecimal(f.meanChange), QLatin1String(hand.meanChange));
        QVERIFY(f.hasInterval);
        QCOMPARE(OutcomeFixture::OneDecimal(f.changeLow), QLatin1String(hand.low));
        QCOMPARE(OutcomeFixture::OneDecimal(f.changeHigh), QLatin1String(hand.high));
        // The effect size is compared at two decimals.
        QCOMPARE(QString::number(f.effectSize, 'f', 2), QLatin1String(hand.effect));
        QCOMPARE(f.improved, hand.improved);
        QCOMPARE(f.unchanged, hand.unchanged);
        QCOMPARE(f.deteriorated, hand.deteriorated);
    }
}

void TestProgramOutcomes::summaryTextAndCsvAgreeWithTheFigures()
{
    Programme p;
    ProgramOutcomes o;
    QVERIFY(p.populated && p.opened && p.compute(&o).ok());

    // The second argument is whether names are printed, as namesOnlyInTheClientLines shows.
    const QString text = QString::fromUtf8(OutcomeSummaryText(o, true));
    // Lines end in CRLF, and none may pass 80 columns.
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        QVERIFY2(line.size() <= 80, qPrintable(line));
    // A form feed separates the pages.
    QVERIFY(text.contains(QLatin1Char('\f')));
    for (qsizetype k = 0; k < qsizetype(std::size(OutcomeFixture::kHandFigures)); ++k) {
        const OutcomeFixture::HandFigures& hand = OutcomeFixture::kHandFigures[k];
        const QString title = QLatin1String(hand.title);
        // The first six hand tables are scales and the rest recency measures. The third argument
        // picks which kind of table FiguresLines looks for.
        const QList<QStringList> lines = OutcomeFixture::FiguresLines(text, title, k >= 6);
        // Each table has three lines of numbers: the before and after figures, the change, and the
        // counts.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0],
                 (QStringList{QString::number(hand.n), QLatin1String(hand.meanBefore),
                              QLatin1String(hand.medianBefore), QLatin1String(hand.meanAfter),
                              QLatin1String(hand.medianAfter)}));
        // N, SD and r, then the raw change, its interval and the effect size.
        QCOMPARE(lines[1].mid(3),
                 (QStringList{QLatin1String(hand.meanChange), QLatin1String(hand.low),
                              QStringLiteral("to"), QLatin1String(hand.high),
                              QLatin1String(hand.effect)}));
        // The share of N, rounded to a whole percent. For example, 2 of 6 gives qRound(33.3) = 33,
        // printed as "33%".
        const auto percent = [&hand](int count) {
            return QStringLiteral("%1%").arg(qRound(100.0 * count / hand.n));
        };
        // N, then each count with its share.
        const QStringList counts = lines[2].mid(1);
        // mid(1) drops the leading N before the counts are compared.
        QCOMPARE(counts,
                 (QStringList{QString::number(hand.improved), percent(hand.improved),
                              QString::number(hand.unchanged), percent(hand.unchanged),
                              QString::number(hand.deteriorated), percent(hand.deteriorated)}));
    }
    // One line per client: each scale's RC, starred where reliable.
    for (const OutcomeFixture::HandScale& hand : OutcomeFixture::kHandScales) {
        // The tag pads the client number to two digits, e.g. "1.3" becomes "1.03", as the client
        // lines print it.
        const QString client = QLatin1String(hand.client);
        const QString tag = client.section(QLatin1Char('.'), 0, 0) + QLatin1Char('.') +
                            client.section(QLatin1Char('.'), 1).rightJustified(2, QLatin1Char('0'));
        // The match is CRLF, seven blanks, the tag, a blank, then the rest of the line up to the
        // next CR. An empty string means no line was found.
        const QRegularExpression line(QStringLiteral("\r\n       ") +
                                      QRegularExpression::escape(tag) + QStringLiteral(" [^\r]*"));
        const QString found = line.match(text).captured(0);
        // The invalid pair's line gives a reason instead of RCs.
        if (client == QLatin1String("2.2")) {
            QVERIFY(found.contains(QStringLiteral("invalid: Truthfulness 95+ at the pretest")));
            continue;
        }
        // The name ends by column 35, the first RC starts after it; no RC
        // for Truthfulness.
        const QStringList values = found.mid(2 + 35).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(values.size(), 6);
        // Truthfulness has no RC in the line, so its hand rows are not checked here.
        if (hand.scale == 1)
            continue;
        // RC at one decimal, with a star when the class is nonzero. Scale s sits at values[s - 2].
        const QString rc = OutcomeFixture::OneDecimal(hand.rc) +
                           (hand.classification ? QStringLiteral("*") : QString());
        QCOMPARE(values[hand.scale - 2], rc);
    }

    // The CSV: a header line, then one row per pair; fields by the header.
    const QByteArray csv = OutcomeCsv(o, true);
    // A UTF-8 byte order mark comes first. mid(3) below drops its three bytes.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList rows =
        QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The header and six rows: the left-out client gets no row.
    QCOMPARE(rows.size(), 1 + 6);
    // The header is split on bare commas, which assumes no column name has one. Data rows go
    // through CsvRow, which handles quoting.
    const QStringList header = rows[0].split(QLatin1Char(','));
    // A name with a comma and quotes comes back whole.
    QCOMPARE(OutcomeFixture::CsvRow(rows, QStringLiteral("2.1")).value(2),
             QStringLiteral("DIAZ, \"RAY\""));
    QCOMPARE(OutcomeFixture::CsvRow(rows, QStringLiteral("2.2"))
                 .value(header.indexOf(QStringLiteral("valid"))),
             QStringLiteral("0"));
    // Truthfulness is a validity scale: no RC and no class in the CSV.
    QVERIFY(!header.contains(QStringLiteral("TR_rc")) &&
            !header.contains(QStringLiteral("TR_class")));
    for (const OutcomeFixture::HandScale& hand : OutcomeFixture::kHandScales) {
        const QStringList fields = OutcomeFixture::CsvRow(rows, QLatin1String(hand.client));
        // A quoted comma in a name must not shift the fields, so each row has as many fields as
        // the header.
        QCOMPARE(fields.size(), header.size());
        // The column is the scale's code from kCodes joined to the field name, e.g. "TR_pre_raw"
        // for scale 1.
        const auto field = [&](const char* name) {
            return fields.value(header.indexOf(QStringLiteral("%1_%2").arg(
                QLatin1String(OutcomeFixture::kCodes[hand.scale - 1]), QLatin1String(name))));
        };
        QCOMPARE(field("pre_raw").toInt(), hand.preRaw);
        QCOMPARE(field("post_raw").toInt(), hand.postRaw);
        QCOMPARE(field("raw_change").toInt(), hand.postRaw - hand.preRaw);
        QCOMPARE(field("pre_pct").toInt(), hand.prePercentile);
        QCOMPARE(field("post_pct").toInt(), hand.postPercentile);
        QCOMPARE(field("pct_change").toInt(), hand.postPercentile - hand.prePercentile);
        if (hand.scale == 1)
            continue;
        // The CSV RC is rounded text, so a slightly wider tolerance is used than against the
        // double.
        QVERIFY(std::abs(field("rc").toDouble() - hand.rc) < 0.0051);
        QCOMPARE(field("class").toInt(), hand.classification);
    }
    // The recency changes, post less pre, as the pairs hold the points.
    for (const OutcomePair& pair : o.pairs) {
        const QStringList fields = OutcomeFixture::CsvRow(rows, label(pair));
        // Index m of these codes matches preRecency[m] and postRecency[m].
        static const char* const recency[] = {"REC_AL", "REC_DG", "REC_DA"};
        for (int m = 0; m < 3; ++m) {
            const auto field = [&](const char* name) {
                return fields.value(header.indexOf(
                    QStringLiteral("%1_%2").arg(QLatin1String(recency[m]), QLatin1String(name))));
            };
            QCOMPARE(field("pre").toInt(), pair.preRecency[m]);
            QCOMPARE(field("post").toInt(), pair.postRecency[m]);
            QCOMPARE(field("change").toInt(), pair.postRecency[m] - pair.preRecency[m]);
        }
        // Both test dates.
        QCOMPARE(fields.value(header.indexOf(QStringLiteral("pre_date"))),
                 QStringLiteral("03/14/2026"));
        QCOMPARE(fields.value(header.indexOf(QStringLiteral("post_date"))),
                 QStringLiteral("03/14/2026"));
    }
}

// The comparison report sets the same pretest against the same posttest:
// whatever it leaves in the scoring arrays is what the outcomes hold.
void TestProgramOutcomes::pairsScoredAsTheComparisonScoresThem()
{
    // The report's scoring arrays are one-based: index 1 holds the pretest and index 2 the
    // posttest.
    Programme p;
    ProgramOutcomes o;
    QVERIFY(p.populated && p.opened && p.compute(&o).ok());
    QVector<ClientRecord> rows;
    // Every pretest row, so each pair's pretest can be found by ID.
    QVERIFY(p.state->ClientDB.readAll(&rows).ok());

    RunState& state = *p.state;
    // The comparison report needs the code tables and the section layout, which are set here by
    // hand. Index 0 is unused. For example, section 2 runs from item 80 to 105 with 5 options.
    LoadCodeTables(state);
    state.SectionBounds = {0, 79, 105, 134, 148};
    state.SectionOptions = {0, 5, 5, 4, 4};
    for (const OutcomePair& pair : o.pairs) {
        bool valid = false;
        // Each pair's own disk is validated before its client number is set.
        QVERIFY(ValidateDataDisk(state, pair.disk, &valid).ok() && valid);
        state.CurrentClient = pair.clientNo;
        // Matched on the trimmed SSN, as pair.id holds it.
        const auto pretest = std::find_if(rows.begin(), rows.end(), [&](const ClientRecord& r) {
            return r.SSN.trimmed() == pair.id;
        });
        QVERIFY(pretest != rows.end());
        // Slot 0 is an empty record, so the pretest sits at index 1 as the arrays expect.
        state.PretestClients = {ClientRecord(), *pretest};
        ReportChannel out;
        QVERIFY(WriteComparisonReport(state, out).ok());
        for (int s = 1; s <= 7; ++s) {
            const OutcomeScale& scale = pair.scales[s - 1];
            // Scales run from 1 to 7 in the report arrays and from 0 to 6 in pair.scales.
            QCOMPARE(scale.preRaw, state.RawScore[s][1]);
            QCOMPARE(scale.postRaw, state.RawScore[s][2]);
            QCOMPARE(scale.prePercentile, state.Percentile[s][1]);
            QCOMPARE(scale.postPercentile, state.Percentile[s][2]);
        }
        for (int m = 1; m <= 3; ++m) {
            QCOMPARE(pair.preRecency[m - 1], state.RecencyPoints[m][1]);
            QCOMPARE(pair.postRecency[m - 1], state.RecencyPoints[m][2]);
        }
    }
}

void TestProgramOutcomes::namesOnlyInTheClientLines()
{
    Programme p;
    ProgramOutcomes o;
    QVERIFY(p.populated && p.opened && p.compute(&o).ok());
    // The surnames of the fixture's seven clients.
    const QStringList names{"ASHFORD", "BRANDT", "CHO", "DIAZ", "EKWUEME", "FORD", "GRANT"};

    for (const bool withNames : {true, false}) {
        const QString text = QString::fromUtf8(OutcomeSummaryText(o, withNames));
        const QString csv = QString::fromUtf8(OutcomeCsv(o, withNames));
        // The text before the first form feed is the programme page, which must carry no name
        // either way.
        const QString programmePage = text.section(QLatin1Char('\f'), 0, 0);
        for (const QString& name : names) {
            QVERIFY2(!programmePage.contains(name), qPrintable(name));
            QCOMPARE(text.contains(name), withNames);
            // CHO, left out, has no row in the CSV.
            QCOMPARE(csv.contains(name), withNames && name != QLatin1String("CHO"));
        }
        // Without names the ID numbers stand in the client lines.
        QCOMPARE(text.contains(QStringLiteral("1.03    401-00-0007")), !withNames);
        // Always true with names; without them the ID must appear.
        QVERIFY(text.contains(QStringLiteral("401-00-0007")) || withNames);
        // A control character in a name is a blank in the text and the CSV.
        QVERIFY(!text.contains(QChar(0x1b)) && !csv.contains(QChar(0x1b)));
        // The rest of that name stays after the control character is replaced.
        QCOMPARE(text.contains(QStringLiteral("FORD, SAM [2J")), withNames);
    }
    QVERIFY(QString::fromUtf8(OutcomeSummaryText(o, true))
                .contains(QStringLiteral("1.03    CHO, MINA")));
}

// The program's link takes the ID number as stored, all 11 characters;
// --pretest-id same takes it without the blanks around it.
void TestProgramOutcomes::linkedByOwnIdNumber()
{
    Programme p;
    QVERIFY(p.populated && p.opened);
    // HOLT's posttest goes on the third disk with an ID padded by two blanks to 11 characters. The
    // pretest inserted below has the bare ID.
    ClientRecord padded = OutcomeFixture::Client("HOLT, ED", "402-00-0001", "1", "1", "2", 31);
    padded.SSN = QStringLiteral("  402-00-01");
    p.folder.makeDisk(OutcomeFixture::kDisks[2], "posttest", {padded});
    QVERIFY(
        p.state->ClientDB.insert(OutcomeFixture::Client("HOLT, ED", "402-00-01", "1", "1", "1", 32))
            .ok());
    // The pretest raw scores of pair 1.2 from the first run; the second run must give the same.
    QVector<int> brandt;
    // By default the padded ID matches no stored ID, so HOLT is a second left-out client. With
    // same, the trimmed ID links him as pair 3.1.
    for (const bool same : {false, true}) {
        ProgramOutcomes o;
        QVERIFY(p.compute(&o, same).ok());
        const OutcomePair* holt = pairOf(o, QStringLiteral("3.1"));
        QCOMPARE(holt != nullptr, same);
        QCOMPARE(o.leftOut.size(), same ? 1 : 2);
        // The first of the two rows with BRANDT's ID either way.
        QVector<int> raw;
        for (const OutcomeScale& s : pairOf(o, QStringLiteral("1.2"))->scales)
            raw << s.preRaw;
        QVERIFY(brandt.isEmpty() || raw == brandt);
        brandt = raw;
    }
    // The second scale's pretest raw score is expected to be 35.
    QCOMPARE(brandt.value(1), 35);
}

void TestProgramOutcomes::refusals_data()
{
    // setup is read by refusals: a keyword, or "table " followed by the text to write as
    // CVNREL.TXT.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("detail");

    QTest::newRow("no table file") << "remove CVNREL.TXT" << 53 << "CVNREL.TXT";
    QTest::newRow("table ends early") << "table 2, 0.5\n10, .875\n"
                                      << 62 << "line 3: scale 2: expected the standard deviation";
    QTest::newRow("not a number") << "table x\n2, 0.5\n10, abc\n"
                                  << 13
                                  << "line 3: scale 2: expected the reliability, found \"abc\"";
    QTest::newRow("reliability of 1")
        << "table x\n2, 1\n"
        << 9 << "scale 1: expected the reliability, found 1, outside 0 to 0.99";
    QTest::newRow("no spread") << "table x\n0, 0.5\n" << 9 << "outside 0.01 to 1000";
    QTest::newRow("pretest disk") << "pretest disk" << 321 << "is not a posttest disk";
    QTest::newRow("no such disk") << "no disk" << 76 << "no data disk at";
    QTest::newRow("no client database") << "close database" << 3024 << "client database";
}

void TestProgramOutcomes::refusals()
{
    QFETCH(QString, setup);
    QFETCH(int, number);
    QFETCH(QString, detail);

    Programme p;
    QVERIFY(p.populated && p.opened);
    const QString table = p.folder.file(QStringLiteral("CVNREL.TXT"));
    // Exactly one change is made to the working fixture for each row, so the refusal comes from
    // that change alone.
    if (setup == QLatin1String("remove CVNREL.TXT"))
        QFile::remove(table);
    else if (setup.startsWith(QLatin1String("table ")))
        TestFolder::writeFile(table, setup.mid(6).toUtf8());
    else if (setup == QLatin1String("pretest disk"))
        p.folder.makeDisk(OutcomeFixture::kDisks[1], "pretest");
    else if (setup == QLatin1String("no disk"))
        QDir(p.folder.file(OutcomeFixture::kDisks[2])).removeRecursively();
    else if (setup == QLatin1String("close database"))
        p.state->ClientDB.close();

    ProgramOutcomes o;
    // -1 marks the field as untouched. It must still be -1 afterwards, so a refused run leaves at
    // least this field as it was.
    o.posttests = -1;
    const Status status = p.compute(&o);
    QCOMPARE(status.number, number);
    QVERIFY2(status.detail.contains(detail), qPrintable(status.detail));
    QCOMPARE(o.posttests, -1);
}

void TestProgramOutcomes::siteReliabilityAsComputedIndependently()
{
    // Without python3 the test is skipped, not failed.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    TestFolder folder;
    ReportFixture::CopyTexts(folder.path());
    QStringList answers;
    QVERIFY(FillSiteDatabase(folder, 150, &answers));
    const QString rowsFile = folder.file(QStringLiteral("answers.txt"));
    // One line of answers per row, in Latin-1, as the script reads them.
    TestFolder::writeFile(rowsFile, answers.join(QLatin1Char('\n')).toLatin1());

    QProcess process;
    // The script gets two arguments, the answers file and CVNB.TXT from the copied texts, and
    // prints one "SD alpha" line each for Alcohol, scale 6 and scale 7.
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(kAlphaScript), rowsFile,
                           folder.file(QStringLiteral("CVNB.TXT"))});
    // Waits up to 60 seconds. A nonzero exit shows the script's stderr.
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    const QStringList expected = QString::fromLatin1(process.readAllStandardOutput())
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(expected.size(), 3);

    ScriptedPrompter prompter;
    Clock clock;
    RunState state(folder.path(), Services{&prompter, &clock});
    QVERIFY(state.ClientDB.open(folder.file(QStringLiteral("CVNClnt.mdb"))).ok());
    QVERIFY(LoadScoringTables(folder.path(), &state.Tables).ok());
    ReliabilityTable table;
    int rows = 0;
    const Status status = EstimateSiteReliability(state, &table, &rows);
    QVERIFY2(status.ok(), qPrintable(status.detail));
    QCOMPARE(rows, 150);
    // Scales 2, 6 and 7 in the order the script prints them. The script's Alcohol is scale 2.
    const int scales[] = {2, 6, 7};
    for (int k = 0; k < 3; ++k) {
        const QStringList sdAlpha = expected[k].split(QLatin1Char(' '));
        const int s = scales[k];
        // Both computations must agree to 1e-9, so the table's SD and alpha use the same formulas
        // as the script.
        QVERIFY2(std::abs(table.SD[s] - sdAlpha[0].toDouble()) < 1e-9,
                 qPrintable(QStringLiteral("scale %1 SD %2").arg(s).arg(table.SD[s])));
        QVERIFY2(std::abs(table.Alpha[s] - sdAlpha[1].toDouble()) < 1e-9,
                 qPrintable(QStringLiteral("scale %1 alpha %2").arg(s).arg(table.Alpha[s])));
    }
}

void TestProgramOutcomes::fewerThanHundredPretestsRefused()
{
    // 99 and 100 sit on either side of the lowest row count the site estimate accepts.
    for (const int rows : {99, 100}) {
        TestFolder folder;
        QVERIFY(OutcomeFixture::Populate(folder));
        // Removed first, because FillSiteDatabase's copy does not overwrite.
        QFile::remove(folder.file(QStringLiteral("CVNClnt.mdb")));
        QVERIFY(FillSiteDatabase(folder, rows));
        ScriptedPrompter prompter;
        Clock clock;
        RunState state(folder.path(), Services{&prompter, &clock});
        QVERIFY(state.ClientDB.open(folder.file(QStringLiteral("CVNClnt.mdb"))).ok());
        OutcomeRequest request;
        for (const QString& disk : OutcomeFixture::kDisks)
            request.disks << folder.file(disk);
        request.siteReliability = true;
        ProgramOutcomes o;
        const Status status = ComputeProgramOutcomes(state, request, &o);
        if (rows < 100) {
            // Too few rows are refused with SubscriptOutOfRange. The detail gives the count and
            // the minimum.
            QCOMPARE(status.number, int(ErrorNumber::SubscriptOutOfRange));
            QVERIFY2(status.detail.contains(QStringLiteral("holds 99 pretest rows")) &&
                         status.detail.contains(QStringLiteral("at least 100")),
                     qPrintable(status.detail));
            continue;
        }
        QVERIFY2(status.ok(), qPrintable(status.detail));
        QCOMPARE(o.reliabilityN, 100);
        QVERIFY(o.siteReliability);
        QVERIFY(o.reliabilitySource.contains(QStringLiteral("N = 100")));
        // The site's rows hold none of the programme's IDs.
        QCOMPARE(o.pairs.size(), 0);
        QCOMPARE(o.leftOut.size(), 7);
    }
}

// Each row a programme that once showed a change that did not happen, or
// printed it wrongly.
void TestProgramOutcomes::faultsOfSmallProgrammes_data()
{
    // fault is a keyword, or for the last two rows the number of clients as text.
    QTest::addColumn<QString>("fault");
    QTest::newRow("4 blanks on one scale, 5 on another") << "blanks";
    QTest::newRow("faking good at the posttest") << "faking good";
    QTest::newRow("N of 100") << "100";
    QTest::newRow("N of 1,000") << "1000";
}

void TestProgramOutcomes::faultsOfSmallProgrammes()
{
    QFETCH(QString, fault);
    using OutcomeFixture::Client;
    QVector<ClientRecord> pretests;
    QVector<ClientRecord> posttests;
    // Two clients alike, whose posttests are their pretests retaken, so any change shown comes
    // from the edit below.
    if (fault == QLatin1String("blanks") || fault == QLatin1String("faking good")) {
        pretests = {Client("WHOLE, ANN", "600-00-0001", "1", "1", "1", 11),
                    Client("BLANKS, BO", "600-00-0002", "1", "1", "1", 11)};
        posttests = {Retaken(pretests[0]), Retaken(pretests[1])};
    } else {
        // 100 or 1,000 clients. The ID is "7" and n padded to ten digits, e.g. n = 5 gives
        // "70000000005", eleven characters.
        for (int n = 1; n <= fault.toInt(); ++n)
            pretests << Client("SAME, AGAIN",
                               qPrintable(QStringLiteral("7%1").arg(n, 10, 10, QLatin1Char('0'))),
                               "1", "1", "1", 11);
        for (const ClientRecord& pretest : pretests)
            posttests << Retaken(pretest);
    }
    // The scoring tables are loaded separately here, only to choose items to blank.
    TestFolder tables;
    ReportFixture::CopyTexts(tables.path());
    ScoringTables t;
    QVERIFY(LoadScoringTables(tables.path(), &t).ok());
    if (fault == QLatin1String("blanks")) {
        // Items of Alcohol (4) and of Drugs (5) that no other scale and no
        // recency measure holds.
        const auto only = [&t](int scale, int count) {
            // The first count items of the scale that belong to no recency list and to no other
            // scale from 1 to 5. Repeats are skipped, and fewer are returned if fewer exist.
            QVector<int> items;
            for (int item : t.ScaleItems[scale]) {
                bool elsewhere = t.AlcoholRecencyItems.contains(item) ||
                                 t.DrugRecencyItems.contains(item) ||
                                 t.DangerRecencyItems.contains(item);
                for (int other = 1; other <= 5; ++other)
                    elsewhere = elsewhere || (other != scale && t.ScaleItems[other].contains(item));
                if (!elsewhere && !items.contains(item) && items.size() < count)
                    items << item;
            }
            return items;
        };
        QString answers = posttests[1].Answers.str();
        // Four Alcohol items and five Drugs items, answered '0', in the second client's posttest
        // only.
        for (int item : only(2, 4) + only(3, 5))
            answers[item - 1] = QLatin1Char('0');
        posttests[1].Answers = answers;
    } else if (fault == QLatin1String("faking good")) {
        // Truthfulness 27 at the posttest, 12 above the pretest's 15: the
        // limit makes it 18, a valid profile, unless scored alone.
        posttests[1].Answers = QString::fromLatin1(kInvalidProfile.answers);
    }

    // The posttests fit on one disk here, except in the 1,000-client row.
    SmallProgramme p(pretests, posttests);
    QVERIFY(p.populated);
    // The shipped CVNREL.TXT, whose values are samples.
    if (fault == QLatin1String("faking good"))
        TestFolder::writeFile(p.folder.file(QStringLiteral("CVNREL.TXT")),
                              TestFolder::readFile(tables.file(QStringLiteral("CVNREL.TXT"))));
    // The round table stays in place unless the shipped one was written over it above.
    ProgramOutcomes o;
    const Status status = p.compute(&o);
    QVERIFY2(status.ok(), qPrintable(status.detail));
    const QString text = QString::fromUtf8(OutcomeSummaryText(o, true));
    // mid(3) drops the byte order mark before the rows are split.
    const QString csv = QString::fromUtf8(OutcomeCsv(o, true).mid(3));
    const QStringList rows = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // rows.value(0) gives an empty header if the CSV is empty, instead of failing.
    const QStringList header = rows.value(0).split(QLatin1Char(','));

    if (fault == QLatin1String("blanks")) {
        // Pair 1 is BLANKS, BO, the second client.
        const OutcomePair& blanks = o.pairs[1];
        QVERIFY(!o.pairs[0].invalid && !blanks.invalid);
        // scales[1] and scales[2] are scales 2 and 3, Alcohol and Drugs. Both are left unscored,
        // and scales 4 to 7 are still scored.
        QVERIFY(blanks.scales[1].notScored && blanks.scales[2].notScored);
        for (int s = 4; s <= 7; ++s)
            QVERIFY(!blanks.scales[s - 1].notScored);
        // N one lower on the two scales; nothing else changed at all.
        const QList<QStringList> alcohol = OutcomeFixture::FiguresLines(text, "Alcohol", false);
        const QList<QStringList> distress = OutcomeFixture::FiguresLines(text, "Distress", false);
        // BLANKS drops out of those two tables only, so N is 1 there and 2 for Distress.
        QCOMPARE(alcohol.value(0).value(0), QStringLiteral("1"));
        QCOMPARE(OutcomeFixture::FiguresLines(text, "Drugs", false).value(0).value(0),
                 QStringLiteral("1"));
        QCOMPARE(distress.value(0).value(0), QStringLiteral("2"));
        // The answers are otherwise the same, so no table may show a change.
        for (const OutcomeFigures& f : o.scales + o.recency)
            QVERIFY2(f.improved == 0 && f.deteriorated == 0 && f.meanChange == 0,
                     qPrintable(f.title));
        // The client line: n/s under AL and DG, 0.0 elsewhere.
        const QRegularExpression line(QStringLiteral("\r\n       1.02    BLANKS, BO +([^\r]*)"));
        QCOMPARE(line.match(text).captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts),
                 (QStringList{"n/s", "n/s", "0.0", "0.0", "0.0", "0.0"}));
        // The CSV: no RC and no class for either scale.
        const QStringList fields = OutcomeFixture::CsvFields(rows.value(2));
        // value()'s default of "?" tells a missing column, where indexOf gives -1, from an empty
        // field. These columns must exist and be empty.
        for (const char* column : {"AL_rc", "AL_class", "DG_rc", "DG_class"})
            QCOMPARE(fields.value(header.indexOf(QLatin1String(column)), QStringLiteral("?")),
                     QString());
        QCOMPARE(fields.value(header.indexOf(QStringLiteral("DI_class"))), QStringLiteral("0"));
    } else if (fault == QLatin1String("faking good")) {
        // The pair is invalid only through the posttest Truthfulness scored alone. The flags hold
        // that bit and no other.
        const OutcomePair& faking = o.pairs[1];
        QVERIFY(faking.scales[0].postPercentile < InvalidTruthPercentile);
        QVERIFY(faking.postTruthAlone >= InvalidTruthPercentile);
        QVERIFY(faking.invalid);
        QCOMPARE(faking.invalidFlags, int(InvalidPosttestAlone));
        QCOMPARE(o.invalidPairs, 1);
        QCOMPARE(o.invalidPosttest, 1);
        QCOMPARE(o.invalidPosttestAlone, 1);
        // One valid pair remains, so every table has N 1 and no interval.
        for (const OutcomeFigures& f : o.scales + o.recency) {
            QCOMPARE(f.n, 1);
            QVERIFY(!f.hasInterval);
        }
        QVERIFY(text.contains(QStringLiteral("too few clients for an interval")));
        // Every page says the SD and r are samples.
        for (const QString& page : text.split(QLatin1Char('\f')))
            QVERIFY2(page.contains(QStringLiteral("SAMPLE VALUES")), qPrintable(page));
        // The client line gives the Truthfulness percentile scored alone.
        QVERIFY2(text.contains(QStringLiteral("1.02    BLANKS, BO           invalid: posttest "
                                              "alone Truthfulness %1")
                                   .arg(faking.postTruthAlone)),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("at the posttest only: 1")));
        // Row 2 is the second pair, marked not valid.
        QCOMPARE(
            OutcomeFixture::CsvFields(rows.value(2)).value(header.indexOf(QStringLiteral("valid"))),
            QStringLiteral("0"));
    } else {
        // Every table's N stands apart from the name, however wide.
        for (const OutcomeFigures& f : o.scales + o.recency) {
            // The table kind comes from the measure, so recency tables are looked for as recency.
            const QList<QStringList> lines = OutcomeFixture::FiguresLines(
                text, f.title, f.measure >= ReliabilityTable::FirstRecency);
            QCOMPARE(lines.size(), 3);
            // Each of the three lines starts with N, printed without a thousands separator, so it
            // equals the row's own text, "100" or "1000".
            for (const QStringList& words : lines)
                QCOMPARE(words.value(0), fault);
        }
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }
}

// Truthfulness is a validity scale: its change is only ever the limit's
// +1, +3 or +5, so it is in no count of improvement, no chart and no class.
// Every measure's chart faces its own way.
void TestProgramOutcomes::truthfulnessIsNoOutcome()
{
    Programme p;
    ProgramOutcomes o;
    QVERIFY(p.populated && p.opened && p.compute(&o).ok());
    // Six scales, with Truthfulness not among them.
    QCOMPARE(o.scales.size(), 6);
    for (const OutcomeFigures& f : o.scales)
        QVERIFY(f.title != QLatin1String("Truthfulness"));
    const QString text = QString::fromUtf8(OutcomeSummaryText(o, true));
    const QString firstPage = text.section(QLatin1Char('\f'), 0, 0);
    QVERIFY(!firstPage.contains(QStringLiteral("Truthfulness")));
    // The programme page still carries the "NO RELIABLE CHANGE" text.
    QVERIFY(firstPage.contains(QStringLiteral("NO RELIABLE CHANGE")));
    const QString header =
        QString::fromUtf8(OutcomeCsv(o, true)).section(QStringLiteral("\r\n"), 0, 0);
    // Truthfulness keeps its raw and percentile columns, but has no RC and no class.
    QVERIFY(header.contains(QStringLiteral("TR_pre_raw")));
    QVERIFY(!header.contains(QStringLiteral("TR_class")) &&
            !header.contains(QStringLiteral("TR_rc")));

    const QVector<OutcomeChart> charts = OutcomeCharts(o);
    QStringList titles;
    for (const OutcomeChart& chart : charts) {
        titles << chart.title;
        // Fewer problems: a lower score, except on scales 6 and 7.
        const bool higherIsBetter = chart.title == QLatin1String("Self-Esteem") ||
                                    chart.title == QLatin1String("Self-Control");
        // Only Self-Esteem and Self-Control chart higher scores as better.
        QVERIFY2(chart.lowerIsBetter == !higherIsBetter, qPrintable(chart.title));
        // Every mark on the improving side is counted improved, and the
        // other way round.
        for (const OutcomeChartPoint& point : chart.points) {
            // better is positive on the improving side. For example, lowerIsBetter with pre 20 and
            // post 14 gives 6.
            const int better =
                chart.lowerIsBetter ? point.pre - point.post : point.post - point.pre;
            // A class of 0 passes. Otherwise the sign of the class must match the side of the
            // change.
            QVERIFY2(point.classification == 0 || (point.classification > 0) == (better > 0),
                     qPrintable(chart.title));
        }
    }
    // Nine charts in a fixed order: six scales, then three recency measures.
    QCOMPARE(titles, (QStringList{"Alcohol", "Drugs", "Distress", "Resistance", "Self-Esteem",
                                  "Self-Control", "Alcohol recency", "Drugs recency",
                                  "Dangerousness recency"}));
}

// A few invalid rows (a 99 marker in every scale) moved the site's SD and
// changed other clients' classes: they are not counted.
void TestProgramOutcomes::siteEstimateFromValidRowsOnly()
{
    // Two runs: the site rows alone, then the same rows with four invalid pretests added.
    ReliabilityTable tables[2];
    for (int k = 0; k < 2; ++k) {
        TestFolder folder;
        ReportFixture::CopyTexts(folder.path());
        QVERIFY(FillSiteDatabase(folder, 120));
        if (k == 1) {
            ClientDatabase db;
            QVERIFY(db.open(folder.file(QStringLiteral("CVNClnt.mdb"))).ok());
            for (int n = 1; n <= 4; ++n) {
                ClientRecord invalid = OutcomeFixture::InvalidPretest();
                // Distinct IDs for the four invalid rows: 599-00-0001 to 599-00-0004.
                invalid.SSN = QStringLiteral("599-00-000%1").arg(n);
                QVERIFY(db.insert(invalid).ok());
            }
        }
        ScriptedPrompter prompter;
        Clock clock;
        RunState state(folder.path(), Services{&prompter, &clock});
        QVERIFY(state.ClientDB.open(folder.file(QStringLiteral("CVNClnt.mdb"))).ok());
        QVERIFY(LoadScoringTables(folder.path(), &state.Tables).ok());
        int rows = 0;
        QVERIFY(EstimateSiteReliability(state, &tables[k], &rows).ok());
        // rows counts every row read, 124 in the second run, while the table's Rows counts only
        // those used.
        QCOMPARE(rows, 120 + 4 * k);
    }
    // Measures are indexed from 1. Each SD and alpha must be unchanged by the added rows.
    for (int m = 1; m <= ReliabilityTable::Measures; ++m) {
        QVERIFY2(std::abs(tables[1].SD[m] - tables[0].SD[m]) < 1e-9,
                 qPrintable(QString::number(m)));
        QVERIFY2(std::abs(tables[1].Alpha[m] - tables[0].Alpha[m]) < 1e-9,
                 qPrintable(QString::number(m)));
        QCOMPARE(tables[1].Rows[m], 120);
    }
}

// Scale 7's numerator answers rising with its denominator's: a negative
// alpha, which CVNREL.TXT would refuse. The site's estimate refuses it too,
// by name, and the scale is in no figure, never worked out with it.
void TestProgramOutcomes::siteEstimateOutOfRangeRefusedByName()
{
    TestFolder folder;
    ReportFixture::CopyTexts(folder.path());
    // The round table is present, but site reliability is asked for below, so its values are not
    // used.
    TestFolder::writeFile(folder.file(QStringLiteral("CVNREL.TXT")), OutcomeFixture::kRoundTable);
    QVector<ClientRecord> rows;
    // Gives 120 site rows, with written kept so the first three can be retaken.
    QVERIFY(FillSiteDatabase(
        folder, 120, nullptr,
        [](int n, QString* answers) {
            // One denominator item apart, every item of scale 7 answered
            // alike: its numerator's and denominator's sides pull apart.
            const int v = 1 + n % 4;
            // v follows n modulo 4 and u follows n / 4, so item 108 varies apart from the other
            // items of scale 7. For example, n = 5 gives v = 2 and u = 2, and n = 6 gives v = 3
            // and u = 2.
            const int u = 1 + (n / 4) % 4;
            for (int item = 106; item <= 134; ++item)
                (*answers)[item - 1] = QChar(u'0' + (item == 108 ? u : v));
        },
        &rows));
    // The first three site rows, retaken, on one posttest disk named "post".
    QVector<ClientRecord> posttests;
    for (int n = 0; n < 3; ++n)
        posttests << Retaken(rows[n]);
    folder.makeDisk(QStringLiteral("post"), "posttest", posttests);

    ScriptedPrompter prompter;
    Clock clock;
    RunState state(folder.path(), Services{&prompter, &clock});
    QVERIFY(state.ClientDB.open(folder.file(QStringLiteral("CVNClnt.mdb"))).ok());
    OutcomeRequest request;
    request.disks = {folder.file(QStringLiteral("post"))};
    request.siteReliability = true;
    ProgramOutcomes o;
    const Status status = ComputeProgramOutcomes(state, request, &o);
    // The run as a whole succeeds. Only Self-Control is refused.
    QVERIFY2(status.ok(), qPrintable(status.detail));
    // The sixth scale table is measure 7, Self-Control.
    const OutcomeFigures& selfControl = o.scales[5];
    QCOMPARE(selfControl.measure, 7);
    QVERIFY2(selfControl.refused.contains(QStringLiteral("below 0")),
             qPrintable(selfControl.refused));
    // A refused scale counts no client.
    QCOMPARE(selfControl.n, 0);
    QCOMPARE(selfControl.improved + selfControl.unchanged + selfControl.deteriorated, 0);

    const QString text = QString::fromUtf8(OutcomeSummaryText(o, true));
    QVERIFY(text.contains(
        QRegularExpression(QStringLiteral("\r\n       Self-Control +left out: SD and r refused"))));
    // The summary quotes the first three words of the refusal after the scale's name.
    QVERIFY2(text.contains(QStringLiteral("Self-Control: ") +
                           selfControl.refused.section(QLatin1Char(' '), 0, 2)),
             qPrintable(text));
    for (const OutcomeChart& chart : OutcomeCharts(o))
        QVERIFY(chart.title != QLatin1String("Self-Control"));
    const QStringList csv = QString::fromUtf8(OutcomeCsv(o, true).mid(3))
                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList header = csv[0].split(QLatin1Char(','));
    // Every data row has SC_rc and SC_class as columns with empty fields. The "?" default catches
    // a missing column.
    for (qsizetype k = 1; k < csv.size(); ++k) {
        const QStringList fields = OutcomeFixture::CsvFields(csv[k]);
        QCOMPARE(fields.value(header.indexOf(QStringLiteral("SC_rc")), QStringLiteral("?")),
                 QString());
        QCOMPARE(fields.value(header.indexOf(QStringLiteral("SC_class")), QStringLiteral("?")),
                 QString());
    }
}

// Runs the slots without a GUI application. The class is declared in this .cpp, so its moc output
// is included after it.
QTEST_GUILESS_MAIN(TestProgramOutcomes)
#include "test_programoutcomes.moc"
