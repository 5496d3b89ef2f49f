// The pretest database's behaviour on both back ends: the SQLite file and a
// PostgreSQL server that the test starts for itself.
#include "PostgresServer.h"
#include "TestFolder.h"
#include "clients/ClientDatabase.h"
#include "clients/ClientInfoRules.h"
#include "clients/ClientStore.h"
#include "core/RunState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

class TestClientDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void storedOrderAndFirstRow_data() { engines(); }
    void storedOrderAndFirstRow();
    void addOnlyNewId_data() { engines(); }
    void addOnlyNewId();
    void listPages_data() { engines(); }
    void listPages();
    void controlBytesReadAsBlanks_data() { engines(); }
    void controlBytesReadAsBlanks();
    void appendRowsAcrossBatches_data() { engines(); }
    void appendRowsAcrossBatches();

    void newPretestSave_data();
    void newPretestSave();

    void racingWorkstationsAddOneRow();
    void copyAndAddNeverDoubleAnId();
    void olderServerTableIsCompletedSilently();
    void workstationWithTableRightsOnly();
    void serverRefusalSaysWhatToDo_data();
    void serverRefusalSaysWhatToDo();
    void refusedRowIsNamedByPlaceAndField_data();
    void refusedRowIsNamedByPlaceAndField();
    void serverLogHoldsNoClientValues_data();
    void serverLogHoldsNoClientValues();
    void serverRestartedBetweenActions();
    void databaseThroughALinkIsRefused();
    // Stops the shared server: keep it last.
    void serverStoppedMidRun();

private:
    void engines();
    // A fresh, empty client table on the engine of the current data row.
    bool openFresh(ClientDatabase* db);

    PostgresServer m_server;
    QString m_serverError;
    std::unique_ptr<TestFolder> m_folder;
};

void TestClientDatabase::initTestCase()
{
    if (PostgresServer::available() && !m_server.start(&m_serverError))
        QFAIL(qPrintable(m_serverError));
}

void TestClientDatabase::cleanupTestCase()
{
    QVERIFY(m_server.stop());
}

void TestClientDatabase::engines()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

bool TestClientDatabase::openFresh(ClientDatabase* db)
{
    QFETCH(bool, server);
    if (server) {
        if (!m_server.isRunning())
            return false;
        return m_server.dropClientTable() && db->openServer(m_server.server()).ok();
    }
    m_folder = std::make_unique<TestFolder>();
    const QString path = m_folder->file(QStringLiteral("CVNClnt.mdb"));
    return QFile::copy(m_folder->file(QStringLiteral("OrgCVNClnt.mdb")), path) &&
           db->open(path).ok();
}

#define OPEN_FRESH(db)                                                                             \
    do {                                                                                           \
        QFETCH(bool, server);                                                                      \
        if (server && !PostgresServer::available())                                                \
            QSKIP("PostgreSQL server programs are not installed");                                 \
        QVERIFY(openFresh(&db));                                                                   \
    } while (false)

void TestClientDatabase::storedOrderAndFirstRow()
{
    ClientDatabase db;
    OPEN_FRESH(db);
    const QStringList names{"Carla", "Ángel Núñez", "Dörte Œhlschläger"};
    const QStringList ids{"500", "100", "500"};
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(db.insert(TestFolder::sampleRecord(names[i], ids[i])).ok());
    QCOMPARE(db.rowCount(), 3);

    QVector<ClientRecord> rows;
    QVERIFY(db.readAll(&rows).ok());
    QStringList read;
    for (const ClientRecord& row : rows)
        read << row.Name.trimmed();
    QCOMPARE(read, names);
    QCOMPARE(rows[1].Answers, TestFolder::sampleRecord(names[1], ids[1]).Answers);

    // "The first row with this ID" is the oldest one, for reading, editing
    // and deleting alike; the later one stays untouched.
    ClientRecord first;
    bool found = false;
    QVERIFY(db.firstBySsn(QStringLiteral("500"), &first, &found).ok());
    QVERIFY(found);
    QCOMPARE(first.Name.trimmed(), QStringLiteral("Carla"));
    QVERIFY(db.updateFirstBySsn(TestFolder::sampleRecord("Carla Edited", "500"), &found).ok());
    QVERIFY(found);
    QVERIFY(db.findFirstByTrimmedSsn(QStringLiteral("500"), &first, &found).ok());
    QCOMPARE(first.Name.trimmed(), QStringLiteral("Carla Edited"));
    // Many at once: held exactly, held with blanks around it, held by no row.
    QVERIFY(db.insert(TestFolder::sampleRecord("Blanks", "  700")).ok());
    QHash<QString, ClientRecord> byId;
    QVERIFY(db.findFirstByTrimmedSsns({"500", "700", "100", "404"}, &byId).ok());
    QCOMPARE(byId.size(), 3);
    QCOMPARE(byId.value(QStringLiteral("500")).Name.trimmed(), QStringLiteral("Carla Edited"));
    QCOMPARE(byId.value(QStringLiteral("700")).Name.trimmed(), QStringLiteral("Blanks"));
    QCOMPARE(byId.value(QStringLiteral("100")).Name.trimmed(), QStringLiteral("Ángel Núñez"));
    QVERIFY(db.deleteFirstBySsn(QStringLiteral("  700"), &found).ok());
    QVERIFY(found);
    QVERIFY(db.deleteFirstBySsn(QStringLiteral("500"), &found).ok());
    QVERIFY(found);
    QVERIFY(db.firstBySsn(QStringLiteral("500"), &first, &found).ok());
    QCOMPARE(first.Name.trimmed(), QStringLiteral("Dörte Œhlschläger"));
    QVERIFY(db.deleteFirstBySsn(QStringLiteral("999"), &found).ok());
    QVERIFY(!found);
    QVERIFY(db.updateFirstBySsn(TestFolder::sampleRecord("Nobody", "999"), &found).ok());
    QVERIFY(!found);
    QCOMPARE(db.rowCount(), 2);
    QVERIFY(db.containsSsn(QStringLiteral("100")));
    QVERIFY(!db.containsSsn(QStringLiteral("10")));
}

