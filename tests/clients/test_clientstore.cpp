/*
 * Qt tests of the client store. They cover loading a disk's client file into the run state's
 * slots, saving a record in place or past the end, finding and adding pretests whose table row is
 * missing, clearing a record, appending pair records, refusing symbolic links where data files
 * belong, and opening the client database. Each test gets a fresh TestFolder with a copy of the
 * template database, a RunState pointing at it and a ScriptedPrompter, made in init and dropped in
 * cleanup. useDisk then makes a disk folder, writes the client file's bytes and points the state's
 * paths there. Table fixtures are written and read through withRawConnection, separate from
 * ClientDatabase, so rows can hold values the program would not write and results are checked as
 * stored.
 */
#include "ScriptedPrompter.h"
#include "TestFolder.h"
#include "clients/ClientDatabase.h"
#include "clients/ClientStore.h"
#include "clients/TestJournal.h"
#include "core/RunState.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

namespace {

// A row of "ClientTable" as a raw connection sees it.
struct Row
{
    // 0 means no rowid is chosen: seedRows binds NULL and SQLite assigns the next one.
    qint64 rowid = 0;
    QString name;
    QString ssn;
    // The age every seeded row gets unless a test gives another.
    QString age = QStringLiteral("30");
};

// Runs fn on a plain connection of its own, outside the code under test, so
// fixtures can hold values the program itself would never write (IDs
// without trailing blanks, chosen rowids).
template <typename Fn> bool withRawConnection(const QString& path, Fn fn)
{
    // Each call gets a new connection name, for example "raw-3", since QSqlDatabase refuses two
    // registered connections under one name.
    static int serial = 0;
    const QString name = QStringLiteral("raw-%1").arg(++serial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Fail at once on a locked file rather than wait for it.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        // fn runs only on an open connection, and the result is false if either the open or fn
        // fails; openIsExclusive relies on the open failing while ClientDatabase holds the file.
        ok = db.open() && fn(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool seedRows(const QString& path, const QList<Row>& rows)
{
    return withRawConnection(path, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        for (const Row& row : rows) {
            // Every seeded row gets TAdmin '1' and leaves the other columns to their defaults.
            query.prepare(QStringLiteral("INSERT INTO ClientTable (rowid, Name, SSN, Age, TAdmin) "
                                         "VALUES (?, ?, ?, ?, '1')"));
            // A nonzero rowid fixes where the row falls in rowid order whatever the insertion
            // order; 0 lets SQLite append it.
            query.addBindValue(row.rowid ? QVariant(row.rowid) : QVariant());
            query.addBindValue(row.name);
            query.addBindValue(row.ssn);
            query.addBindValue(row.age);
            if (!query.exec())
                return false;
        }
        return true;
    });
}

// "Name|SSN|Age" per row in rowid order; the name without its padding, the
// ID number exactly as stored.
QStringList rawRows(const QString& path)
{
    // On a failed open or query, the rows read so far are returned, and none when the open failed.
    QStringList rows;
    withRawConnection(path, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT Name, SSN, Age FROM ClientTable ORDER BY rowid")))
            return false;
        while (query.next())
            rows << query.value(0).toString().trimmed() + QLatin1Char('|') +
                        query.value(1).toString() + QLatin1Char('|') + query.value(2).toString();
        return true;
    });
    return rows;
}

// Pads the ID with blanks to the field's 11 characters the way a record does, for example "333"
// becomes "333" followed by eight blanks.
QString pad11(const QString& ssn)
{
    return FixedText<11>(ssn).str();
}

// Record n is named "Client n" with ID 1000 + n, for example "Client 3" with "1003"; tadmin sets
// the administration kind of each.
QList<ClientRecord> numberedRecords(int count, const QString& tadmin = QStringLiteral("1"))
{
    QList<ClientRecord> records;
    for (int n = 1; n <= count; ++n)
        records << TestFolder::sampleRecord(QStringLiteral("Client %1").arg(n),
                                            QString::number(1000 + n), tadmin);
    return records;
}

// Concatenates the fixed-size records, 206 bytes each, so three records make 618 bytes laid out as
// a client file.
QByteArray bytesOf(const QList<ClientRecord>& records)
{
    QByteArray bytes;
    for (const ClientRecord& record : records)
        bytes += record.toBytes();
    return bytes;
}

} // namespace

class TestClientStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadClients_data();
    void loadClients();
    void loadClientsFailureKeepsTable_data();
    void loadClientsFailureKeepsTable();

