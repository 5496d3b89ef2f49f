#include "../testing/PresentationFixture.h"
#include "../testing/ScriptRunner.h"
#include "FixedClock.h"
#include "ScriptedPrompter.h"
#include "SmallDisk.h"
#include "TestFolder.h"
#include "app/DriveSelect.h"
#include "clients/ClientDatabase.h"
#include "clients/ClientFiles.h"
#include "clients/ClientInfoRules.h"
#include "clients/ClientMaintenance.h"
#include "clients/ClientStore.h"
#include "clients/TestJournal.h"
#include "core/ProfileFile.h"
#include "core/RunState.h"
#include "scoring/Printing.h"
#include "scoring/ReportOutput.h"
#include "testing/PaperEntry.h"
#include "testing/Presentation.h"
#include "testing/SheetAnswers.h"

#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>
#include <memory>

// What a full or a read-only data disk does to every write the program makes
// on it: the system's refusal arrives as its own error number, the disk
// keeps the bytes it had (or gains whole records only), and once the disk
// has room again the same write goes through as if nothing had happened.

namespace {

enum class Trouble { Full, ReadOnly };

bool makeTrouble(SmallDisk& disk, Trouble trouble)
{
    return trouble == Trouble::Full ? disk.fill() : disk.remountReadOnly();
}

void endTrouble(SmallDisk& disk, Trouble trouble)
{
    if (trouble == Trouble::Full)
        disk.unfill();
    else
        disk.remountWritable();
}

ClientRecord client(int n, const QString& tadmin = QStringLiteral("1"))
{
    ClientRecord record = TestFolder::sampleRecord(
        QStringLiteral("CLIENT %1").arg(n),
        QStringLiteral("100-00-%1").arg(n, 4, 10, QLatin1Char('0')), tadmin);
    record.Answers = QString(148, QLatin1Char('3'));
    return record;
}

PairRecord pair(int n)
{
    PairRecord record;
    record.Name = QStringLiteral("PAIR %1").arg(n);
    record.SSN = QStringLiteral("200-00-%1").arg(n, 4, 10, QLatin1Char('0'));
    record.FirstAnswers = QString(148, QLatin1Char('2'));
    record.SecondAnswers = QString(148, QLatin1Char('2'));
    return record;
}

QByteArray clientBytes(int count)
{
    QByteArray bytes;
    for (int n = 1; n <= count; ++n)
        bytes += client(n).toBytes();
    return bytes;
}

// What changed between two snapshots of a disk, file by file; empty when
// nothing did.
QString changes(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after)
{
    QStringList lines;
    QStringList names = before.keys() + after.keys();
    names.removeDuplicates();
    for (const QString& name : names) {
        if (!after.contains(name))
            lines << name + QStringLiteral(" is gone");
        else if (!before.contains(name))
            lines << name + QStringLiteral(" appeared (%1 bytes)").arg(after[name].size());
        else if (before[name] != after[name])
            lines << name + QStringLiteral(" changed from %1 to %2 bytes")
                                .arg(before[name].size())
                                .arg(after[name].size());
    }
    return lines.join(QStringLiteral("; "));
}

#define VERIFY_UNCHANGED(before, after)                                                            \
    do {                                                                                           \
        const QString changed = changes(before, after);                                            \
        QVERIFY2(changed.isEmpty(), qPrintable(changed));                                          \
    } while (false)

// A program folder with its client database, and a pretest data disk on a
// small tmpfs of its own, loaded as the program loads it. The client file
// holds 19 records (3914 bytes) and the pair file 11 (3839 bytes): the next
// record of either runs past the disk's first 4 KiB block, so on a full disk
// part of it would fit and the rest not - the case that leaves half a record
// behind when it goes wrong.
struct DataDiskFixture
{
    static constexpr int Clients = 19;
    static constexpr int Pairs = 11;

    DataDiskFixture() : clock(QDate(2026, 12, 1)), state(folder.path(), Services{&prompter, &clock})
    {
        if (!disk.isMounted())
            return;
        SmallDisk::writeFile(disk.file(QStringLiteral("TID")), "pretest\r\n");
        SmallDisk::writeFile(disk.file(QStringLiteral("CVNPRE.DAT")), clientBytes(Clients));
        QByteArray pairs;
        for (int n = 1; n <= Pairs; ++n)
            pairs += pair(n).toBytes();
        SmallDisk::writeFile(disk.file(QStringLiteral("CVN.DAT")), pairs);
        QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")),
                    folder.file(QStringLiteral("CVNClnt.mdb")));
        state.ClientDB.open(folder.file(QStringLiteral("CVNClnt.mdb")));
        for (int n = 1; n <= Clients; ++n)
            state.ClientDB.insert(client(n));
        state.PretestCount = Clients;
        LoadCodeTables(state);
        bool valid = false;
        loaded = ValidateDataDisk(state, disk.path(), &valid).ok() && valid &&
                 state.ClientCount == Clients;
        // The write check of the disk leaves nothing; drop anything else so
        // the snapshots compare the data files alone.
        QFile::remove(disk.file(QStringLiteral("checkWriteTest")));
    }