void TestClientDatabase::addOnlyNewId()
{
    ClientDatabase db;
    OPEN_FRESH(db);
    bool added = false;
    QVERIFY(db.insertIfNewId(TestFolder::sampleRecord("First", "123"), &added).ok());
    QVERIFY(added);
    // Blanks around the ID do not make it a different client.
    QVERIFY(db.insertIfNewId(TestFolder::sampleRecord("Second", " 123"), &added).ok());
    QVERIFY(!added);
    QVERIFY(db.insertIfNewId(TestFolder::sampleRecord("Third", "1234"), &added).ok());
    QVERIFY(added);
    QCOMPARE(db.rowCount(), 2);
}

void TestClientDatabase::listPages()
{
    ClientDatabase db;
    OPEN_FRESH(db);
    QVector<ClientRecord> records;
    for (int i = 0; i < 5; ++i)
        records << TestFolder::sampleRecord(QStringLiteral("Client %1").arg(i),
                                            QString::number(900 - i));
    QVERIFY(db.insertAll(records).ok());
    QVector<ClientDatabase::ListRow> rows;
    QVERIFY(db.readListPage(0, 3, &rows).ok());
    QCOMPARE(rows.size(), 3);
    QVERIFY(db.readListPage(rows.last().rowid, 3, &rows).ok());
    QCOMPARE(rows.size(), 5);
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i].name.trimmed(), QStringLiteral("Client %1").arg(i));
}

namespace {

QStringList names(const ClientDatabase& db)
{
    QVector<ClientRecord> rows;
    QStringList read;
    if (!db.readAll(&rows))
        return {QStringLiteral("<unreadable>")};
    for (const ClientRecord& row : rows)
        read << row.Name.trimmed();
    return read;
}

} // namespace

void TestClientDatabase::newPretestSave_data()
{
    QTest::addColumn<bool>("server");
    // What happens between the client information's ID check and the save
    // at the end of the test.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("number");
    for (const bool server : {false, true}) {
        const char* engine = server ? "server" : "file";
        QTest::addRow("%s: ID still free", engine) << server << "nothing" << 0;
        QTest::addRow("%s: ID taken by another workstation", engine)
            << server << "taken" << int(ErrorNumber::DbIdTaken);
        QTest::addRow("%s: data disk gone", engine)
            << server << "disk gone" << int(ErrorNumber::PathNotFound);
    }
    QTest::addRow("server: commit refused after the disk was written")
        << true << "commit refused" << int(ErrorNumber::DbCannotOpen);
}