    void saveClientRules_data();
    void saveClientRules();
    void saveClientWritesInPlace();
    void pretestsWithoutRowAreFoundAndAdded();

    void clearClientKeepsAdministrationAndScore();

    void appendPair_data();
    void appendPair();
    void looseClientFileIsTightenedOnce();
    void linksInADataFilesPlaceAreNotFollowed_data();
    void linksInADataFilesPlaceAreNotFollowed();

    void openDatabaseErrors_data();
    void openDatabaseErrors();
    void openIsExclusive();
    void rowsInStoredOrder();
    void firstRowByTrimmedId_data();
    void firstRowByTrimmedId();

private:
    // Lays out a pretest disk with bytes as its client file and points the
    // state at it.
    QString useDisk(const QByteArray& clientFileBytes);
    // The working database each test opens, copied fresh from the template in init.
    QString databasePath() const { return m_folder->file(QStringLiteral("CVNClnt.mdb")); }

    std::unique_ptr<TestFolder> m_folder;
    ScriptedPrompter m_prompter;
    // Built with the scripted prompter, so any message the store shows is checked against what a
    // test expects.
    std::unique_ptr<RunState> m_state;
};

void TestClientStore::init()
{
    m_prompter.clear();
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
    // A fresh copy per test means rows written by one test never reach another; openIsExclusive
    // sees 0 rows, so the template starts empty.
    QVERIFY(QFile::copy(m_folder->file(QStringLiteral("OrgCVNClnt.mdb")), databasePath()));
    m_state = std::make_unique<RunState>(m_folder->path(), Services{&m_prompter, nullptr});
}

void TestClientStore::cleanup()
{
    // The state is dropped before the folder whose files it points at.
    m_state.reset();
    m_folder.reset();
}

QString TestClientStore::useDisk(const QByteArray& clientFileBytes)
{
    // The disk is a folder inside the test folder; all four state paths point into it, and the
    // pair file is not created here.
    const QString disk = m_folder->makeDisk(QStringLiteral("disk"), "pretest");
    m_state->DataPath = disk;
    m_state->DataFolder = disk;
    m_state->ClientFile = disk + QStringLiteral("/CVNPRE.DAT");
    m_state->PairFile = disk + QStringLiteral("/CVN.DAT");
    TestFolder::writeFile(m_state->ClientFile, clientFileBytes);
    return disk;
}

void TestClientStore::loadClients_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<bool>("notice");

    // 51 is the most a disk holds: 53 records load as 51 and raise a notice, as does any partial
    // record at the end.
    QTest::newRow("empty file") << QByteArray() << 0 << false;
    QTest::newRow("one record") << bytesOf(numberedRecords(1)) << 1 << false;
    QTest::newRow("full disk of 51") << bytesOf(numberedRecords(51)) << 51 << false;
    QTest::newRow("partial record after three")
        << bytesOf(numberedRecords(3)) + QByteArray(100, 'z') << 3 << true;
    // 205 bytes is one short of a full 206-byte record, so nothing loads and a notice is given.
    QTest::newRow("less than one record") << QByteArray(205, 'z') << 0 << true;
    QTest::newRow("53 records") << bytesOf(numberedRecords(53)) << 51 << true;
}

void TestClientStore::loadClients()
{
    QFETCH(QByteArray, file);
    QFETCH(int, expectedCount);
    QFETCH(bool, notice);

    useDisk(file);
    // What a previous disk left behind must not survive the load.
    for (ClientRecord& slot : m_state->Clients)
        slot = TestFolder::sampleRecord(QStringLiteral("Stale"), QStringLiteral("999"));
    // A nonzero count and current client that the load must replace.
    m_state->ClientCount = 7;
    m_state->CurrentClient = 5;

    QString message;
    const Status status = LoadClients(*m_state, &message);
    QVERIFY2(status.ok(), qPrintable(status.message()));

    QCOMPARE(m_state->ClientCount, expectedCount);
    // The first loaded client becomes current, or none when the file held no whole record.
    QCOMPARE(m_state->CurrentClient, expectedCount > 0 ? 1 : 0);
    const QList<ClientRecord> expected = numberedRecords(expectedCount);
    // Slots past the loaded count must be default blank records, not stale ones left from the
    // previous disk.
    for (int n = 1; n <= RunState::MaxClients; ++n) {
        const ClientRecord want = n <= expectedCount ? expected[n - 1] : ClientRecord();
        QVERIFY2(m_state->Clients[n] == want, qPrintable(QStringLiteral("slot %1").arg(n)));
    }
    QCOMPARE(!message.isEmpty(), notice);
    // Loading never rewrites the file, even when it drops extra records or a partial one.
    QCOMPARE(TestFolder::readFile(m_state->ClientFile), file);
}