    QString journal() const { return disk.file(QStringLiteral("CVNTEST.JNL")); }
    int rows() { return state.ClientDB.rowCount(); }

    SmallDisk disk;
    TestFolder folder;
    ScriptedPrompter prompter;
    FixedClock clock;
    RunState state;
    bool loaded = false;
};

// A journal for the new client whose last line ends a few bytes before the
// end of the disk's first block, so the next answer line crosses it.
JournalContent journalNearABlockEnd(const DataDiskFixture& f, int* answered)
{
    JournalContent content;
    content.clientFileName = QStringLiteral("CVNPRE.DAT");
    content.language = QStringLiteral("English");
    content.record = client(DataDiskFixture::Clients + 1);
    TestJournal::Begin(f.journal(), content);
    // Going back and answering again repeats lines; that is how a long test
    // grows its journal. Lines of six bytes end it 1..5 bytes short of the
    // block's end.
    int item = 0;
    while (QFileInfo(f.journal()).size() < 4096 - 5) {
        item = item % 9 + 1;
        TestJournal::Append(f.journal(), item, 2);
        content.AnswerCodes[item] = 2;
    }
    *answered = item;
    return content;
}

// One write the program makes on the data disk: prepare lays out what it
// needs before the trouble starts, act makes the write, whole checks the
// disk after the write went through once the disk was fine again.
struct DiskWrite
{
    std::function<void(DataDiskFixture&)> prepare;
    std::function<Status(DataDiskFixture&)> act;
    std::function<void(DataDiskFixture&)> whole;
};

DiskWrite diskWrite(const QString& name)
{
    const int next = DataDiskFixture::Clients + 1;
    if (name == QLatin1String("client record in a new slot"))
        return {{},
                [=](DataDiskFixture& f) {
                    return ClientFiles::WriteClientRecord(f.state.ClientFile, next, client(next));
                },
                [=](DataDiskFixture& f) {
                    QCOMPARE(SmallDisk::readFile(f.state.ClientFile), clientBytes(next));
                }};
    if (name == QLatin1String("first client on a disk without a client file"))
        return {[](DataDiskFixture& f) { QFile::remove(f.state.ClientFile); },
                [](DataDiskFixture& f) {
                    return ClientFiles::WriteClientRecord(f.state.ClientFile, 1, client(1));
                },
                [](DataDiskFixture& f) {
                    QCOMPARE(SmallDisk::readFile(f.state.ClientFile), clientBytes(1));
                }};
    if (name == QLatin1String("new pretest client saved"))
        return {[=](DataDiskFixture& f) { f.state.Clients[next] = client(next); },
                [=](DataDiskFixture& f) { return SaveClient(f.state, next); },
                [=](DataDiskFixture& f) {
                    QCOMPARE(SmallDisk::readFile(f.state.ClientFile), clientBytes(next));
                    QCOMPARE(f.rows(), next);
                }};
    if (name == QLatin1String("pair record appended"))
        return {{},
                [](DataDiskFixture& f) {
                    return ClientFiles::AppendPairRecord(f.state.PairFile,
                                                         pair(DataDiskFixture::Pairs + 1));
                },
                [](DataDiskFixture& f) {
                    const QByteArray bytes = SmallDisk::readFile(f.state.PairFile);
                    QCOMPARE(bytes.size(), (DataDiskFixture::Pairs + 1) * PairRecord::Size);
                    QCOMPARE(bytes.right(PairRecord::Size),
                             pair(DataDiskFixture::Pairs + 1).toBytes());
                }};
    if (name == QLatin1String("journal begun"))
        return {{},
                [=](DataDiskFixture& f) {
                    JournalContent content;
                    content.clientFileName = QStringLiteral("CVNPRE.DAT");
                    content.language = QStringLiteral("English");
                    content.record = client(next);
                    return TestJournal::Begin(f.journal(), content);
                },
                [=](DataDiskFixture& f) {
                    JournalContent read;
                    QString problem;
                    QCOMPARE(TestJournal::Read(f.journal(), &read, &problem),
                             TestJournal::ReadResult::Usable);
                    QCOMPARE(read.record, client(next));
                }};
    if (name == QLatin1String("journal answer appended")) {
        auto answered = std::make_shared<int>(0);
        auto content = std::make_shared<JournalContent>();
        return {
            [=](DataDiskFixture& f) { *content = journalNearABlockEnd(f, answered.get()); },
            [=](DataDiskFixture& f) { return TestJournal::Append(f.journal(), *answered + 1, 4); },
            [=](DataDiskFixture& f) {
                JournalContent read;
                QString problem;
                QCOMPARE(TestJournal::Read(f.journal(), &read, &problem),
                         TestJournal::ReadResult::Usable);
                content->AnswerCodes[*answered + 1] = 4;
                QVERIFY(read.AnswerCodes == content->AnswerCodes);
            }};
    }
    if (name == QLatin1String("journal rewritten longer")) {
        auto content = std::make_shared<JournalContent>();
        return {[=](DataDiskFixture& f) {
                    int answered = 0;
                    *content = journalNearABlockEnd(f, &answered);
                    // A rewrite holds each answer once, but a scrambled name
                    // and every answer of the test make it longer than one
                    // block when the old one was cut just short of it.
                    for (int i = 1; i <= 148; ++i)
                        content->AnswerCodes[i] = 1 + i % 4;
                    content->clientFileName = QString(3000, QLatin1Char('X'));
                },
                [=](DataDiskFixture& f) { return TestJournal::Begin(f.journal(), *content); },
                [=](DataDiskFixture& f) {
                    JournalContent read;
                    QString problem;
                    QCOMPARE(TestJournal::Read(f.journal(), &read, &problem),
                             TestJournal::ReadResult::Usable);
                    QVERIFY(read.AnswerCodes == content->AnswerCodes);
                }};
    }
    return {};
}