// The record of a new pretest and its row arrive together or not at all:
// a record on the disk without its row could never be linked to a posttest.
void TestClientDatabase::newPretestSave()
{
    TestFolder disk;
    RunState state(disk.path());
    OPEN_FRESH(state.ClientDB);
    QFETCH(bool, server);
    QFETCH(QString, meanwhile);
    QFETCH(int, number);

    QVERIFY(state.ClientDB.insert(TestFolder::sampleRecord("Seed", "111")).ok());
    state.PretestCount = 1;
    const QString clientFile = disk.file(QStringLiteral("CVNPRE.DAT"));
    const ClientRecord earlier = TestFolder::sampleRecord("Earlier", "111");
    TestFolder::writeFile(clientFile, earlier.toBytes());
    state.ClientFile = clientFile;
    state.ClientCount = 1;
    state.EditingClient = false;
    state.Clients[2] = TestFolder::sampleRecord("Saved", "555");
    QVERIFY(!SsnTaken(state, QStringLiteral(" 555 ")));

    ClientDatabase other;
    QStringList expectedRows{"Seed"};
    if (meanwhile == QLatin1String("taken")) {
        // The file is held by one program: there the row comes through it.
        ClientDatabase* workstation = &state.ClientDB;
        if (server) {
            QVERIFY(other.openServer(m_server.server()).ok());
            workstation = &other;
        }
        QVERIFY(workstation->insert(TestFolder::sampleRecord("Other", " 555")).ok());
        expectedRows << "Other";
    } else if (meanwhile == QLatin1String("disk gone")) {
        state.ClientFile = disk.file(QStringLiteral("gone/CVNPRE.DAT"));
    } else if (meanwhile == QLatin1String("commit refused")) {
        QVERIFY(m_server.exec(
            {QStringLiteral("CREATE OR REPLACE FUNCTION refuse_saved() RETURNS trigger "
                            "LANGUAGE plpgsql AS $$ BEGIN IF NEW.name LIKE 'Saved%' THEN "
                            "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$"),
             QStringLiteral("CREATE CONSTRAINT TRIGGER refuse_saved AFTER INSERT ON ClientTable "
                            "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
                            "EXECUTE FUNCTION refuse_saved()")}));
    }

    const Status status = SaveClient(state, 2);
    QCOMPARE(status.number, number);
    QByteArray expectedDisk = earlier.toBytes();
    if (status) {
        expectedDisk += state.Clients[2].toBytes();
        expectedRows << "Saved";
    }
    QCOMPARE(TestFolder::readFile(clientFile), expectedDisk);
    QCOMPARE(names(state.ClientDB), expectedRows);
    QCOMPARE(state.PretestCount, status ? 2 : 1);
}

void TestClientDatabase::racingWorkstationsAddOneRow()
{
    if (!PostgresServer::available())
        QSKIP("PostgreSQL server programs are not installed");
    QVERIFY(m_server.dropClientTable());
    {
        ClientDatabase creator;
        QVERIFY(creator.openServer(m_server.server()).ok());
    }
    constexpr int Rounds = 200;
    std::atomic<int> added{0};
    std::atomic<int> failed{0};
    // Both workstations connect before either adds, so their adds overlap.
    std::mutex mutex;
    std::condition_variable bothReady;
    int ready = 0;
    const auto workstation = [&](const QString& name) {
        ClientDatabase db;
        if (!db.openServer(m_server.server()))
            ++failed;
        {
            std::unique_lock<std::mutex> lock(mutex);
            ++ready;
            bothReady.notify_all();
            bothReady.wait(lock, [&] { return ready == 2; });
        }
        if (!db.isOpen())
            return;
        for (int round = 0; round < Rounds; ++round) {
            bool ok = false;
            if (!db.insertIfNewId(TestFolder::sampleRecord(name, QString::number(round)), &ok))
                ++failed;
            else if (ok)
                ++added;
        }
    };
    std::thread one(workstation, QStringLiteral("One"));
    std::thread two(workstation, QStringLiteral("Two"));
    one.join();
    two.join();
    QCOMPARE(failed.load(), 0);
    QCOMPARE(added.load(), Rounds);
    ClientDatabase db;
    QVERIFY(db.openServer(m_server.server()).ok());
    QCOMPARE(db.rowCount(), Rounds);
}

// A workstation saves a new pretest while a copy appends rows: the add
// either finds the copied ID or waits until it can. Its check must not fall
// between the copy's start and its commit, which would add a second row
// with an ID the copy brought in. The add is made to arrive while the copy
// is half done, and the copy goes on once the add is seen waiting.
void TestClientDatabase::copyAndAddNeverDoubleAnId()
{
    if (!PostgresServer::available())
        QSKIP("PostgreSQL server programs are not installed");
    QVERIFY(m_server.dropClientTable());
    ClientDatabase copier;
    QVERIFY(copier.openServer(m_server.server()).ok());
    const ClientServer server = m_server.server();
    std::atomic<int> addResult{-1}; // -1 not done, 0 not added, 1 added, 2 failed
    std::thread adder;
    const auto waitingBackends = [&server] {
        int waiting = -1;
        {
            QSqlDatabase watch =
                QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("watch"));
            watch.setHostName(server.host);
            watch.setPort(server.port);
            watch.setDatabaseName(server.name);
            watch.setUserName(server.user);
            QSqlQuery query(watch);
            if (watch.open() &&
                query.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT "
                                          "granted")) &&
                query.next())
                waiting = query.value(0).toInt();
            watch.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("watch"));
        return waiting;
    };
    bool refused = false;
    const Status copied = copier.appendRows(
        false,
        [&](const ClientDatabase::RowVisitor& add) {
            if (Status status = add(TestFolder::sampleRecord("Copied", "7")); !status)
                return status;
            adder = std::thread([&] {
                ClientDatabase workstation;
                bool added = false;
                if (!workstation.openServer(server) ||
                    !workstation.insertIfNewId(TestFolder::sampleRecord("Saved", "7"), &added))
                    addResult = 2;
                else
                    addResult = added ? 1 : 0;
            });
            // Until the add waits on a lock (or is done, if it never waits).
            while (addResult.load() < 0 && waitingBackends() == 0)
                std::this_thread::yield();
            return Status::success();
        },
        &refused);
    adder.join();
    QVERIFY(copied.ok());
    QCOMPARE(addResult.load(), 0);
    QCOMPARE(names(copier), QStringList{"Copied"});
}