void TestClientStore::loadClientsFailureKeepsTable_data()
{
    QTest::addColumn<QString>("clientFile");
    QTest::addColumn<int>("number");

    // Each row points at something useDisk did not create as a file, and gives the error number
    // LoadClients must return.
    QTest::newRow("missing file") << QStringLiteral("disk/CVNPOST.DAT") << 53;
    QTest::newRow("missing folder") << QStringLiteral("gone/CVNPRE.DAT") << 76;
    // The path of the disk folder itself, which exists but is not a file.
    QTest::newRow("a folder, not a file") << QStringLiteral("disk") << 75;
}

void TestClientStore::loadClientsFailureKeepsTable()
{
    QFETCH(QString, clientFile);
    QFETCH(int, number);

    useDisk(bytesOf(numberedRecords(2)));
    QVERIFY(LoadClients(*m_state).ok());

    // The load is retried from a bad path after a good load of two clients.
    m_state->ClientFile = m_folder->file(clientFile);
    QCOMPARE(LoadClients(*m_state).number, number);
    // The failed load keeps the table, count and current client from the earlier load.
    QCOMPARE(m_state->ClientCount, 2);
    QCOMPARE(m_state->CurrentClient, 1);
    QCOMPARE(m_state->Clients[2].Name.trimmed(), QStringLiteral("Client 2"));
}

void TestClientStore::saveClientRules_data()
{
    QTest::addColumn<QString>("tadmin");
    QTest::addColumn<QString>("nameDeleted");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QStringList>("seedSsns");
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<QStringList>("expectedRows");
    // added is how much PretestCount should grow, equal to the rows the save adds to the table.
    QTest::addColumn<int>("added");

    // Seeded rows are "Row n", age 30; the saved record is "Saved", age 40.
    const QStringList one{QStringLiteral("Row 1|111|30")};
    const QStringList two{QStringLiteral("Row 1|111|30"), QStringLiteral("Row 2|222|30")};

    // Only a new pretest with a name that is not deleted adds a row, and its ID is written padded
    // to 11 characters.
    QTest::newRow("new pretest adds a row")
        << "1"
        << "0" << false << QStringList{"111"} << "333"
        << QStringList{one[0], QStringLiteral("Saved|%1|40").arg(pad11("333"))} << 1;
    QTest::newRow("new posttest: client file only")
        << "2"
        << "0" << false << QStringList{"111"} << "333" << one << 0;
    QTest::newRow("new record with deleted name")
        << "1"
        << "1" << false << QStringList{"111"} << "333" << one << 0;
    QTest::newRow("edit of a deleted name never reaches the table")
        << "1"
        << "1" << true << QStringList{"111", "222"} << "222" << two << 0;
    // Of three rows with ID 222, only the first in rowid order is rewritten with the saved name
    // and age, and it keeps its unpadded ID.
    QTest::newRow("edit rewrites only the first row with the ID, not its ID")
        << "1"
        << "0" << true << QStringList{"222", "111", "222"} << "222"
        << QStringList{"Saved|222|40", "Row 2|111|30", "Row 3|222|30"} << 0;
    // An edit whose ID "22" matches no row adds none; the match is not a prefix match.
    QTest::newRow("edit whose ID is not in the table")
        << "1"
        << "0" << true << QStringList{"111", "222"} << "22" << two << 0;
    QTest::newRow("edit of a posttest")
        << "2"
        << "0" << true << QStringList{"111", "222"} << "222" << two << 0;
}

