#include "PostgresServer.h"
#include "TestFolder.h"
#include "clients/AuditTrail.h"
#include "clients/ClientDatabase.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

AuditEvent auditEvent(const QString& action, const QString& id = {}, int slot = 0)
{
    AuditEvent e;
    e.action = action;
    e.detail = QStringLiteral("detail of ") + action;
    e.disk = QStringLiteral("disks/demo-pretest");
    e.clientNo = slot;
    e.clientId = id;
    return e;
}

// A client database file holding a trail of five entries.
struct FileTrail
{
    FileTrail()
    {
        path = folder.file(QStringLiteral("CVNClnt.mdb"));
        ClientDatabase::CreateEmpty(path);
        QVERIFY(db.open(path));
        for (int n = 1; n <= 5; ++n)
            QVERIFY(trail.record(
                auditEvent(QStringLiteral("report printed"), QStringLiteral("ID-%1").arg(n), n)));
    }
    // Runs a statement past the program, as someone editing the file would.
    bool tamper(const QString& statement)
    {
        QSqlQuery query(QSqlDatabase::database(db.connectionName()));
        if (!query.exec(statement)) {
            qWarning() << query.lastError().text();
            return false;
        }
        return true;
    }
    qint64 firstBad()
    {
        qint64 bad = -1;
        const Status status = trail.verify(&bad);
        return status ? bad : -1;
    }

    TestFolder folder;
    QString path;
    ClientDatabase db;
    AuditTrail trail{db};
};

} // namespace