// A C converter pads DATA.CVN with NUL bytes; a crafted client file may
// hold escape sequences. Both go in as blanks, in one import, on either
// engine: the server's driver once cut a value at its NUL and refused the
// whole import.
void TestClientDatabase::controlBytesReadAsBlanks()
{
    ClientDatabase db;
    OPEN_FRESH(db);
    QByteArray bytes = QByteArray("ZOE") + QByteArray(22, '\0') + QByteArray("123\x1b[2J");
    bytes += QByteArray(ClientRecord::Size - bytes.size(), '\0');
    const ClientRecord padded = ClientRecord::fromBytes(bytes);
    QVERIFY(db.insertAll({padded, TestFolder::sampleRecord("Next", "2")}).ok());
    QVector<ClientRecord> rows;
    QVERIFY(db.readAll(&rows).ok());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].Name.str(), QStringLiteral("ZOE").leftJustified(25));
    QCOMPARE(rows[0].SSN.str(), QStringLiteral("123 [2J").leftJustified(11));
    QCOMPARE(rows[0].Answers.str(), QString(148, QLatin1Char(' ')));
}

// A link planted where the client database belongs would have the engine
// write pretests (and its exclusive lock) into the file it names.
void TestClientDatabase::databaseThroughALinkIsRefused()
{
    TestFolder folder;
    const QString target = folder.file(QStringLiteral("elsewhere.mdb"));
    const QString link = folder.file(QStringLiteral("linked/CVNClnt.mdb"));
    QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
    QVERIFY(QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")), target));
    QVERIFY(QFile::link(target, link));
    QFile before(target);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    ClientDatabase db;
    const Status status = db.open(link);
    QVERIFY(!status);
    QCOMPARE(status.number, ErrorNumber::PathFileAccess);
    QVERIFY2(status.explanation.contains(QStringLiteral("is a link")),
             qPrintable(status.message()));
    QVERIFY(!db.isOpen());
    QFile after(target);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
}

// A copy runs to many statements of many rows each: rows on both sides of
// each statement's edge keep their order, the server's kept count follows,
// and a failure after some statements went in takes all of them back.
void TestClientDatabase::appendRowsAcrossBatches()
{
    ClientDatabase db;
    OPEN_FRESH(db);
    QVERIFY(db.insert(TestFolder::sampleRecord("Before", "0")).ok());
    constexpr int Copied = 1201; // two full statements and a short one
    const auto fill = [](int failAt) {
        return [failAt](const ClientDatabase::RowVisitor& add) {
            for (int i = 1; i <= Copied; ++i) {
                if (i == failAt)
                    return Status::error(ErrorNumber::DbCannotOpen, QStringLiteral("source"));
                if (Status status = add(TestFolder::sampleRecord(QStringLiteral("Row %1").arg(i),
                                                                 QString::number(i)));
                    !status)
                    return status;
            }
            return Status::success();
        };
    };
    bool refused = true;
    QVERIFY(db.appendRows(true, fill(0), &refused).ok());
    QVERIFY(refused);
    QCOMPARE(db.rowCount(), 1);
    int before = 0;
    QVERIFY(db.appendRows(false, fill(0), &refused, &before).ok());
    QVERIFY(!refused);
    QCOMPARE(before, 1);
    QCOMPARE(db.rowCount(), Copied + 1);

    QStringList expected{QStringLiteral("Before")};
    for (int i = 1; i <= Copied; ++i)
        expected << QStringLiteral("Row %1").arg(i);
    const auto stored = [&db] {
        QVector<ClientRecord> rows;
        QStringList read;
        if (!db.readAll(&rows))
            return read;
        for (const ClientRecord& row : rows)
            read << row.Name.trimmed();
        return read;
    };
    QCOMPARE(stored(), expected);

    const Status failed = db.appendRows(false, fill(1100), &refused);
    QCOMPARE(failed.number, int(ErrorNumber::DbCannotOpen));
    QCOMPARE(db.rowCount(), Copied + 1);
    QCOMPARE(stored(), expected);
}

// A table made before the server kept the count and the index on the ID
// without blanks gets both at the next start, with the count of the rows
// already there; and no start prints the server's notices on stderr.
void TestClientDatabase::olderServerTableIsCompletedSilently()
{
    if (!PostgresServer::available())
        QSKIP("PostgreSQL server programs are not installed");
    QVERIFY(m_server.dropClientTable());
    QVERIFY(m_server.exec({QStringLiteral("DROP TABLE IF EXISTS ClientTableCount"),
                           ClientTableCreateStatements(ClientEngine::Server).first(),
                           QStringLiteral("INSERT INTO ClientTable (Name, SSN) VALUES "
                                          "('Older', '1'), ('Older', '2')")}));

    QTemporaryFile captured;
    QVERIFY(captured.open());
    std::fflush(stderr);
    const int savedStderr = ::dup(STDERR_FILENO);
    ::dup2(captured.handle(), STDERR_FILENO);
    // The test server is quiet by default; a site's may not be.
    qputenv("PGOPTIONS", "-c client_min_messages=notice");
    const auto openAndCount = [this] {
        ClientDatabase db;
        return db.openServer(m_server.server()) ? db.rowCount() : -1;
    };
    const int before = openAndCount();
    bool added = false;
    {
        ClientDatabase db;
        added =
            db.openServer(m_server.server()) && db.insert(TestFolder::sampleRecord("Newer", "3"));
    }
    const int after = openAndCount();
    qunsetenv("PGOPTIONS");
    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);

    QCOMPARE(QString::fromLocal8Bit(TestFolder::readFile(captured.fileName())), QString());
    QCOMPARE(before, 2);
    QVERIFY(added);
    QCOMPARE(after, 3);
    QVERIFY(m_server.exec(
        {QStringLiteral("DO $$ BEGIN IF to_regclass('clienttabletrimmedssn') IS NULL THEN "
                        "RAISE EXCEPTION 'no index'; END IF; END $$")}));
}