void TestClientStore::saveClientRules()
{
    QFETCH(QString, tadmin);
    QFETCH(QString, nameDeleted);
    QFETCH(bool, editing);
    QFETCH(QStringList, seedSsns);
    QFETCH(QString, ssn);
    QFETCH(QStringList, expectedRows);
    QFETCH(int, added);

    // Stored without padding, as an older program may have left them: the
    // match is on the 11-character ID all the same.
    QList<Row> seeds;
    for (int i = 0; i < seedSsns.size(); ++i)
        seeds << Row{0, QStringLiteral("Row %1").arg(i + 1), seedSsns[i]};
    // The seeded IDs have no padding, so the saves below match them on the trimmed or padded ID,
    // not on the exact stored text.
    QVERIFY(seedRows(databasePath(), seeds));
    QVERIFY(m_state->ClientDB.open(databasePath()).ok());
    // PretestCount starts equal to the rows in the table, so added can be checked as the
    // difference.
    m_state->PretestCount = int(seeds.size());

    // The earlier record, in slot 1 of the loaded file, has the same ID and kind as the one saved.
    const ClientRecord earlier = TestFolder::sampleRecord(QStringLiteral("Earlier"), ssn, tadmin);
    useDisk(earlier.toBytes());
    QVERIFY(LoadClients(*m_state).ok());
    ClientRecord record = TestFolder::sampleRecord(QStringLiteral("Saved"), ssn, tadmin);
    record.NameDeleted = nameDeleted;
    // A new record takes the next slot; an edit rewrites the current one.
    const int index = editing ? 1 : 2;
    m_state->Clients[index] = record;
    m_state->CurrentClient = index;
    m_state->EditingClient = editing;

    const Status status = SaveClient(*m_state, index);
    QVERIFY2(status.ok(), qPrintable(status.message()));

    // An edit overwrites slot 1, so the file is just the new record; a new record is written after
    // the earlier one.
    const QByteArray expectedFile =
        editing ? record.toBytes() : earlier.toBytes() + record.toBytes();
    QCOMPARE(TestFolder::readFile(m_state->ClientFile), expectedFile);
    QCOMPARE(m_state->PretestCount, int(seeds.size()) + added);
    // Closed before the raw read, because an open ClientDatabase makes any other connection fail.
    m_state->ClientDB.close();
    QCOMPARE(rawRows(databasePath()), expectedRows);
}

void TestClientStore::saveClientWritesInPlace()
{
    const QList<ClientRecord> records = numberedRecords(3, QStringLiteral("2"));
    const QByteArray before = bytesOf(records);
    useDisk(before);
    QVERIFY(LoadClients(*m_state).ok());
    m_state->EditingClient = true;
    // Slot 2 is the second record, starting at byte (2 - 1) × 206 = 206, so only bytes 206 to 411
    // may change.
    m_state->CurrentClient = 2;
    m_state->Clients[2].Name = QStringLiteral("Renamed Zoë");

    QVERIFY(SaveClient(*m_state, 2).ok());
    QByteArray after = TestFolder::readFile(m_state->ClientFile);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.left(206), before.left(206));
    QCOMPARE(after.mid(206, 206), m_state->Clients[2].toBytes());
    QCOMPARE(after.mid(412), before.mid(412));

    // A new client is written past the last record; the others stay as they are.
    m_state->EditingClient = false;
    m_state->Clients[4] = TestFolder::sampleRecord(QStringLiteral("Fourth"), QStringLiteral("4"),
                                                   QStringLiteral("2"));
    m_state->CurrentClient = 4;
    // Slot 4 follows three records on the disk, so it lands at byte 618, straight after them.
    QVERIFY(SaveClient(*m_state, 4).ok());
    const QByteArray appended = TestFolder::readFile(m_state->ClientFile);
    QCOMPARE(appended.left(after.size()), after);
    QCOMPARE(appended.mid(after.size()), m_state->Clients[4].toBytes());
}