const QStringList kDiskWrites{QStringLiteral("client record in a new slot"),
                              QStringLiteral("first client on a disk without a client file"),
                              QStringLiteral("new pretest client saved"),
                              QStringLiteral("pair record appended"),
                              QStringLiteral("journal begun"),
                              QStringLiteral("journal answer appended"),
                              QStringLiteral("journal rewritten longer")};

void addTroubleRows(const QStringList& names)
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<int>("number");
    for (const QString& name : names) {
        QTest::newRow(qPrintable(name + QStringLiteral(", disk full")))
            << name << Trouble::Full << ErrorNumber::DiskFull;
        QTest::newRow(qPrintable(name + QStringLiteral(", read-only disk")))
            << name << Trouble::ReadOnly << ErrorNumber::PermissionDenied;
    }
}

} // namespace

Q_DECLARE_METATYPE(Trouble)

using ClientAction = std::function<Status(RunState&)>;
Q_DECLARE_METATYPE(ClientAction)

class TestFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void smallDiskFillsAndTurnsReadOnly();
    void refusedWriteLeavesTheDiskAsItWas_data();
    void refusedWriteLeavesTheDiskAsItWas();
    void paperEntryAndDeleteNames_data();
    void paperEntryAndDeleteNames();
    void databaseOnAFullDisk();
    void reportFile_data();
    void reportFile();
    void programFolderFiles_data();
    void programFolderFiles();
    void finalSaveOfTheTest_data();
    void finalSaveOfTheTest();
    void journalRefusedDuringTheTest();
    void paperEntryScreenOnAFullDisk();
    void auditTrailOnAFullDiskRefusesTheAction_data();
    void auditTrailOnAFullDiskRefusesTheAction();
};

void TestFullDisk::smallDiskFillsAndTurnsReadOnly()
{
    SmallDisk disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    SmallDisk::writeFile(disk.file(QStringLiteral("a")), "kept");
    QVERIFY(disk.fill());
    QFile more(disk.file(QStringLiteral("b")));
    QVERIFY(more.open(QIODevice::WriteOnly));
    QVERIFY(more.write(QByteArray(8192, 'y')) < 8192 || !more.flush());
    more.close();
    more.remove();
    disk.unfill();
    QVERIFY(disk.remountReadOnly());
    QVERIFY(!QFile(disk.file(QStringLiteral("c"))).open(QIODevice::WriteOnly));
    QVERIFY(disk.remountWritable());
    QCOMPARE(SmallDisk::readFile(disk.file(QStringLiteral("a"))), QByteArray("kept"));
}

void TestFullDisk::refusedWriteLeavesTheDiskAsItWas_data()
{
    addTroubleRows(kDiskWrites);
}

void TestFullDisk::refusedWriteLeavesTheDiskAsItWas()
{
    QFETCH(QString, write);
    QFETCH(Trouble, trouble);
    QFETCH(int, number);
    DataDiskFixture f;
    if (!f.disk.isMounted())
        QSKIP(qPrintable(f.disk.skipReason()));
    QVERIFY(f.loaded);
    const DiskWrite w = diskWrite(write);
    if (w.prepare)
        w.prepare(f);
    const auto before = f.disk.snapshot();
    const int rowsBefore = f.rows();

    QVERIFY(makeTrouble(f.disk, trouble));
    const Status status = w.act(f);
    QCOMPARE(status.number, number);
    QCOMPARE(status.description, ErrorDescription(number));
    QVERIFY2(status.message().startsWith(QStringLiteral("Error %1:").arg(number)),
             qPrintable(status.message()));
    endTrouble(f.disk, trouble);
    VERIFY_UNCHANGED(before, f.disk.snapshot());
    QCOMPARE(f.rows(), rowsBefore);

    const Status again = w.act(f);
    QVERIFY2(again.ok(), qPrintable(again.message()));
    w.whole(f);
}