// A site whose workstations log in as users of their own, each allowed to
// read and change "ClientTable" and nothing more: a workstation adds, edits
// and deletes pretests and reads the kept count, while the count table
// itself stays out of its reach and a user without rights on the table
// learns nothing from the count.
void TestClientDatabase::workstationWithTableRightsOnly()
{
    if (!PostgresServer::available())
        QSKIP("PostgreSQL server programs are not installed");
    QVERIFY(m_server.dropClientTable());
    {
        ClientDatabase creator;
        QVERIFY(creator.openServer(m_server.server()).ok());
        QVERIFY(creator.insert(TestFolder::sampleRecord("Creator's", "1")).ok());
    }
    const QStringList roles{QStringLiteral("workstation2"), QStringLiteral("stranger")};
    for (const QString& role : roles)
        QVERIFY(m_server.execute(
            QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') "
                           "THEN CREATE ROLE %1 LOGIN; END IF; END $$")
                .arg(role)));
    QVERIFY(m_server.execute(
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ClientTable TO workstation2")));

    ClientServer asWorkstation = m_server.server();
    asWorkstation.user = QStringLiteral("workstation2");
    ClientDatabase db;
    QVERIFY(db.openServer(asWorkstation).ok());
    bool added = false;
    QVERIFY(db.insertIfNewId(TestFolder::sampleRecord("Second's", "2"), &added).ok());
    QVERIFY(added);
    bool found = false;
    QVERIFY(db.updateFirstBySsn(TestFolder::sampleRecord("Second's edited", "2"), &found).ok());
    QVERIFY(found);
    bool refused = true;
    QVERIFY(db.appendRows(
                  false,
                  [](const ClientDatabase::RowVisitor& add) {
                      return add(TestFolder::sampleRecord("Copied", "3"));
                  },
                  &refused)
                .ok());
    QVERIFY(db.deleteFirstBySsn(QStringLiteral("1"), &found).ok());
    QVERIFY(found);
    QCOMPARE(names(db), (QStringList{"Second's edited", "Copied"}));

    // As each user's own connection reads it, past the program's fallback
    // of counting the rows.
    const auto asUser = [this](const QString& user, const QString& statement, QString* result) {
        const QString connection = QStringLiteral("test-as-") + user;
        bool ok = false;
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            raw.setHostName(m_server.server().host);
            raw.setPort(m_server.server().port);
            raw.setDatabaseName(m_server.server().name);
            raw.setUserName(user);
            QSqlQuery query(raw);
            ok = raw.open() && query.exec(statement);
            if (ok && query.next())
                *result =
                    query.value(0).isNull() ? QStringLiteral("NULL") : query.value(0).toString();
        }
        QSqlDatabase::removeDatabase(connection);
        return ok;
    };
    QString result;
    QVERIFY(asUser(QStringLiteral("workstation2"), QStringLiteral("SELECT ClientTableRows()"),
                   &result));
    QCOMPARE(result, QStringLiteral("2"));
    QVERIFY(
        asUser(QStringLiteral("stranger"), QStringLiteral("SELECT ClientTableRows()"), &result));
    QCOMPARE(result, QStringLiteral("NULL"));
    QVERIFY(!asUser(QStringLiteral("workstation2"),
                    QStringLiteral("UPDATE ClientTableCount SET n = 99"), &result));
    QVERIFY(!asUser(QStringLiteral("stranger"), QStringLiteral("SELECT n FROM ClientTableCount"),
                    &result));
    QCOMPARE(db.rowCount(), 2);
}