// What a crash between the disk's write and the table's commit leaves: a
// pretest on the disk without its row. Only such pretests are found, and
// each is added only while its ID number is still free.
void TestClientStore::pretestsWithoutRowAreFoundAndAdded()
{
    // Six pretests on the disk: one with a row, one lost, one deleted, one posttest, one without
    // an ID, and one whose ID is taken later.
    QList<ClientRecord> records{
        TestFolder::sampleRecord(QStringLiteral("HAS ROW"), QStringLiteral("  101")),
        TestFolder::sampleRecord(QStringLiteral("LOST"), QStringLiteral("102")),
        TestFolder::sampleRecord(QStringLiteral("DELETED"), QStringLiteral("103")),
        TestFolder::sampleRecord(QStringLiteral("POSTTEST"), QStringLiteral("104"),
                                 QStringLiteral("2")),
        TestFolder::sampleRecord(QStringLiteral("NO ID"), QString()),
        TestFolder::sampleRecord(QStringLiteral("TAKEN"), QStringLiteral("106"))};
    // Marks the third record's name as deleted, so it is skipped like the posttest and the one
    // without an ID.
    records[2].NameDeleted = QStringLiteral("1");
    useDisk(bytesOf(records));
    QVERIFY(LoadClients(*m_state).ok());
    QVERIFY(m_state->ClientDB.open(databasePath()).ok());
    // The row's ID padded differently is the same ID.
    QVERIFY(m_state->ClientDB
                .insert(TestFolder::sampleRecord(QStringLiteral("HAS ROW"), QStringLiteral("101")))
                .ok());

    QVector<int> lost;
    QVERIFY(PretestsWithoutRow(*m_state, &lost).ok());
    // Slots 2 and 6 are the only ones reported: slot 1's "  101" matches the row stored as "101",
    // and slots 3 to 5 are skipped.
    QCOMPARE(lost, (QVector<int>{2, 6}));

    // Another workstation gives the last one's ID to its own client meanwhile.
    QVERIFY(m_state->ClientDB
                .insert(TestFolder::sampleRecord(QStringLiteral("OTHER"), QStringLiteral("106")))
                .ok());
    QVector<int> taken;
    QVERIFY(AddPretestRows(*m_state, lost, &taken).ok());
    // Slot 6's ID now belongs to another client's row, so it is reported back instead of added;
    // only slot 2 gets a row.
    QCOMPARE(taken, QVector<int>{6});
    // PretestCount ends at 1, for the one row added.
    QCOMPARE(m_state->PretestCount, 1);
    ClientRecord row;
    bool found = false;
    // The new row is found by the record's padded ID and carries the record's answers.
    QVERIFY(m_state->ClientDB.firstBySsn(records[1].SSN.str(), &row, &found).ok());
    QVERIFY(found);
    QCOMPARE(row.Name.trimmed(), QStringLiteral("LOST"));
    QCOMPARE(row.Answers, records[1].Answers);
    // A second search finds nothing: slot 2 now has its row, and slot 6's ID has another client's.
    QVERIFY(PretestsWithoutRow(*m_state, &lost).ok());
    QVERIFY(lost.isEmpty());
}

// ClearClient blanks the current record in memory except for its TAdmin and StoredScore.
void TestClientStore::clearClientKeepsAdministrationAndScore()
{
    QList<ClientRecord> records = numberedRecords(2, QStringLiteral("2"));
    records[1].StoredScore = "12";
    records[1].EditCount = "2";
    records[1].NameDeleted = "1";
    useDisk(bytesOf(records));
    QVERIFY(LoadClients(*m_state).ok());
    m_state->CurrentClient = 2;

    ClearClient(*m_state);

    ClientRecord expected;
    expected.TAdmin = "2";
    expected.StoredScore = "12";
    // Comparing bytes shows that EditCount and NameDeleted return to blanks along with the name
    // and answers.
    QCOMPARE(m_state->Clients[2].toBytes(), expected.toBytes());
    // The record in slot 1, not the current one, is untouched.
    QVERIFY(m_state->Clients[1] == records[0]);
    // Only memory changes; the disk keeps the record until it is saved.
    QCOMPARE(TestFolder::readFile(m_state->ClientFile), bytesOf(records));
}

void TestClientStore::appendPair_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("initial");
    // offset is where the first appended record must start: 349 for "partial record after one",
    // since 449 bytes is one 349-byte pair record plus 100 stray bytes.
    QTest::addColumn<int>("offset");

    QTest::newRow("no pair file yet") << false << QByteArray() << 0;
    QTest::newRow("empty file") << true << QByteArray() << 0;
    QTest::newRow("two records") << true << QByteArray(698, 'p') << 698;
    // The stray bytes of a cut-short write give way to the new record, as at
    // the end of the client file: no record is padded out with zero bytes.
    QTest::newRow("partial record after one") << true << QByteArray(449, 'p') << 349;
    // Fewer bytes than one record means the first appended record starts at 0.
    QTest::newRow("partial record alone") << true << QByteArray(200, 'p') << 0;
}