void TestFullDisk::paperEntryAndDeleteNames_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<int>("number");
    // Rewriting a record in place takes no new space: a full disk still
    // takes an edit and the scrambled names.
    QTest::newRow("paper entry of a new client, disk full")
        << "new" << Trouble::Full << ErrorNumber::DiskFull;
    QTest::newRow("paper entry of a new client, read-only disk")
        << "new" << Trouble::ReadOnly << ErrorNumber::PermissionDenied;
    QTest::newRow("paper entry edit, disk full") << "edit" << Trouble::Full << 0;
    QTest::newRow("paper entry edit, read-only disk")
        << "edit" << Trouble::ReadOnly << ErrorNumber::PermissionDenied;
    QTest::newRow("Delete Names, disk full") << "delete names" << Trouble::Full << 0;
    QTest::newRow("Delete Names, read-only disk")
        << "delete names" << Trouble::ReadOnly << ErrorNumber::PermissionDenied;
}

void TestFullDisk::paperEntryAndDeleteNames()
{
    QFETCH(QString, write);
    QFETCH(Trouble, trouble);
    QFETCH(int, number);
    DataDiskFixture f;
    if (!f.disk.isMounted())
        QSKIP(qPrintable(f.disk.skipReason()));
    QVERIFY(f.loaded);
    RunState& state = f.state;
    const QString answers(148, QLatin1Char('4'));
    if (write == QLatin1String("new")) {
        state.EditingClient = false;
        state.CurrentClient = state.ClientCount + 1;
        state.Clients[state.CurrentClient] = client(state.CurrentClient);
        state.PairRec = pair(DataDiskFixture::Pairs + 1);
    } else {
        state.EditingClient = write == QLatin1String("edit");
        state.CurrentClient = 5;
    }
    const ClientRecord recordBefore = state.Clients[state.CurrentClient];
    const int countBefore = state.ClientCount;
    const auto before = f.disk.snapshot();
    const int rowsBefore = f.rows();
    auto act = [&] {
        if (write == QLatin1String("delete names")) {
            int scrambled = 0;
            return ScrambleClientNames(state, &scrambled);
        }
        return SaveSheetAnswers(state, answers).status;
    };

    QVERIFY(makeTrouble(f.disk, trouble));
    const Status status = act();
    QCOMPARE(status.number, number);
    endTrouble(f.disk, trouble);

    const auto after = f.disk.snapshot();
    if (!status) {
        // Nothing counted, nothing changed: Cancel finds what it started from.
        VERIFY_UNCHANGED(before, after);
        QCOMPARE(state.Clients[state.CurrentClient], recordBefore);
        QCOMPARE(state.ClientCount, countBefore);
        QCOMPARE(f.rows(), rowsBefore);
        QVERIFY2(act().ok(), "the same save once the disk is fine again");
    }
    // Whole records only, and the client file says what memory says.
    ClientFiles::ClientFileContent content;
    QVERIFY(ClientFiles::ReadClientFile(state.ClientFile, &content).ok());
    QVERIFY(!content.partialTail());
    QCOMPARE(content.records.size(), state.ClientCount);
    for (int n = 1; n <= state.ClientCount; ++n)
        QCOMPARE(content.records[n - 1], state.Clients[n]);
    QCOMPARE(SmallDisk::readFile(state.PairFile).size() % PairRecord::Size, 0);
}