class TestAuditTrail : public QObject
{
    Q_OBJECT

private slots:
    void entriesAreStampedAndReadNewestFirst()
    {
        FileTrail f;
        QVector<AuditEntry> entries;
        int total = 0;
        QVERIFY(f.trail.read({}, 3, &entries, &total));
        QCOMPARE(total, 5);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].clientId, QStringLiteral("ID-5"));
        QCOMPARE(entries[2].clientId, QStringLiteral("ID-3"));
        QCOMPARE(entries[0].clientNo, 5);
        QVERIFY(!entries[0].host.isEmpty());
        QVERIFY(!entries[0].user.isEmpty());
        QVERIFY(entries[0].utc.endsWith(QLatin1Char('Z')));
        QCOMPARE(entries[0].local.left(10), QDate::currentDate().toString(Qt::ISODate));

        AuditTrail::Filter one;
        one.clientId = QStringLiteral(" ID-2 ");
        QVERIFY(f.trail.read(one, 50, &entries, &total));
        QCOMPARE(total, 1);
        QCOMPARE(entries[0].clientNo, 2);
        AuditTrail::Filter past;
        past.to = QDate::currentDate().addDays(-1);
        QVERIFY(f.trail.read(past, 50, &entries, &total));
        QCOMPARE(total, 0);
        QCOMPARE(f.firstBad(), 0);
    }

    void tamperingIsFoundAtItsEntry_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<qint64>("firstBad");
        QTest::newRow("a field changed")
            << "UPDATE AuditTrail SET ClientId = 'ID-X' WHERE Seq = 3" << qint64(3);
        QTest::newRow("an entry removed") << "DELETE FROM AuditTrail WHERE Seq = 2" << qint64(3);
        QTest::newRow("the first entry removed")
            << "DELETE FROM AuditTrail WHERE Seq = 1" << qint64(2);
        QTest::newRow("two entries swapped")
            << "UPDATE AuditTrail SET Seq = CASE Seq WHEN 3 THEN 4 ELSE 3 END WHERE Seq IN (3, 4)"
            << qint64(3);
        QTest::newRow("a change with its hash made again")
            << "UPDATE AuditTrail SET Action = 'report viewed', Hash = Hash WHERE Seq = 4"
            << qint64(4);
    }

    // An entry changed, removed or moved in the file: verification names the
    // first entry that no longer fits the chain.
    void tamperingIsFoundAtItsEntry()
    {
        QFETCH(QString, statement);
        QFETCH(qint64, firstBad);
        FileTrail f;
        if (statement.contains(QLatin1String("CASE Seq"))) {
            // Through a free place: the key must stay unique.
            QVERIFY(f.tamper(QStringLiteral("UPDATE AuditTrail SET Seq = 100 WHERE Seq = 3")));
            QVERIFY(f.tamper(QStringLiteral("UPDATE AuditTrail SET Seq = 3 WHERE Seq = 4")));
            QVERIFY(f.tamper(QStringLiteral("UPDATE AuditTrail SET Seq = 4 WHERE Seq = 100")));
        } else {
            QVERIFY(f.tamper(statement));
        }
        QCOMPARE(f.firstBad(), firstBad);
    }

    // Old entries removed by the supervisor's own screen: recorded first,
    // and the rest of the trail still verifies from the entry that follows.
    void removalOfOldEntriesKeepsTheChain()
    {
        FileTrail f;
        // The first three were made "last year".
        QVERIFY(f.tamper(QStringLiteral(
            "UPDATE AuditTrail SET AtLocal = '2025-01-0' || Seq || ' 10:00:00' WHERE Seq <= 3")));
        // Their hashes no longer fit; give them theirs again, as if recorded then.
        AuditEntry e;
        {
            QSqlQuery query(QSqlDatabase::database(f.db.connectionName()));
            QVERIFY(query.exec(QStringLiteral("SELECT Seq, AtUtc, AtLocal, Host, OsUser, Disk, "
                                              "ClientNo, ClientId, Action, Detail, PreviousHash "
                                              "FROM AuditTrail ORDER BY Seq")));
            QString previous = AuditTrail::StartHash();
            QSqlQuery update(QSqlDatabase::database(f.db.connectionName()));
            while (query.next()) {
                e.utc = query.value(1).toString();
                e.local = query.value(2).toString();
                e.host = query.value(3).toString();
                e.user = query.value(4).toString();
                e.disk = query.value(5).toString();
                e.clientNo = query.value(6).toInt();
                e.clientId = query.value(7).toString();
                e.action = query.value(8).toString();
                e.detail = query.value(9).toString();
                e.previousHash = previous;
                previous = AuditTrail::HashOf(e);
                update.prepare(QStringLiteral(
                    "UPDATE AuditTrail SET PreviousHash = ?, Hash = ? WHERE Seq = ?"));
                update.addBindValue(e.previousHash);
                update.addBindValue(previous);
                update.addBindValue(query.value(0));
                QVERIFY(update.exec());
            }
        }
        QCOMPARE(f.firstBad(), 0);

        int removed = 0;
        const Status status = f.trail.removeBefore(QDate(2026, 1, 1), &removed);
        QVERIFY2(status, qPrintable(status.message()));
        QCOMPARE(removed, 3);
        QVector<AuditEntry> entries;
        int total = 0;
        QVERIFY(f.trail.read({}, 50, &entries, &total));
        QCOMPARE(total, 3);
        QCOMPARE(entries[0].action, QStringLiteral("audit entries removed"));
        QVERIFY(entries[0].detail.startsWith(QStringLiteral("3 entries before 2026-01-01")));
        QCOMPARE(f.firstBad(), 0);
        // Removing one more by hand is still found.
        QVERIFY(f.tamper(QStringLiteral("DELETE FROM AuditTrail WHERE Seq = 4")));
        QCOMPARE(f.firstBad(), qint64(5));
    }

    // A full disk (here: a file that can no longer be written) refuses the
    // entry, and the trail is as it was.
    void unwritableEntryIsRefused()
    {
        FileTrail f;
        QVERIFY(f.tamper(QStringLiteral("PRAGMA query_only = ON")));
        QVERIFY(!f.trail.record(auditEvent(QStringLiteral("names deleted"))));
        QVERIFY(f.tamper(QStringLiteral("PRAGMA query_only = OFF")));
        QVector<AuditEntry> entries;
        int total = 0;
        QVERIFY(f.trail.read({}, 50, &entries, &total));
        QCOMPARE(total, 5);
        QCOMPARE(f.firstBad(), 0);
    }

    // On the server, a workstation's user may add entries and read them,
    // and neither change nor delete them.
    void workstationCannotChangeTheServersTrail()
    {
        if (!PostgresServer::available())
            QSKIP("PostgreSQL server programs are not installed");
        PostgresServer server;
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        {
            ClientDatabase owner;
            QVERIFY(owner.openServer(server.server()));
            AuditTrail trail(owner);
            const Status recorded = trail.record(auditEvent(QStringLiteral("program started")));
            QVERIFY2(recorded, qPrintable(recorded.message()));
        }
        QVERIFY(server.execute(QStringLiteral(
            "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'station') "
            "THEN CREATE ROLE station LOGIN; END IF; END $$")));
        QVERIFY(server.execute(
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ClientTable TO station")));
        QVERIFY(server.execute(QStringLiteral("GRANT SELECT, INSERT ON AuditTrail TO station")));

        ClientServer asStation = server.server();
        asStation.user = QStringLiteral("station");
        ClientDatabase db;
        QVERIFY(db.openServer(asStation));
        AuditTrail trail(db);
        QVERIFY(trail.record(auditEvent(QStringLiteral("report printed"), QStringLiteral("7"), 1)));
        QVector<AuditEntry> entries;
        int total = 0;
        QVERIFY(trail.read({}, 10, &entries, &total));
        QCOMPARE(total, 2);
        qint64 bad = -1;
        QVERIFY(trail.verify(&bad));
        QCOMPARE(bad, qint64(0));

        QSqlQuery query(QSqlDatabase::database(db.connectionName()));
        QVERIFY(!query.exec(QStringLiteral("UPDATE AuditTrail SET ClientId = 'X'")));
        QVERIFY(!query.exec(QStringLiteral("DELETE FROM AuditTrail")));
        int removed = 0;
        QVERIFY(!trail.removeBefore(QDate::currentDate().addDays(1), &removed));
        QVERIFY(trail.read({}, 10, &entries, &total));
        QCOMPARE(total, 4); // the removal was recorded, refused, and that too
        QCOMPARE(entries.first().action, QStringLiteral("audit entries not removed"));
    }

    // A server restarted while a workstation runs: the next entry is
    // written on a new connection, and so is the next reading.
    void entriesGoOnAfterTheServerRestarts()
    {
        if (!PostgresServer::available())
            QSKIP("PostgreSQL server programs are not installed");
        PostgresServer server;
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        ClientDatabase db;
        QVERIFY(db.openServer(server.server()));
        AuditTrail trail(db);
        QVERIFY(trail.record(auditEvent(QStringLiteral("program started"))));
        QVERIFY(server.stop());
        QVERIFY(server.restart());
        const Status recorded = trail.record(auditEvent(QStringLiteral("report viewed")));
        QVERIFY2(recorded, qPrintable(recorded.message()));
        QVERIFY(server.stop());
        QVERIFY(server.restart());
        QVector<AuditEntry> entries;
        int total = 0;
        QVERIFY(trail.read({}, 10, &entries, &total));
        QCOMPARE(total, 2);
        QCOMPARE(entries.first().action, QStringLiteral("report viewed"));
        qint64 bad = -1;
        QVERIFY(trail.verify(&bad));
        QCOMPARE(bad, qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestAuditTrail)
#include "test_audittrail.moc"