void TestClientStore::appendPair()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, initial);
    QFETCH(int, offset);

    // The client file is empty and the pair file exists only in the rows that write it.
    useDisk({});
    if (exists)
        TestFolder::writeFile(m_state->PairFile, initial);

    m_state->PairRec.Name = QStringLiteral("Renée");
    m_state->PairRec.SSN = "123";
    m_state->PairRec.FirstAnswers = QString(148, QLatin1Char('1'));
    m_state->PairRec.SecondAnswers = QString(148, QLatin1Char('4'));
    const QByteArray first = m_state->PairRec.toBytes();
    QVERIFY(AppendPair(*m_state).ok());
    m_state->PairRec.Name = QStringLiteral("Second");
    const QByteArray second = m_state->PairRec.toBytes();
    QVERIFY(AppendPair(*m_state).ok());

    const QByteArray file = TestFolder::readFile(m_state->PairFile);
    // The file ends right after the two new records, so any stray bytes past the offset are gone,
    // not kept ahead of them.
    QCOMPARE(file.size(), offset + 2 * PairRecord::Size);
    QCOMPARE(file.left(offset), initial.left(offset));
    QCOMPARE(file.mid(offset, PairRecord::Size), first);
    QCOMPARE(file.mid(offset + PairRecord::Size), second);
}

// A disk made by copying files other users may read: the first save makes
// the client file its owner's, and says so; the next says nothing.
void TestClientStore::looseClientFileIsTightenedOnce()
{
    useDisk(bytesOf(numberedRecords(1, QStringLiteral("2"))));
    QVERIFY(LoadClients(*m_state).ok());
    // Mode 0644 lets group and others read the client file before the first save.
    QVERIFY(QFile::setPermissions(m_state->ClientFile,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther));
    m_state->EditingClient = true;
    m_state->CurrentClient = 1;
    // One prompt is expected across both saves below.
    m_prompter.expect(QStringLiteral("The client files on this data disk could be read by other "
                                     "users of this computer."));
    QVERIFY(SaveClient(*m_state, 1).ok());
    QVERIFY(SaveClient(*m_state, 1).ok());
    VERIFY_PROMPTS(m_prompter);
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(m_state->ClientFile).constData(), &info), 0);
    // After the saves only the owner can read and write the file: mode 0600.
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
}

// Whoever can write the disk's folder plants a link where a data file
// belongs, pointing at a file of theirs or of anyone else: a save or a
// test's journal must neither overwrite that file nor fill it with a
// client's name, nor change its mode.
void TestClientStore::linksInADataFilesPlaceAreNotFollowed_data()
{
    // linkName is the data file replaced by a link, action is what runs next, and refused is
    // whether it must fail.
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("refused");

    QTest::newRow("client file, a save") << "CVNPRE.DAT"
                                         << "save" << true;
    QTest::newRow("pair file, a save with its pair") << "CVN.DAT"
                                                     << "save" << true;
    QTest::newRow("journal, a test begun") << "CVNTEST.JNL"
                                           << "journal" << true;
    QTest::newRow("journal, an answer added") << "CVNTEST.JNL"
                                              << "answer" << true;
    // The name a replaced journal was once written under first.
    QTest::newRow("journal's scratch name, a test begun") << "CVNTEST.JNL.new"
                                                          << "journal" << false;
}