// The pretest database lives in the program folder; on a full volume an
// insert is refused with the disk's own number and the file stays a
// database holding every row it had.
void TestFullDisk::databaseOnAFullDisk()
{
    SmallDisk disk(256 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    TestFolder folder;
    const QString path = disk.file(QStringLiteral("CVNClnt.mdb"));
    QVERIFY(QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")), path));
    int kept = 0;
    Status refused;
    {
        ClientDatabase db;
        QVERIFY(db.open(path).ok());
        for (kept = 1; kept <= 10; ++kept)
            QVERIFY(db.insert(client(kept)).ok());
        kept = 10;
        QVERIFY(disk.fill());
        // Rows go into free room in the file's pages until a new page is needed.
        for (int n = kept + 1; n <= kept + 2000 && refused.ok(); ++n) {
            refused = db.insert(client(n));
            if (refused.ok())
                kept = n;
        }
        QCOMPARE(refused.number, ErrorNumber::DiskFull);
        QCOMPARE(db.rowCount(), kept);
        db.close();
    }
    disk.unfill();
    ClientDatabase reopened;
    QVERIFY(reopened.open(path).ok());
    QCOMPARE(reopened.rowCount(), kept);
    bool found = false;
    ClientRecord first;
    QVERIFY(reopened.firstBySsn(client(1).SSN.str(), &first, &found).ok());
    QVERIFY(found);
    reopened.close();
    {
        QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "integrity");
        check.setDatabaseName(path);
        QVERIFY(check.open());
        QSqlQuery query(check);
        QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
    }
    QSqlDatabase::removeDatabase("integrity");
}

void TestFullDisk::reportFile_data()
{
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<int>("number");
    QTest::newRow("disk full") << Trouble::Full << ErrorNumber::DiskFull;
    QTest::newRow("read-only disk") << Trouble::ReadOnly << ErrorNumber::PermissionDenied;
}

// REPORT.PRN goes into the program folder; here that folder is the small
// disk, holding the shipped texts the report reads.
void TestFullDisk::reportFile()
{
    QFETCH(Trouble, trouble);
    QFETCH(int, number);
    SmallDisk programFolder(1024 * 1024);
    if (!programFolder.isMounted())
        QSKIP(qPrintable(programFolder.skipReason()));
    const QDir shipped(QStringLiteral(CORVANE_PROGRAM_DIR));
    for (const QString& name : shipped.entryList({QStringLiteral("*.TXT")}, QDir::Files))
        QVERIFY(QFile::copy(shipped.filePath(name), programFolder.file(name)));
    SmallDisk::writeFile(programFolder.file(QStringLiteral("REPORT.PRN")), "an older report\r\n");

    TestFolder folder;
    ScriptedPrompter prompter;
    FixedClock clock(QDate(2026, 12, 1));
    RunState state(programFolder.path(), Services{&prompter, &clock});
    QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")),
                folder.file(QStringLiteral("CVNClnt.mdb")));
    QVERIFY(state.ClientDB.open(folder.file(QStringLiteral("CVNClnt.mdb"))).ok());
    LoadCodeTables(state);
    state.SectionBounds = {0, 79, 105, 134, 148};
    state.SectionOptions = {0, 5, 5, 4, 4};
    ClientRecord record = client(1);
    QString answers;
    for (int i = 1; i <= 148; ++i)
        answers += QChar(u'1' + (i * 7) % (i <= 105 ? 5 : 4));
    record.Answers = answers;
    const QString disk = folder.makeDisk(QStringLiteral("disk"), "pretest", {record});
    bool valid = false;
    QVERIFY(ValidateDataDisk(state, disk, &valid).ok() && valid);
    state.CurrentClient = 1;

    QVERIFY(makeTrouble(programFolder, trouble));
    ReportOptions options;
    const Status status = ScoreAndReport(state, options);
    QCOMPARE(status.number, number);
    // Never half a report, and no scratch file left behind. An older report
    // goes, so it cannot be taken for this one - unless the folder cannot
    // be written at all, which leaves it as it was.
    const QStringList left =
        QDir(programFolder.path())
            .entryList({QStringLiteral("*REPORT*")}, QDir::Files | QDir::Hidden);
    if (trouble == Trouble::Full) {
        QCOMPARE(left, QStringList());
    } else {
        QCOMPARE(left, QStringList{QStringLiteral("REPORT.PRN")});
        QCOMPARE(SmallDisk::readFile(programFolder.file(left[0])),
                 QByteArray("an older report\r\n"));
    }
    endTrouble(programFolder, trouble);
    QVERIFY(ScoreAndReport(state, options).ok());
    QVERIFY(SmallDisk::readFile(programFolder.file(QStringLiteral("REPORT.PRN")))
                .contains("NAME: CLIENT 1"));
}

void TestFullDisk::programFolderFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<int>("number");
    for (const char* file : {"client list", "settings file", "report PDF"}) {
        QTest::addRow("%s, disk full", file)
            << QString::fromLatin1(file) << Trouble::Full << ErrorNumber::DiskFull;
        QTest::addRow("%s, read-only disk", file)
            << QString::fromLatin1(file) << Trouble::ReadOnly << ErrorNumber::PermissionDenied;
    }
}