void TestClientDatabase::serverRefusalSaysWhatToDo_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("said");
    QTest::newRow("nothing listens") << "port" << int(ErrorNumber::DbCannotOpen)
                                     << "could not be reached.\rCheck that the server is running";
    QTest::newRow("unknown user") << "user" << int(ErrorNumber::DbCannotOpen)
                                  << "refused to let the user \"nobody_here\" log in.\rCheck the "
                                     "password in the file .pgpass";
    QTest::newRow("no such database") << "database" << int(ErrorNumber::DbCannotOpen)
                                      << "holds no database named \"no_such_db\".\rCheck Name";
    // A user the server lets in, without rights on the table: 70, as a
    // refused right always was, but no word of a data disk.
    QTest::newRow("no rights on the table")
        << "rights" << int(ErrorNumber::PermissionDenied)
        << "refused the user \"stranger\" a right on the pretest database.\rAsk the site "
           "administrator to grant this user the rights listed under Users and rights";
}

// The server's refusal names the server (never a password) and says what
// to do, with the error number after it.
void TestClientDatabase::serverRefusalSaysWhatToDo()
{
    QFETCH(QString, refusal);
    QFETCH(int, number);
    QFETCH(QString, said);
    if (refusal != QLatin1String("port") && !PostgresServer::available())
        QSKIP("PostgreSQL server programs are not installed");
    ClientServer server = m_server.server();
    if (refusal == QLatin1String("port")) {
        server.host = QStringLiteral("127.0.0.1");
        server.port = 1;
        server.name = QStringLiteral("pretest");
    } else if (refusal == QLatin1String("user")) {
        server.user = QStringLiteral("nobody_here");
    } else if (refusal == QLatin1String("database")) {
        server.name = QStringLiteral("no_such_db");
    } else {
        QVERIFY(m_server.dropClientTable());
        ClientDatabase owner;
        QVERIFY(owner.openServer(server).ok());
        QVERIFY(m_server.execute(QStringLiteral(
            "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'stranger') "
            "THEN CREATE ROLE stranger LOGIN; END IF; END $$")));
        server.user = QStringLiteral("stranger");
    }
    ClientDatabase db;
    Status status = db.openServer(server);
    if (refusal == QLatin1String("rights")) {
        QVERIFY2(status.ok(), qPrintable(status.message()));
        QCOMPARE(db.rowCount(&status), -1);
    }
    QCOMPARE(status.number, number);
    const QString message = status.message();
    QVERIFY2(message.startsWith(QStringLiteral("The database server %1 ").arg(server.label())),
             qPrintable(message));
    QVERIFY2(message.contains(said), qPrintable(message));
    QVERIFY2(message.endsWith(
                 QStringLiteral("\r(Error %1: %2)").arg(number).arg(ErrorDescription(number))),
             qPrintable(message));
}

void TestClientDatabase::refusedRowIsNamedByPlaceAndField_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("field");
    // A site's trigger on the file; a site's check on the server; a server
    // database whose encoding has no euro sign, as a site may have made it.
    QTest::newRow("file, a trigger refuses the answers") << "file"
                                                         << "Answers";
    QTest::newRow("server, a check refuses the name") << "server"
                                                      << "Name";
    QTest::newRow("server in LATIN1, a euro sign in the name") << "latin1"
                                                               << "Name";
}