void TestClientStore::linksInADataFilesPlaceAreNotFollowed()
{
    QFETCH(QString, linkName);
    QFETCH(QString, action);
    QFETCH(bool, refused);

    const QList<ClientRecord> records = numberedRecords(2, QStringLiteral("2"));
    const QString disk = useDisk(bytesOf(records));
    QVERIFY(LoadClients(*m_state).ok());
    // The file the link points at lies outside the disk, with mode 0644 and known contents, so any
    // write or mode change shows up.
    const QString victim = m_folder->file(QStringLiteral("someone-elses.txt"));
    const QByteArray victimBytes = "not the program's to touch\n";
    TestFolder::writeFile(victim, victimBytes);
    QVERIFY(QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QString link = disk + QLatin1Char('/') + linkName;
    // The client file useDisk wrote has to go first, because QFile::link does not replace an
    // existing file.
    QFile::remove(link);
    QVERIFY(QFile::link(victim, link));

    // The journal's path comes from the client file's path, so in the journal rows the link sits
    // where the journal would be.
    const QString journal = TestJournal::PathFor(m_state->ClientFile);
    JournalContent content;
    content.clientFileName = QStringLiteral("CVNPRE.DAT");
    content.language = QStringLiteral("English");
    content.record = TestFolder::sampleRecord(QStringLiteral("Client Named"), "555", "2");
    Status status;
    if (action == QLatin1String("save")) {
        m_state->Clients[3] = content.record;
        m_state->CurrentClient = 3;
        // The third argument true is the save that also touches the pair file, as the CVN.DAT row
        // needs.
        status = SaveClient(*m_state, 3, true);
    } else if (action == QLatin1String("journal")) {
        status = TestJournal::Begin(journal, content);
    } else {
        status = TestJournal::Append(journal, 1, 3);
    }

    QCOMPARE(status.ok(), !refused);
    if (refused) {
        // A refusal returns number 75 and a message that names the link's path and mentions a
        // link.
        QCOMPARE(status.number, 75);
        QVERIFY2(status.message().contains(link) && status.message().contains("link"),
                 qPrintable(status.message()));
    }
    // In every row, including the scratch name row that is not refused, the target's bytes and its
    // 0644 mode are unchanged and the link is still a link.
    QCOMPARE(TestFolder::readFile(victim), victimBytes);
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(victim).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0644));
    QVERIFY(QFileInfo(link).isSymLink());
    // A refused save leaves the disk as it was.
    if (refused && linkName == QLatin1String("CVN.DAT"))
        QCOMPARE(TestFolder::readFile(m_state->ClientFile), bytesOf(records));
}

void TestClientStore::openDatabaseErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // written to name unless null
    QTest::addColumn<int>("number");

    QTest::newRow("missing file") << "CVNClnt2.mdb" << QByteArray() << 3024;
    QTest::newRow("missing folder") << "nowhere/CVNClnt.mdb" << QByteArray() << 3044;
    QTest::newRow("not a database")
        << "text.mdb" << QByteArray("This is a text file, not a database at all.\n").repeated(200)
        << 3051;
    // The engine would make an empty file into a database; it stays empty.
    QTest::newRow("empty file") << "empty.mdb" << QByteArray("") << 3051;
    // An empty name gives the test folder's own path, a folder that exists.
    QTest::newRow("a folder") << "" << QByteArray() << 3051;
}

void TestClientStore::openDatabaseErrors()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, number);

    const QString path = m_folder->file(name);
    // QByteArray("") is empty but not null, so the empty file row writes a zero-byte file, while
    // rows with QByteArray() write nothing.
    if (!content.isNull())
        TestFolder::writeFile(path, content);

    ClientDatabase db;
    const Status status = db.open(path);
    QCOMPARE(status.number, number);
    QVERIFY(!db.isOpen());
    // A file that was written keeps its contents, and a missing file is not created; the folder
    // row skips the existence check because the folder exists.
    if (!content.isNull())
        QCOMPARE(TestFolder::readFile(path), content);
    else if (!name.isEmpty())
        QVERIFY2(!QFileInfo::exists(path), "a failed open must not create the file");
}

void TestClientStore::openIsExclusive()
{
    ClientDatabase first;
    QVERIFY(first.open(databasePath()).ok());

    ClientDatabase second;
    // While the first handle is open, a second open fails with DbInUse and is left closed.
    QCOMPARE(second.open(databasePath()).number, int(ErrorNumber::DbInUse));
    QVERIFY(!second.isOpen());
    // Nor can anything else read or write it behind the program's back.
    QVERIFY(!seedRows(databasePath(), {Row{0, QStringLiteral("Intruder"), QStringLiteral("1")}}));
    QCOMPARE(first.rowCount(), 0);

    first.close();
    // Once the first handle closes, the same open succeeds.
    QVERIFY(second.open(databasePath()).ok());
}

