// The pretest database's behaviour on both back ends: the SQLite file and a
// PostgreSQL server that the test starts for itself.
#include "PostgresServer.h"
#include "TestFolder.h"
#include "clients/ClientDatabase.h"

#include <QFile>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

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

    void racingWorkstationsAddOneRow();
    void unreachableServerIsNamed();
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

void TestClientDatabase::unreachableServerIsNamed()
{
    ClientServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 1; // nothing listens there
    nowhere.name = QStringLiteral("pretest");
    nowhere.user = QStringLiteral("corvane");
    ClientDatabase db;
    const Status status = db.openServer(nowhere);
    QCOMPARE(status.number, int(ErrorNumber::DbCannotOpen));
    QVERIFY2(status.message().contains(QStringLiteral("127.0.0.1:1/pretest")),
             qPrintable(status.message()));
    QVERIFY(!db.isOpen());
}

void TestClientDatabase::serverStoppedMidRun()
{
    if (!PostgresServer::available())
        QSKIP("PostgreSQL server programs are not installed");
    QVERIFY(m_server.dropClientTable());
    ClientDatabase db;
    QVERIFY(db.openServer(m_server.server()).ok());
    QVERIFY(db.insert(TestFolder::sampleRecord("Kept", "1")).ok());
    QVERIFY(m_server.stop());

    QVector<ClientRecord> batch{TestFolder::sampleRecord("Lost", "2"),
                                TestFolder::sampleRecord("Lost", "3")};
    const Status status = db.insertAll(batch);
    QCOMPARE(status.number, int(ErrorNumber::DbCannotOpen));
    QVERIFY(status.message().contains(m_server.server().label()));
    Status countError;
    QCOMPARE(db.rowCount(&countError), -1);
    QCOMPARE(countError.number, int(ErrorNumber::DbCannotOpen));

    QVERIFY(m_server.restart());
    ClientDatabase again;
    QVERIFY(again.openServer(m_server.server()).ok());
    QCOMPARE(again.rowCount(), 1);
}

QTEST_GUILESS_MAIN(TestClientDatabase)
#include "test_clientdatabase.moc"
