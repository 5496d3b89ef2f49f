#include "../scoring/ReportFixture.h"
#include "CsvText.h"
#include "clients/ClientMaintenance.h"
#include "clients/ClientStore.h"
#include "clients/TestJournal.h"
#include "core/TextCodec.h"

#include <QProcess>
#include <QtTest>

#include <unistd.h>

namespace {

QVector<ClientDatabase::ListRow> listRows(int count)
{
    QVector<ClientDatabase::ListRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({i, QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0')),
                     QStringLiteral("Client %1").arg(i)});
    return rows;
}
} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT

private slots:
    void printedListPages_data();
    void printedListPages();
    void printedListColumns();
    void deleteRemovesOnlyFirstOfDuplicates();
    void scrambleOnceOnly();
    void scrambleReachesThePairFile_data();
    void scrambleReachesThePairFile();
    void scrambleReachesTheJournal();
    void scrambleLeavesNoNameOnTheDisk();
    void scrambleStopsAtUnwritableDisk();
    void csvRoundTrip_data();
    void csvRoundTrip();
};

void TestMaintenance::printedListPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("headingAt"); // line index of each page heading
    QTest::addColumn<int>("lastPage");

    QTest::newRow("empty") << 0 << 3 << QList<int>{0} << 1;
    QTest::newRow("52") << 52 << 55 << QList<int>{0} << 1;
    // A full page is followed by the next heading even with nothing after it.
    QTest::newRow("53") << 53 << 59 << QList<int>{0, 56} << 2;
    QTest::newRow("54") << 54 << 60 << QList<int>{0, 56} << 2;
    QTest::newRow("106") << 106 << 115 << QList<int>{0, 56, 112} << 3;
}

void TestMaintenance::printedListPages()
{
    QFETCH(int, rows);
    QFETCH(int, lines);
    QFETCH(QList<int>, headingAt);
    QFETCH(int, lastPage);

    const QStringList printed = ClientListLines(listRows(rows), QStringLiteral("03/07/2026"));
    QCOMPARE(printed.size(), lines);
    QList<int> headings;
    for (int i = 0; i < printed.size(); ++i) {
        if (printed[i].contains(QLatin1String("Corvane Client Database")))
            headings << i;
    }
    QCOMPARE(headings, headingAt);
    QCOMPARE(printed[headings.last()],
             QString(18, QLatin1Char(' ')) +
                 QStringLiteral("Corvane Client Database, 03/07/2026, Page %1 ").arg(lastPage));
    if (rows > 0)
        QVERIFY(printed.last().contains(QStringLiteral("Client %1").arg(rows)) ||
                rows % ClientListPageLines == 0);
}

void TestMaintenance::printedListColumns()
{
    QVector<ClientDatabase::ListRow> rows = listRows(1);
    rows[0].ssn = QStringLiteral("123-45-6789");
    rows[0].name = QStringLiteral("Ana María Núñez");
    const QStringList printed = ClientListLines(rows, QStringLiteral("01/02/2026"));
    QCOMPARE(printed[1], QString(21, QLatin1Char(' ')) + QStringLiteral(" #   Client Name") +
                             QString(19, QLatin1Char(' ')) + QStringLiteral("ID Number"));
    QCOMPARE(printed[3], QString(21, QLatin1Char(' ')) + QStringLiteral(" 1   ") +
                             QStringLiteral("Ana María Núñez").leftJustified(25) +
                             QString(5, QLatin1Char(' ')) + QStringLiteral("123-45-6789"));

    // A number too wide for its column keeps one blank before the name
    // rather than running into it.
    const QString wide = ClientListLines(listRows(1234), QStringLiteral("01/02/2026"))
                             .filter(QStringLiteral("Client 1234"))
                             .first();
    QVERIFY2(wide.contains(QStringLiteral(" 1234  Client 1234")), qPrintable(wide));
}