// The other files the program replaces whole in its folder: the printed
// client list (into REPORT.PRN), the settings file and a report's PDF. A refusal keeps the
// file there as it was and names the disk's own trouble.
void TestFullDisk::programFolderFiles()
{
    QFETCH(QString, file);
    QFETCH(Trouble, trouble);
    QFETCH(int, number);
    SmallDisk programFolder;
    if (!programFolder.isMounted())
        QSKIP(qPrintable(programFolder.skipReason()));
    TestFolder folder;
    ScriptedPrompter prompter;
    FixedClock clock(QDate(2026, 12, 1));
    RunState state(programFolder.path(), Services{&prompter, &clock});
    QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")),
                folder.file(QStringLiteral("CVNClnt.mdb")));
    QVERIFY(state.ClientDB.open(folder.file(QStringLiteral("CVNClnt.mdb"))).ok());
    for (int n = 1; n <= 30; ++n)
        QVERIFY(state.ClientDB.insert(client(n)).ok());
    SmallDisk::writeFile(programFolder.file(QStringLiteral("REPORT.PRN")), "an older report\r\n");
    const QString settings = programFolder.file(QStringLiteral("CORVANE.INI"));
    SmallDisk::writeFile(settings, "[Data]\r\nDrive=A:\r\n");
    SmallDisk::writeFile(programFolder.file(QStringLiteral("REPORT.PDF")), "%PDF an older one");
    ProfileFile profile(settings);
    auto act = [&] {
        if (file == QLatin1String("client list"))
            return WriteClientList(state, QStringLiteral("12/01/2026"));
        if (file == QLatin1String("report PDF"))
            return WriteReportPdf(programFolder.file(QStringLiteral("REPORT.PDF")),
                                  {QStringLiteral("\f\r\n       A REPORT\r\n")});
        // Long enough to need a block of its own.
        return profile.writeString(QStringLiteral("Data"), QStringLiteral("Path"),
                                   QString(5000, QLatin1Char('p')));
    };
    const auto before = programFolder.snapshot();

    QVERIFY(makeTrouble(programFolder, trouble));
    const Status status = act();
    QCOMPARE(status.number, number);
    endTrouble(programFolder, trouble);
    VERIFY_UNCHANGED(before, programFolder.snapshot());
    QVERIFY(act().ok());
}

void TestFullDisk::finalSaveOfTheTest_data()
{
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<bool>("tryAgain");
    QTest::newRow("disk full, OK once there is room") << Trouble::Full << true;
    QTest::newRow("disk full, Cancel") << Trouble::Full << false;
    QTest::newRow("read-only disk, OK once writable") << Trouble::ReadOnly << true;
    QTest::newRow("read-only disk, Cancel") << Trouble::ReadOnly << false;
}

// The last answer given on a full or read-only disk: the message names the
// disk's trouble and offers to try again; Cancel leaves the answers in the
// journal, to be taken up later.
void TestFullDisk::finalSaveOfTheTest()
{
    QFETCH(Trouble, trouble);
    QFETCH(bool, tryAgain);
    PresentationFixture p;
    SmallDisk disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    RunState& state = *p.state;
    SmallDisk::writeFile(disk.file(QStringLiteral("TID")), "pretest\r\n");
    SmallDisk::writeFile(disk.file(QStringLiteral("CVNPRE.DAT")),
                         clientBytes(DataDiskFixture::Clients));
    state.DataPath = state.DataFolder = disk.path();
    state.ClientFile = disk.file(QStringLiteral("CVNPRE.DAT"));
    state.TypeFile = disk.file(QStringLiteral("TID"));
    for (int n = 1; n <= DataDiskFixture::Clients; ++n)
        state.Clients[n] = client(n);
    state.ClientCount = DataDiskFixture::Clients;
    p.newClient();

    JournalContent journal;
    journal.clientFileName = QStringLiteral("CVNPRE.DAT");
    journal.language = QStringLiteral("English");
    journal.record = state.Clients[state.CurrentClient];
    for (int i = 1; i <= 148; ++i)
        journal.AnswerCodes[i] = ScriptedAnswer(i);
    const QString journalPath = disk.file(QStringLiteral("CVNTEST.JNL"));
    QVERIFY(TestJournal::Begin(journalPath, journal).ok());

    Presentation test(state, &p.audio, QStringLiteral("English"));
    QVERIFY(test.load().ok());
    test.setJournal(journalPath);
    const auto before = disk.snapshot();
    const int number =
        trouble == Trouble::Full ? ErrorNumber::DiskFull : ErrorNumber::PermissionDenied;
    p.prompter.expect(
        QStringLiteral("The answers could not be saved on the data disk.\rError %1:%2")
            .arg(number)
            .arg(ErrorDescription(number)),
        tryAgain ? Prompter::Answer::Ok : Prompter::Answer::Cancel, [&] {
            if (tryAgain)
                endTrouble(disk, trouble);
        });
    QVERIFY(makeTrouble(disk, trouble));
    test.resume(journal.AnswerCodes, 149);
    VERIFY_PROMPTS(p.prompter);

    if (tryAgain) {
        QCOMPARE(test.outcome(), Presentation::Outcome::Completed);
        QVERIFY(!QFileInfo::exists(journalPath));
        ClientFiles::ClientFileContent content;
        QVERIFY(ClientFiles::ReadClientFile(state.ClientFile, &content).ok());
        QCOMPARE(content.length, qint64(DataDiskFixture::Clients + 1) * ClientRecord::Size);
        QCOMPARE(content.records.last().Answers.str(), ScriptedAnswerString());
    } else {
        endTrouble(disk, trouble);
        QCOMPARE(test.outcome(), Presentation::Outcome::NotSaved);
        VERIFY_UNCHANGED(before, disk.snapshot());
        JournalContent kept;
        QString problem;
        QCOMPARE(TestJournal::Read(journalPath, &kept, &problem), TestJournal::ReadResult::Usable);
        QCOMPARE(kept.answeredCount(), 148);
    }
}