void TestClientStore::rowsInStoredOrder()
{
    // Rowid order differs from both the insertion order and the ID order.
    QVERIFY(seedRows(databasePath(), {Row{30, QStringLiteral("Carla"), QStringLiteral("500")},
                                      Row{10, QStringLiteral("Ángel"), QStringLiteral("900")},
                                      Row{20, QStringLiteral("Bob"), QStringLiteral("100")}}));
    // Seeded in the order 30, 10, 20, so a result in insertion order would start with Carla.
    ClientDatabase db;
    QVERIFY(db.open(databasePath()).ok());
    const ClientRecord added =
        TestFolder::sampleRecord(QStringLiteral("Dörte Œhlschläger"), QStringLiteral("050"));
    // The inserted row gets a rowid above 30, so it reads back last.
    QVERIFY(db.insert(added).ok());

    QVector<ClientRecord> rows;
    QVERIFY(db.readAll(&rows).ok());
    QStringList names;
    for (const ClientRecord& row : rows)
        names << row.Name.trimmed();
    QCOMPARE(names, QStringList({"Ángel", "Bob", "Carla", "Dörte Œhlschläger"}));
    // Bob's ID, stored bare as "100", reads back padded to 11 characters.
    QCOMPARE(rows[1].SSN.str(), pad11("100"));
    QCOMPARE(db.rowCount(), 4);
    // Read back, the added row equals the record in every table field.
    QCOMPARE(rows[3].Name, added.Name);
    QCOMPARE(rows[3].Answers, added.Answers);
    QCOMPARE(rows[3].TodayDate, added.TodayDate);
    QCOMPARE(rows[3].Gender, added.Gender);
    QCOMPARE(rows[3].MaritalStatus, added.MaritalStatus);
    QCOMPARE(rows[3].Education, added.Education);
    // The ID number compares on its 11 characters, however it was stored.
    QVERIFY(db.containsSsn(QStringLiteral("900")));
    QVERIFY(db.containsSsn(pad11("050")));
    QVERIFY(!db.containsSsn(QStringLiteral("90")));
}

void TestClientStore::firstRowByTrimmedId_data()
{
    QTest::addColumn<QString>("id");
    // An empty name means the lookup must report that no row was found.
    QTest::addColumn<QString>("name"); // empty: no row

    QTest::newRow("padded to its width") << "100"
                                         << "Padded";
    QTest::newRow("stored without trailing blanks") << "200"
                                                    << "Bare";
    // The exact match wins over an earlier row that matches only trimmed.
    QTest::newRow("exact match first") << "300"
                                       << "Exact";
    // A stored ID with leading blanks is still found when no closer match exists.
    QTest::newRow("leading blanks, by the scan") << "400"
                                                 << "Leading";
    QTest::newRow("first of two in stored order") << "500"
                                                  << "Earlier";
    // Only blanks are ignored around a stored ID: "600\t" does not match "600".
    QTest::newRow("a tab is part of the ID") << "600"
                                             << "";
    // A 12-character ID is not cut to 11 to match "100".
    QTest::newRow("longer than the field") << "100        x"
                                           << "";
    QTest::newRow("no such ID") << "999"
                                << "";
}

void TestClientStore::firstRowByTrimmedId()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    // Rowid 9 is inserted before rowid 6, so stored order differs from insertion order, and the
    // bare "500" at rowid 6 is found before the padded one at 9.
    QVERIFY(seedRows(databasePath(), {Row{1, QStringLiteral("Padded"), pad11("100")},
                                      Row{2, QStringLiteral("Bare"), QStringLiteral("200")},
                                      Row{3, QStringLiteral("Trimmed"), QStringLiteral(" 300")},
                                      Row{4, QStringLiteral("Exact"), pad11("300")},
                                      Row{5, QStringLiteral("Leading"), QStringLiteral("  400  ")},
                                      Row{9, QStringLiteral("Later"), pad11("500")},
                                      Row{6, QStringLiteral("Earlier"), QStringLiteral("500")},
                                      Row{7, QStringLiteral("Tab"), QStringLiteral("600\t")}}));
    ClientDatabase db;
    QVERIFY(db.open(databasePath()).ok());
    ClientRecord row;
    // found starts true, so the rows that expect no match prove the call sets it to false.
    bool found = true;
    QVERIFY(db.findFirstByTrimmedSsn(id, &row, &found).ok());
    QCOMPARE(found, !name.isEmpty());
    if (found)
        QCOMPARE(row.Name.trimmed(), name);
}

QTEST_GUILESS_MAIN(TestClientStore)
#include "test_clientstore.moc"