void TestMaintenance::deleteRemovesOnlyFirstOfDuplicates()
{
    ReportFixture fx("pretest", {});
    QVERIFY(fx.state->ClientDB.isOpen());
    const QList<ClientRecord> rows{TestFolder::sampleRecord(QStringLiteral("First"), "111"),
                                   TestFolder::sampleRecord(QStringLiteral("Twin A"), "222"),
                                   TestFolder::sampleRecord(QStringLiteral("Other"), "333"),
                                   TestFolder::sampleRecord(QStringLiteral("Twin B"), "222")};
    for (const ClientRecord& row : rows)
        QVERIFY(fx.state->ClientDB.insert(row).ok());

    bool found = false;
    QVERIFY(DeletePretestClient(*fx.state, QStringLiteral("222"), &found).ok());
    QVERIFY(found);
    QCOMPARE(fx.state->PretestCount, 3);
    QVector<ClientRecord> left;
    QVERIFY(fx.state->ClientDB.readAll(&left).ok());
    QStringList names;
    for (const ClientRecord& row : left)
        names << row.Name.trimmed();
    QCOMPARE(names, (QStringList{"First", "Other", "Twin B"}));

    QVERIFY(DeletePretestClient(*fx.state, QStringLiteral("999"), &found).ok());
    QVERIFY(!found);
    QCOMPARE(fx.state->PretestCount, 3);
}

void TestMaintenance::scrambleOnceOnly()
{
    ClientRecord gone = TestFolder::sampleRecord(QStringLiteral("Already Gone"), "3");
    gone.NameDeleted = QStringLiteral("1");
    ReportFixture fx("pretest", {TestFolder::sampleRecord(QStringLiteral("Maria de la Cruz"), "1"),
                                 TestFolder::sampleRecord(QStringLiteral("Jo Bo"), "2"), gone});
    QVERIFY(fx.loaded);
    QCOMPARE(fx.state->ClientCount, 3);
    fx.state->EditingClient = true;

    int scrambled = 0;
    QVERIFY(ScrambleClientNames(*fx.state, &scrambled).ok());
    QCOMPARE(scrambled, 2);
    QVERIFY(!fx.state->EditingClient);
    const QString name = fx.state->Clients[1].Name.str();
    QVERIFY(!name.startsWith(QLatin1String("Maria")));
    QCOMPARE(name.size(), 25);
    for (int i : {5, 8, 11}) // the word breaks of "Maria de la Cruz" stay
        QCOMPARE(name[i], QLatin1Char(' '));
    QCOMPARE(fx.state->Clients[3].Name.trimmed(), QStringLiteral("Already Gone"));
    QCOMPARE(fx.state->ClientDB.rowCount(), 0); // the pretest database is left alone

    const QByteArray once = TestFolder::readFile(fx.state->ClientFile);
    QVERIFY(once.contains(fx.state->Clients[1].toBytes()));
    QVERIFY(ScrambleClientNames(*fx.state, &scrambled).ok());
    QCOMPARE(scrambled, 0);
    QCOMPARE(TestFolder::readFile(fx.state->ClientFile), once);
}

// The pair file names the clients too, and others (a posttest's pretest as
// the pretest database has it): every name there goes, and nothing else in
// it changes. A record is matched to its client by ID and takes that
// client's scrambled name; one of no client here gets a name of its own. A
// partial record at the end (a write cut short) keeps no name either.
void TestMaintenance::scrambleReachesThePairFile_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("whole records") << QByteArray();
    QTest::newRow("ending in a partial record") << QByteArray("Peña Luz, cut short");
}