// A row the database refuses for what it holds is named by its place and
// field, in a batch (a legacy import, a copy) and in a client's save, new
// or edited, and nothing of what it holds is shown.
void TestClientDatabase::refusedRowIsNamedByPlaceAndField()
{
    QFETCH(QString, engine);
    QFETCH(QString, field);
    TestFolder disk;
    RunState state(disk.path());
    ClientDatabase& db = state.ClientDB;
    const QString secretAnswers =
        QString(70, QLatin1Char('1')) + QStringLiteral("9") + QString(77, QLatin1Char('4'));
    ClientRecord refused = TestFolder::sampleRecord(QStringLiteral("Hidden Name"), "222");
    refused.Answers = secretAnswers;
    if (engine == QLatin1String("file")) {
        const QString path = disk.file(QStringLiteral("CVNClnt.mdb"));
        QVERIFY(QFile::copy(disk.file(QStringLiteral("OrgCVNClnt.mdb")), path));
        QVERIFY(TestFolder::executeOnFile(
            path, {QStringLiteral("CREATE TRIGGER refuse_added BEFORE INSERT ON ClientTable WHEN "
                                  "NEW.Answers LIKE '%9%' BEGIN SELECT RAISE(ABORT, 'refused'); "
                                  "END"),
                   QStringLiteral("CREATE TRIGGER refuse_edited BEFORE UPDATE ON ClientTable "
                                  "WHEN NEW.Answers LIKE '%9%' BEGIN SELECT RAISE(ABORT, "
                                  "'refused'); END")}));
        QVERIFY(db.open(path).ok());
    } else {
        if (!PostgresServer::available())
            QSKIP("PostgreSQL server programs are not installed");
        ClientServer server = m_server.server();
        if (engine == QLatin1String("latin1")) {
            server.name = QStringLiteral("latin");
            QVERIFY(
                m_server.execute(QStringLiteral("DROP DATABASE IF EXISTS latin")) &&
                m_server.execute(QStringLiteral("CREATE DATABASE latin TEMPLATE template0 "
                                                "ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C'")));
            refused.Name = QStringLiteral("Hidden €uro");
        } else {
            QVERIFY(m_server.dropClientTable());
        }
        QVERIFY(db.openServer(server).ok());
        if (engine == QLatin1String("server"))
            QVERIFY(m_server.execute(QStringLiteral("ALTER TABLE ClientTable ADD CONSTRAINT "
                                                    "no_hidden CHECK (Name NOT LIKE 'Hidden%')")));
    }
    const ClientRecord open = TestFolder::sampleRecord(QStringLiteral("Open One"), "111");
    const auto shown = [&](const Status& status) {
        const QString message = status.message();
        return !message.contains(QLatin1String("Hidden")) &&
               !message.contains(QLatin1String("Open One")) &&
               !message.contains(QLatin1String("1111")) &&
               !message.contains(QLatin1String("3333")) && !message.contains(QLatin1String("€")) &&
               !message.contains(QLatin1String("0xe2"));
    };

    Status status = db.insertAll({open, refused, open}, [](int row) {
        return QStringLiteral("record %1 of the test").arg(row + 1);
    });
    QVERIFY(!status);
    QVERIFY2(status.message().contains(
                 QStringLiteral("(record 3 of the test, field \"%1\")").arg(field)),
             qPrintable(status.message()));
    QVERIFY2(shown(status), qPrintable(status.message()));
    QCOMPARE(db.rowCount(), 0);

    // A new pretest's save: the disk stays as it was.
    state.ClientFile = disk.file(QStringLiteral("CVNPRE.DAT"));
    state.EditingClient = false;
    state.Clients[1] = open;
    QVERIFY(SaveClient(state, 1).ok());
    state.Clients[2] = refused;
    status = SaveClient(state, 2);
    QVERIFY2(status.message().contains(
                 QStringLiteral("(client 2 of the data disk, field \"%1\")").arg(field)),
             qPrintable(status.message()));
    QVERIFY2(shown(status), qPrintable(status.message()));
    QCOMPARE(TestFolder::readFile(state.ClientFile), open.toBytes());

    // An edit of the client already there.
    state.EditingClient = true;
    ClientRecord edited = refused;
    edited.SSN = open.SSN;
    state.Clients[1] = edited;
    status = SaveClient(state, 1);
    QVERIFY2(status.message().contains(
                 QStringLiteral("(client 1 of the data disk, field \"%1\")").arg(field)),
             qPrintable(status.message()));
    QVERIFY2(shown(status), qPrintable(status.message()));
    QCOMPARE(names(db), QStringList{"Open One"});
}

void TestClientDatabase::serverLogHoldsNoClientValues_data()
{
    QTest::addColumn<QString>("user");
    // What the site set up for a workstation's user, as the guide says.
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<bool>("valuesLogged");
    // The test server's owner may set it for its own session.
    QTest::newRow("owner: the program keeps them out") << "corvane"
                                                       << "nothing" << false;
    QTest::newRow("workstation user with the settings on its role") << "logged_ws"
                                                                    << "role settings" << false;
    QTest::newRow("workstation user allowed to set them: the program does")
        << "logged_ws"
        << "right to set" << false;
    // What the guide warns of: the program cannot help it.
    QTest::newRow("workstation user, nothing set up") << "logged_ws"
                                                      << "nothing" << true;
}