// The data disk turns read-only for a few answers in the middle of the
// test (a stick's switch, a network share gone read-only): those answers
// reach the journal once the disk takes writes again, and the journal goes
// with the saved test, so it can never be taken up a second time.
void TestFullDisk::journalRefusedDuringTheTest()
{
    PresentationFixture p;
    SmallDisk disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    RunState& state = *p.state;
    SmallDisk::writeFile(disk.file(QStringLiteral("TID")), "pretest\r\n");
    SmallDisk::writeFile(disk.file(QStringLiteral("CVNPRE.DAT")), {});
    state.DataPath = state.DataFolder = disk.path();
    state.ClientFile = disk.file(QStringLiteral("CVNPRE.DAT"));
    state.TypeFile = disk.file(QStringLiteral("TID"));
    const QString journalPath = disk.file(QStringLiteral("CVNTEST.JNL"));

    Presentation test(state, &p.audio, QStringLiteral("English"));
    QVERIFY(test.load().ok());
    test.setJournal(journalPath);
    test.start();
    auto answerItems = [&](int from, int to) {
        for (int item = from; item <= to; ++item) {
            while (test.instructionsShowing())
                test.key(Presentation::Key::Enter);
            QCOMPARE(test.currentItem(), item);
            for (int n = 0; n < ScriptedAnswer(item); ++n)
                test.key(Presentation::Key::Down);
            test.key(Presentation::Key::Enter);
        }
    };
    answerItems(1, 10);
    QVERIFY(disk.remountReadOnly());
    answerItems(11, 20);
    QVERIFY(disk.remountWritable());
    answerItems(21, 30);

    // Where a crash now would take the test up.
    JournalContent journal;
    QString problem;
    QCOMPARE(TestJournal::Read(journalPath, &journal, &problem), TestJournal::ReadResult::Usable);
    QCOMPARE(journal.nextItem(), 31);
    for (int item = 1; item <= 30; ++item)
        QCOMPARE(journal.AnswerCodes[item], ScriptedAnswer(item));

    for (const char* note :
         {"You have completed this part of the test.", "You have completed this part of the test.",
          "You have completed this part of the test.", "You have completed the test."})
        p.prompter.expect(QString::fromLatin1(note));
    answerItems(31, 148);
    VERIFY_PROMPTS(p.prompter);
    QCOMPARE(test.outcome(), Presentation::Outcome::Completed);
    QVERIFY(!QFileInfo::exists(journalPath));
    QCOMPARE(SmallDisk::readFile(state.ClientFile).size(), ClientRecord::Size);
}

// The message as the typist meets it on the paper-entry screen: the typing
// stays on the screen, and Save goes through once there is room again.
void TestFullDisk::paperEntryScreenOnAFullDisk()
{
    DataDiskFixture f;
    if (!f.disk.isMounted())
        QSKIP(qPrintable(f.disk.skipReason()));
    QVERIFY(f.loaded);
    RunState& state = f.state;
    state.ItemDBPath = QStringLiteral(CORVANE_PROGRAM_DIR "/CORVANE32.MDB");
    state.SectionBounds = {0, 79, 105, 134, 148};
    state.SectionOptions = {0, 5, 5, 4, 4};
    state.EditingClient = false;
    state.CurrentClient = state.ClientCount + 1;
    state.Clients[state.CurrentClient] = client(state.CurrentClient);
    state.Clients[state.CurrentClient].Answers = QString(148, QLatin1Char('0'));
    state.PairRec = pair(DataDiskFixture::Pairs + 1);
    const auto before = f.disk.snapshot();

    QVERIFY(f.disk.fill());
    f.prompter.expect(QStringLiteral("Error 61:Disk full"));
    ScriptRunner runner;
    runner.script = [&](QDialog& dialog) {
        typeKey('5');
        auto* save = dialog.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"));
        QVERIFY(save);
        save->click();
        QVERIFY(dialog.isVisible());
        VERIFY_UNCHANGED(before, f.disk.snapshot());
        f.disk.unfill();
        save->click();
    };
    QVERIFY(EnterSheetAnswers(state, runner));
    VERIFY_PROMPTS(f.prompter);
    ClientFiles::ClientFileContent content;
    QVERIFY(ClientFiles::ReadClientFile(state.ClientFile, &content).ok());
    QCOMPARE(content.length, qint64(DataDiskFixture::Clients + 1) * ClientRecord::Size);
    QCOMPARE(content.records.last().Answers.str().left(1), QStringLiteral("5"));
    QCOMPARE(SmallDisk::readFile(state.PairFile).size(),
             (DataDiskFixture::Pairs + 1) * PairRecord::Size);
}