void TestMaintenance::scrambleReachesThePairFile()
{
    QFETCH(QByteArray, tail);
    ReportFixture fx("pretest", {TestFolder::sampleRecord(QStringLiteral("Müller Anna"), "1"),
                                 TestFolder::sampleRecord(QStringLiteral("Jo Bo"), "2")});
    QVERIFY(fx.loaded);
    const auto pair = [](const QString& name, const char* id, char answers) {
        PairRecord record;
        record.Name = name;
        record.SSN = QString::fromLatin1(id);
        record.FirstAnswers = QString(148, QLatin1Char(answers));
        record.SecondAnswers = QString(148, QLatin1Char(answers));
        return record.toBytes();
    };
    // Jo Bo's pair, a pair of a client on no disk, Müller's (under the name
    // the pretest database had), a pretest's blank pair, and last another
    // person on no disk.
    const QByteArray before =
        pair(QStringLiteral("Jo Bo"), "2", '1') + pair(QStringLiteral("Other Person"), "9", '2') +
        pair(QStringLiteral("Mueller Anna"), "1", '3') + pair(QString(), "5", '4') +
        pair(QStringLiteral("Final Person"), "8", '5') + tail;
    TestFolder::writeFile(fx.state->PairFile, before);

    int scrambled = 0;
    QVERIFY(ScrambleClientNames(*fx.state, &scrambled).ok());
    QCOMPARE(scrambled, 2);
    const QByteArray after = TestFolder::readFile(fx.state->PairFile);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.mid(0, 25), fx.state->Clients[2].toBytes().left(25));
    QCOMPARE(after.mid(2 * PairRecord::Size, 25), fx.state->Clients[1].toBytes().left(25));
    for (int i : {1, 4}) {
        const QByteArray other = after.mid(i * PairRecord::Size, 25);
        QVERIFY2(!other.contains("Person") && other.size() == 25 && other.at(5) == ' ',
                 other.constData());
    }
    QCOMPARE(after.mid(3 * PairRecord::Size, 25), QByteArray(25, ' '));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(after.mid(i * PairRecord::Size + 25, PairRecord::Size - 25),
                 before.mid(i * PairRecord::Size + 25, PairRecord::Size - 25));
    // The partial record's name bytes are blanks; what follows them stays.
    QCOMPARE(after.mid(5 * PairRecord::Size),
             QByteArray(qMin(25, int(tail.size())), ' ') + tail.mid(25));
    // No letter of a name is left: the ü neither.
    for (const QByteArray& file : {after, TestFolder::readFile(fx.state->ClientFile)}) {
        QVERIFY(!file.contains(Cp1252::encode(QStringLiteral("ü"))));
        QVERIFY(!file.contains("Anna") && !file.contains("Jo Bo") && !file.contains("Person") &&
                !file.contains("Luz"));
    }

    // A second run leaves this disk's clients' names, and the blanks, as
    // they are.
    QVERIFY(ScrambleClientNames(*fx.state, &scrambled).ok());
    const QByteArray again = TestFolder::readFile(fx.state->PairFile);
    QCOMPARE(again.left(PairRecord::Size), after.left(PairRecord::Size));
    QCOMPARE(again.mid(2 * PairRecord::Size, 2 * PairRecord::Size),
             after.mid(2 * PairRecord::Size, 2 * PairRecord::Size));
    QCOMPARE(again.mid(5 * PairRecord::Size), after.mid(5 * PairRecord::Size));
}

// A test cut short names its client in the journal until it is taken up:
// the name goes there too, the answers stay for the test to go on.
void TestMaintenance::scrambleReachesTheJournal()
{
    ReportFixture fx("pretest", {TestFolder::sampleRecord(QStringLiteral("Jo Bo"), "1")});
    QVERIFY(fx.loaded);
    JournalContent cut;
    cut.clientFileName = QFileInfo(fx.state->ClientFile).fileName();
    cut.language = QStringLiteral("Spanish");
    cut.record = TestFolder::sampleRecord(QStringLiteral("Peña Luz"), "2");
    cut.AnswerCodes[1] = 3;
    cut.AnswerCodes[2] = 1;
    const QString path = TestJournal::PathFor(fx.state->ClientFile);
    QVERIFY(TestJournal::Begin(path, cut).ok());

    int scrambled = 0;
    QVERIFY(ScrambleClientNames(*fx.state, &scrambled).ok());
    QCOMPARE(scrambled, 1);
    JournalContent after;
    QString problem;
    QCOMPARE(TestJournal::Read(path, &after, &problem), TestJournal::ReadResult::Usable);
    QVERIFY(!after.record.Name.str().startsWith(QStringLiteral("Pe")));
    QCOMPARE(after.record.Name.str().size(), 25);
    QCOMPARE(after.record.NameDeleted.str(), QStringLiteral("1"));
    QCOMPARE(after.record.SSN.str(), cut.record.SSN.str());
    QVERIFY(after.AnswerCodes == cut.AnswerCodes);
    QCOMPARE(after.language, cut.language);

    const QByteArray once = TestFolder::readFile(path);
    QVERIFY(ScrambleClientNames(*fx.state, &scrambled).ok());
    QCOMPARE(TestFolder::readFile(path), once);
}