// Qt's driver sends bound values as literals in the statement it runs: a
// statement the server refuses goes to its log with them, and with the
// failing row's detail.
void TestClientDatabase::serverLogHoldsNoClientValues()
{
    QFETCH(QString, user);
    QFETCH(QString, setUp);
    QFETCH(bool, valuesLogged);
    if (!PostgresServer::available())
        QSKIP("PostgreSQL server programs are not installed");
    QVERIFY(m_server.dropClientTable());
    {
        ClientDatabase owner;
        QVERIFY(owner.openServer(m_server.server()).ok());
    }
    const bool roleSettings = setUp == QLatin1String("role settings");
    const QString parameters = QStringLiteral("log_min_error_statement, log_error_verbosity");
    QVERIFY(m_server.exec(
        {QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                        "'logged_ws') THEN CREATE ROLE logged_ws LOGIN; END IF; END $$"),
         QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ClientTable TO logged_ws"),
         QStringLiteral("ALTER TABLE ClientTable ADD CONSTRAINT no_hidden CHECK (Name NOT LIKE "
                        "'Hidden%')"),
         roleSettings ? QStringLiteral("ALTER ROLE logged_ws SET log_min_error_statement = panic")
                      : QStringLiteral("ALTER ROLE logged_ws RESET log_min_error_statement"),
         roleSettings ? QStringLiteral("ALTER ROLE logged_ws SET log_error_verbosity = terse")
                      : QStringLiteral("ALTER ROLE logged_ws RESET log_error_verbosity"),
         setUp == QLatin1String("right to set")
             ? QStringLiteral("GRANT SET ON PARAMETER %1 TO logged_ws").arg(parameters)
             : QStringLiteral("REVOKE SET ON PARAMETER %1 FROM logged_ws").arg(parameters)}));
    ClientServer server = m_server.server();
    server.user = user;
    const qsizetype logBefore = m_server.readLog().size();
    ClientDatabase db;
    QVERIFY(db.openServer(server).ok());
    ClientRecord refused = TestFolder::sampleRecord(QStringLiteral("Hidden Name"), "222");
    refused.Answers = QStringLiteral("35").repeated(74);
    QVERIFY(!db.insertAll({refused}));
    db.close();

    const QString log = m_server.readLog().mid(logBefore);
    // The refusal itself is logged, so the log was looked at where it counts.
    QVERIFY2(log.contains(QLatin1String("no_hidden")), qPrintable(log));
    QCOMPARE(log.contains(QLatin1String("Hidden Name")), valuesLogged);
    QCOMPARE(log.contains(QLatin1String("35353535")), valuesLogged);
    // A user who may not set it for the session leaves no refusal of that.
    QVERIFY2(!log.contains(QLatin1String("permission denied to set parameter")), qPrintable(log));
}

void TestClientDatabase::serverRestartedBetweenActions()
{
    if (!PostgresServer::available())
        QSKIP("PostgreSQL server programs are not installed");
    QVERIFY(m_server.dropClientTable());
    TestFolder disk;
    RunState state(disk.path());
    QVERIFY(state.ClientDB.openServer(m_server.server()).ok());
    QVERIFY(state.ClientDB.insert(TestFolder::sampleRecord("Before", "1")).ok());

    QVERIFY(m_server.stop());
    QVERIFY(m_server.restart());
    Status status;
    QCOMPARE(state.ClientDB.rowCount(&status), 1);
    QVERIFY2(status.ok(), qPrintable(status.message()));

    QVERIFY(m_server.stop());
    QVERIFY(m_server.restart());
    state.ClientFile = disk.file(QStringLiteral("CVNPRE.DAT"));
    state.Clients[1] = TestFolder::sampleRecord("After", "2");
    status = SaveClient(state, 1);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QCOMPARE(names(state.ClientDB), (QStringList{"Before", "After"}));
    QVERIFY(QFile::exists(state.ClientFile));
}

void TestClientDatabase::serverStoppedMidRun()
{
    if (!PostgresServer::available())
        QSKIP("PostgreSQL server programs are not installed");
    QVERIFY(m_server.dropClientTable());
    TestFolder disk;
    RunState state(disk.path());
    ClientDatabase& db = state.ClientDB;
    QVERIFY(db.openServer(m_server.server()).ok());
    QVERIFY(db.insert(TestFolder::sampleRecord("Kept", "1")).ok());
    QVERIFY(m_server.stop());

    QVector<ClientRecord> batch{TestFolder::sampleRecord("Lost", "2"),
                                TestFolder::sampleRecord("Lost", "3")};
    const Status status = db.insertAll(batch);
    QCOMPARE(status.number, int(ErrorNumber::DbCannotOpen));
    QVERIFY(status.message().contains(m_server.server().label()));
    QVERIFY2(status.message().contains(QStringLiteral("Check that the server is running")),
             qPrintable(status.message()));
    Status countError;
    QCOMPARE(db.rowCount(&countError), -1);
    QCOMPARE(countError.number, int(ErrorNumber::DbCannotOpen));
    bool found = true;
    QCOMPARE(db.updateFirstBySsn(TestFolder::sampleRecord("Edited", "1"), &found).number,
             int(ErrorNumber::DbCannotOpen));
    QCOMPARE(db.deleteFirstBySsn(QStringLiteral("1"), &found).number,
             int(ErrorNumber::DbCannotOpen));

    // A new pretest saved now reaches neither the disk nor the table.
    state.ClientFile = disk.file(QStringLiteral("CVNPRE.DAT"));
    state.Clients[1] = TestFolder::sampleRecord("Lost", "4");
    QCOMPARE(SaveClient(state, 1).number, int(ErrorNumber::DbCannotOpen));
    QVERIFY(!QFile::exists(state.ClientFile));

    QVERIFY(m_server.restart());
    ClientDatabase again;
    QVERIFY(again.openServer(m_server.server()).ok());
    QCOMPARE(names(again), QStringList{"Kept"});
    // The workstation that met the stopped server goes on once it is back.
    QVERIFY(db.insert(TestFolder::sampleRecord("Later", "5")).ok());
    QCOMPARE(names(again), (QStringList{"Kept", "Later"}));
}

QTEST_GUILESS_MAIN(TestClientDatabase)
#include "test_clientdatabase.moc"