void TestFullDisk::auditTrailOnAFullDiskRefusesTheAction_data()
{
    QTest::addColumn<ClientAction>("action");
    QTest::addColumn<QString>("entry");
    QTest::newRow("answers changed in verification") << ClientAction([](RunState& s) {
        return SaveVerifiedAnswers(s, QString(148, QLatin1Char('4')));
    }) << QStringLiteral("answers changed");
    QTest::newRow("client edited") << ClientAction([](RunState& s) {
        ClientInfoValues values = ValuesOf(s.Clients[1]);
        values.name = QStringLiteral("CLIENT RENAMED");
        s.EditingClient = true;
        return AcceptClientInfo(s, values, 1, 0);
    }) << QStringLiteral("client edited");
}

// The client database, and with it the audit trail, on a disk that fills:
// an action whose entry cannot be written is not done, says why, and
// leaves the data disk and the database as they were; with room again, the
// same action goes through with its one entry.
void TestFullDisk::auditTrailOnAFullDiskRefusesTheAction()
{
    QFETCH(ClientAction, action);
    QFETCH(QString, entry);
    SmallDisk disk(256 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    TestFolder folder;
    ScriptedPrompter prompter;
    FixedClock clock(QDate(2026, 12, 1));
    RunState state(folder.path(), Services{&prompter, &clock});
    const QString path = disk.file(QStringLiteral("CVNClnt.mdb"));
    QVERIFY(QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")), path));
    QVERIFY(state.ClientDB.open(path).ok());
    QVERIFY(state.ClientDB.insert(client(1)).ok());
    LoadCodeTables(state);
    const QString dataDisk = folder.makeDisk(QStringLiteral("disk"), "pretest", {client(1)});
    bool valid = false;
    QVERIFY(ValidateDataDisk(state, dataDisk, &valid).ok() && valid);
    state.CurrentClient = 1;
    QVERIFY(state.Trail.ensure().ok());

    QVERIFY(disk.fill());
    // Entries go into free room in the file's pages until a new page is needed.
    Status refused;
    for (int n = 0; n < 5000 && refused.ok(); ++n)
        refused = state.Trail.record(AuditEvent{QStringLiteral("filler"), {}, {}, 0, {}});
    QCOMPARE(refused.number, ErrorNumber::DiskFull);
    int entries = 0;
    QVector<AuditEntry> read;
    const Status counted = state.Trail.read({}, 1, &read, &entries);
    QVERIFY2(counted.ok(), qPrintable(counted.message()));
    const QByteArray fileBefore = TestFolder::readFile(state.ClientFile);
    QVector<ClientRecord> rowsBefore;
    QVERIFY(state.ClientDB.readAll(&rowsBefore).ok());

    const Status status = action(state);
    QCOMPARE(status.number, ErrorNumber::DiskFull);
    QVERIFY2(status.message().contains(QStringLiteral("audit trail")),
             qPrintable(status.message()));
    QCOMPARE(TestFolder::readFile(state.ClientFile), fileBefore);
    QVector<ClientRecord> rows;
    QVERIFY(state.ClientDB.readAll(&rows).ok());
    QCOMPARE(rows, rowsBefore);
    int after = 0;
    QVERIFY(state.Trail.read({}, 1, &read, &after).ok());
    QCOMPARE(after, entries);

    disk.unfill();
    QVERIFY2(action(state).ok(), "the same action once the disk has room");
    QVERIFY(state.Trail.read({}, 1, &read, &after).ok());
    QCOMPARE(after, entries + 1);
    QCOMPARE(read.first().action, entry);
    QCOMPARE(read.first().clientNo, 1);
    QCOMPARE(read.first().clientId, client(1).SSN.trimmed());
    QCOMPARE(read.first().disk, state.DataFolder);
    QVERIFY(TestFolder::readFile(state.ClientFile) != fileBefore);
    state.ClientDB.close();
}

QTEST_MAIN(TestFullDisk)
#include "test_fulldisk.moc"