namespace {

// A small ext2 file system in an image file, mounted on a folder for as long
// as it lives: what a disk keeps in its free blocks can then be read back
// from the image. Mounting needs the rights to; without them the image is
// not used.
struct DiskImage
{
    explicit DiskImage(const QString& image, const QString& mountPoint)
        : image(image), mountPoint(mountPoint)
    {
        QDir().mkpath(mountPoint);
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(4 * 1024 * 1024))
            return;
        file.close();
        mounted =
            QProcess::execute(QStringLiteral("mkfs.ext2"), {"-q", "-F", image}) == 0 &&
            QProcess::execute(QStringLiteral("mount"), {"-o", "loop", image, mountPoint}) == 0;
    }
    ~DiskImage() { unmount(); }
    void unmount()
    {
        if (mounted)
            mounted = QProcess::execute(QStringLiteral("umount"), {mountPoint}) != 0;
    }

    QString image;
    QString mountPoint;
    bool mounted = false;
};

} // namespace

// Delete Names on a disk whose client file holds 53 records (two more than
// can be loaded) and a partial record after them, with the journal of a test
// cut short: no client's name is left on it, in its files nor in the blocks
// the replaced journal leaves free.
void TestMaintenance::scrambleLeavesNoNameOnTheDisk()
{
    ReportFixture fx("pretest", {});
    DiskImage image(fx.file(QStringLiteral("disk.img")), fx.file(QStringLiteral("mounted")));
    const QString disk = fx.folder.makeDisk(
        image.mounted ? QStringLiteral("mounted/disk") : QStringLiteral("plain/disk"), "pretest");
    QByteArray records;
    for (int n = 1; n <= 53; ++n)
        records +=
            TestFolder::sampleRecord(QStringLiteral("Zelda Quintero %1").arg(n), QString::number(n))
                .toBytes();
    const QByteArray tail =
        TestFolder::sampleRecord(QStringLiteral("Zelda Tail"), "54").toBytes().left(100);
    TestFolder::writeFile(disk + QStringLiteral("/CVNPRE.DAT"), records + tail);
    bool valid = false;
    QVERIFY(ValidateDataDisk(*fx.state, disk, &valid).ok() && valid);
    QCOMPARE(fx.state->ClientCount, 51);
    JournalContent cut;
    cut.clientFileName = QStringLiteral("CVNPRE.DAT");
    cut.language = QStringLiteral("English");
    cut.record = TestFolder::sampleRecord(QStringLiteral("Zelda Journal"), "60");
    cut.AnswerCodes[1] = 2;
    const QString journal = TestJournal::PathFor(fx.state->ClientFile);
    QVERIFY(TestJournal::Begin(journal, cut).ok());
    // A second name for the journal as it is now: it shows what becomes of
    // the old journal's bytes once it is replaced.
    const QString oldJournal = disk + QStringLiteral("/old-journal");
    QVERIFY(::link(QFile::encodeName(journal).constData(),
                   QFile::encodeName(oldJournal).constData()) == 0);

    int scrambled = 0;
    QVERIFY(ScrambleClientNames(*fx.state, &scrambled).ok());
    QCOMPARE(scrambled, 53);
    const QByteArray after = TestFolder::readFile(fx.state->ClientFile);
    QCOMPARE(after.size(), records.size() + tail.size());
    for (int n : {52, 53}) {
        const ClientRecord record =
            ClientRecord::fromBytes(after.mid((n - 1) * ClientRecord::Size, ClientRecord::Size));
        QCOMPARE(record.NameDeleted.str(), QStringLiteral("1"));
        QCOMPARE(record.SSN.trimmed(), QString::number(n));
    }
    QCOMPARE(after.mid(records.size()), QByteArray(25, ' ') + tail.mid(25));
    QVERIFY(!after.contains("Zelda") && !after.contains("Quintero"));
    QVERIFY(!TestFolder::readFile(journal).contains("Zelda"));
    const QByteArray old = TestFolder::readFile(oldJournal);
    QVERIFY(!old.isEmpty());
    QCOMPARE(old, QByteArray(old.size(), '\0'));

    // Nothing changes at a second run.
    QVERIFY(ScrambleClientNames(*fx.state, &scrambled).ok());
    QCOMPARE(scrambled, 0);
    QCOMPARE(TestFolder::readFile(fx.state->ClientFile), after);

    if (!image.mounted)
        QSKIP("no loop-mounted disk image here: the free blocks were not read");
    QVERIFY(QFile::remove(oldJournal));
    image.unmount();
    QVERIFY(!image.mounted);
    const QByteArray blocks = TestFolder::readFile(image.image);
    QVERIFY(blocks.size() > 1024 * 1024);
    QVERIFY(!blocks.contains("Zelda"));
    QVERIFY(!blocks.contains("Quintero"));
}

void TestMaintenance::scrambleStopsAtUnwritableDisk()
{
    ReportFixture fx("pretest", {TestFolder::sampleRecord(QStringLiteral("Kept Name"), "1"),
                                 TestFolder::sampleRecord(QStringLiteral("Also Kept"), "2")});
    QVERIFY(fx.loaded);
    // The disk was taken out: its folder is gone.
    fx.state->ClientFile = fx.file(QStringLiteral("gone/CVNPRE.DAT"));
    int scrambled = 0;
    const Status status = ScrambleClientNames(*fx.state, &scrambled);
    QCOMPARE(status.number, int(ErrorNumber::PathNotFound));
    QCOMPARE(scrambled, 0);
    // The table still says what the disk holds.
    QCOMPARE(fx.state->Clients[1].Name.trimmed(), QStringLiteral("Kept Name"));
    QCOMPARE(fx.state->Clients[1].NameDeleted.str(), QStringLiteral("0"));
    QCOMPARE(fx.state->Clients[2].Name.trimmed(), QStringLiteral("Also Kept"));
}

void TestMaintenance::csvRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cell"); // as a spreadsheet reads it
    QTest::newRow("accents") << QStringLiteral("José Ñúñez Çelik")
                             << QStringLiteral("José Ñúñez Çelik");
    QTest::newRow("comma") << QStringLiteral("Smith, John") << QStringLiteral("Smith, John");
    QTest::newRow("quotes") << QStringLiteral("Bob \"Bobby\" Ray")
                            << QStringLiteral("Bob \"Bobby\" Ray");
    QTest::newRow("all") << QStringLiteral("\"Zoë\", Ann-Marie")
                         << QStringLiteral("\"Zoë\", Ann-Marie");
    // What a spreadsheet would run as a formula is made text.
    QTest::newRow("formula") << QStringLiteral("=HYPERLINK(\"http://x.ex\")")
                             << QStringLiteral("'=HYPERLINK(\"http://x.ex\")");
    QTest::newRow("plus") << QStringLiteral("+1 555") << QStringLiteral("'+1 555");
    QTest::newRow("minus") << QStringLiteral("-Ann") << QStringLiteral("'-Ann");
    QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
    // A tab is a control character: it reaches the table as a blank.
    QTest::newRow("tab") << QStringLiteral("\tAnn") << QStringLiteral(" Ann");
    QTest::newRow("inside only") << QStringLiteral("Ann-Marie=1") << QStringLiteral("Ann-Marie=1");
}

void TestMaintenance::csvRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, cell);
    ReportFixture fx("pretest", {});
    ClientRecord row = SampleClient(name, QStringLiteral("12-34"), QStringLiteral("1"), 7);
    QVERIFY(fx.state->ClientDB.insert(row).ok());
    QVERIFY(fx.state->ClientDB.insert(TestFolder::sampleRecord(QStringLiteral("Plain"), "5")).ok());

    const QString path = fx.file(QStringLiteral("export.csv"));
    int rows = 0;
    QVERIFY(ExportClientTable(fx.state->ClientDB, path, &rows).ok());
    QCOMPARE(rows, 2);
    const QByteArray bytes = TestFolder::readFile(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFName,"));
    QVERIFY(bytes.endsWith("\r\n"));
    const QList<QStringList> lines = ParseCsv(QString::fromUtf8(bytes.mid(3)));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], (QStringList{"Name", "SSN", "Age", "GENDER", "Race", "Education",
                                    "MaritalStatus", "TodayDate", "TAdmin", "Answers"}));
    QCOMPARE(lines[1],
             (QStringList{cell, "12-34", row.Age.trimmed(), row.Gender.str(), row.Race.str(),
                          row.Education.trimmed(), row.MaritalStatus.str(), row.TodayDate.trimmed(),
                          "1", row.Answers.str()}));
    QCOMPARE(lines[2].first(), QStringLiteral("Plain"));
}

QTEST_GUILESS_MAIN(TestMaintenance)
#include "test_maintenance.moc"
