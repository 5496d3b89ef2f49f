#include "PostgresServer.h"
#include "TestFolder.h"
#include "clients/Audit.h"
#include "clients/AuditTrail.h"
#include "clients/AuditTrailOutput.h"
#include "clients/ClientDatabase.h"
#include "core/RunState.h"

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

const char* const kFields = "AtUtc, AtLocal, Host, OsUser, Disk, ClientNo, ClientId, Action, "
                            "Detail, PreviousHash";

// The entries of the table from seq on, as stored.
QVector<AuditEntry> storedFrom(const QString& connection, qint64 seq)
{
    QSqlQuery query(QSqlDatabase::database(connection));
    query.prepare(QStringLiteral("SELECT Seq, %1, Hash FROM AuditTrail WHERE Seq >= ? ORDER BY Seq")
                      .arg(QLatin1String(kFields)));
    query.addBindValue(seq);
    QVector<AuditEntry> entries;
    if (!query.exec())
        return entries;
    while (query.next()) {
        AuditEntry e;
        e.seq = query.value(0).toLongLong();
        e.utc = query.value(1).toString();
        e.local = query.value(2).toString();
        e.host = query.value(3).toString();
        e.user = query.value(4).toString();
        e.disk = query.value(5).toString();
        e.clientNo = query.value(6).toInt();
        e.clientId = query.value(7).toString();
        e.action = query.value(8).toString();
        e.detail = query.value(9).toString();
        e.previousHash = query.value(10).toString();
        e.hash = query.value(11).toString();
        entries << e;
    }
    return entries;
}

// Chains the entries of the table from seq on again after what precedes
// them, hashed with key (plain SHA-256 when empty), as a script that edits
// the table and makes its chain fit would.
bool rechain(const QString& connection, qint64 seq, const QByteArray& key)
{
    QSqlQuery query(QSqlDatabase::database(connection));
    query.prepare(QStringLiteral("SELECT Hash FROM AuditTrail WHERE Seq < ? ORDER BY Seq DESC "
                                 "LIMIT 1"));
    query.addBindValue(seq);
    if (!query.exec())
        return false;
    QString previous = query.next() ? query.value(0).toString() : AuditTrail::StartHash();
    for (AuditEntry e : storedFrom(connection, seq)) {
        e.previousHash = previous;
        previous = AuditTrail::HashOf(e, key);
        query.prepare(
            QStringLiteral("UPDATE AuditTrail SET PreviousHash = ?, Hash = ? WHERE Seq = ?"));
        query.addBindValue(e.previousHash);
        query.addBindValue(previous);
        query.addBindValue(e.seq);
        if (!query.exec())
            return false;
    }
    return true;
}

// Adds an entry after the newest, chained without the key.
bool forge(const QString& connection)
{
    QVector<AuditEntry> all = storedFrom(connection, 0);
    if (all.isEmpty())
        return false;
    AuditEntry e = all.last();
    e.action = QStringLiteral("report viewed");
    e.previousHash = e.hash;
    e.hash = AuditTrail::HashOf(e, {});
    QSqlQuery query(QSqlDatabase::database(connection));
    query.prepare(QStringLiteral("INSERT INTO AuditTrail (%1, Hash) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?, ?, ?)")
                      .arg(QLatin1String(kFields)));
    for (const QVariant& value :
         {QVariant(e.utc), QVariant(e.local), QVariant(e.host), QVariant(e.user), QVariant(e.disk),
          QVariant(e.clientNo), QVariant(e.clientId), QVariant(e.action), QVariant(e.detail),
          QVariant(e.previousHash), QVariant(e.hash)})
        query.addBindValue(value);
    return query.exec();
}

// What is done to a trail of five entries, and where its check must find it.
struct Tampering
{
    const char* name;
    QStringList statements; // run past the program; "rechain N" / "forge" are done by the test
    qint64 firstBad;
    qint64 missingTo;
};

const QList<Tampering>& tamperings()
{
    static const QList<Tampering> all{
        {"a field changed", {"UPDATE AuditTrail SET ClientId = 'ID-X' WHERE Seq = 3"}, 3, 0},
        {"an entry removed", {"DELETE FROM AuditTrail WHERE Seq = 2"}, 3, 0},
        {"the first entry removed", {"DELETE FROM AuditTrail WHERE Seq = 1"}, 2, 0},
        {"two entries swapped",
         {"UPDATE AuditTrail SET Seq = 100 WHERE Seq = 3",
          "UPDATE AuditTrail SET Seq = 3 WHERE Seq = 4",
          "UPDATE AuditTrail SET Seq = 4 WHERE Seq = 100"},
         3,
         0},
        {"a change with its hash kept",
         {"UPDATE AuditTrail SET Action = 'report viewed', Hash = Hash WHERE Seq = 4"},
         4,
         0},
        {"the newest entries removed", {"DELETE FROM AuditTrail WHERE Seq >= 4"}, 4, 5},
        {"every entry removed", {"DELETE FROM AuditTrail"}, 1, 5},
        {"two entries changed and the chain made again without the key",
         {"UPDATE AuditTrail SET ClientId = 'ID-X' WHERE Seq IN (2, 4)", "rechain 2"},
         2,
         0},
        {"an entry added without the key", {"forge"}, 6, 0},
    };
    return all;
}

void addTamperings()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < tamperings().size(); ++i)
        QTest::newRow(tamperings()[i].name) << i;
}

// Does to the trail on connection what the tampering says, past the program.
bool tamperWith(const QString& connection, const Tampering& t)
{
    for (const QString& statement : t.statements) {
        if (statement.startsWith(QLatin1String("rechain "))) {
            if (!rechain(connection, statement.mid(8).toLongLong(), {}))
                return false;
        } else if (statement == QLatin1String("forge")) {
            if (!forge(connection))
                return false;
        } else {
            QSqlQuery query(QSqlDatabase::database(connection));
            if (!query.exec(statement)) {
                qWarning() << query.lastError().text();
                return false;
            }
        }
    }
    return true;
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
    QStringList actions()
    {
        QVector<AuditEntry> entries;
        QStringList list;
        if (!trail.read({}, 100, &entries))
            return {QStringLiteral("unreadable")};
        for (auto it = entries.crbegin(); it != entries.crend(); ++it)
            list << it->action;
        return list;
    }

    TestFolder folder;
    QString path;
    ClientDatabase db;
    AuditTrail trail{db, folder.path()};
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

    void tamperingIsFoundAtItsEntry_data() { addTamperings(); }

    // An entry changed, removed, moved or added in the file, the trail cut
    // short or emptied, its chain made again by a script that lacks the
    // key: the check names the first entry that no longer fits.
    void tamperingIsFoundAtItsEntry()
    {
        QFETCH(int, index);
        const Tampering& t = tamperings()[index];
        FileTrail f;
        QVERIFY(tamperWith(f.db.connectionName(), t));
        AuditTrail::Check check;
        QVERIFY(f.trail.verify(&check));
        QCOMPARE(check.firstBad, t.firstBad);
        QCOMPARE(check.missingTo, t.missingTo);
        // A new entry does not hide a cut: the anchor stays where it was.
        if (t.missingTo > 0) {
            QVERIFY(f.trail.record(auditEvent(QStringLiteral("report viewed"))));
            QVERIFY(f.trail.verify(&check));
            QVERIFY2(check.firstBad > 0, qPrintable(QString::number(check.firstBad)));
        }
    }

    void tamperingIsFoundOnTheServer_data() { addTamperings(); }

    // The same on a real server, done by the owner's role (which the guide
    // lets workstations share) or, for the added entry, by an insert-only
    // one; found there through the server's own anchor, even when the
    // workstation's anchor file is gone.
    void tamperingIsFoundOnTheServer()
    {
        QFETCH(int, index);
        const Tampering& t = tamperings()[index];
        if (!PostgresServer::available())
            QSKIP("PostgreSQL server programs are not installed");
        if (t.statements.first().contains(QLatin1String("SET Seq")))
            QSKIP("the server gives entry numbers that cannot be changed");
        PostgresServer server;
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        TestFolder site;
        ClientDatabase db;
        QVERIFY(db.openServer(server.server()));
        AuditTrail trail(db, site.path());
        for (int n = 1; n <= 5; ++n) {
            const Status recorded = trail.record(
                auditEvent(QStringLiteral("report printed"), QStringLiteral("ID-%1").arg(n), n));
            QVERIFY2(recorded, qPrintable(recorded.message()));
        }
        if (QByteArray(t.name).contains("added")) {
            QVERIFY(server.execute(QStringLiteral(
                "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'station') "
                "THEN CREATE ROLE station LOGIN; END IF; END $$")));
            QVERIFY(
                server.execute(QStringLiteral("GRANT SELECT, INSERT ON AuditTrail TO station")));
            ClientServer asStation = server.server();
            asStation.user = QStringLiteral("station");
            ClientDatabase station;
            QVERIFY(station.openServer(asStation));
            QVERIFY(tamperWith(station.connectionName(), t));
        } else {
            QVERIFY(tamperWith(db.connectionName(), t));
        }
        QVERIFY(QFile::remove(site.file(AuditTrail::AnchorFileName())));
        AuditTrail::Check check;
        const Status verified = trail.verify(&check);
        QVERIFY2(verified, qPrintable(verified.message()));
        QCOMPARE(check.firstBad, t.firstBad);
        QCOMPARE(check.missingTo, t.missingTo);
    }

    // A trail written before it had a key goes on keyed after an entry that
    // says where; its older entries still verify, sealed by that entry.
    void unkeyedTrailGoesOnKeyed()
    {
        FileTrail f;
        QVERIFY(rechain(f.db.connectionName(), 1, {})); // as an older version left it
        QVERIFY(QFile::remove(f.folder.file(AuditTrail::KeyFileName())));
        QVERIFY(QFile::remove(f.folder.file(AuditTrail::AnchorFileName())));
        AuditTrail older(f.db, f.folder.path());
        QVERIFY(older.record(auditEvent(QStringLiteral("program started"))));
        QCOMPARE(f.actions().mid(4),
                 (QStringList{QStringLiteral("report printed"), AuditTrail::KeyedAction(),
                              QStringLiteral("program started")}));
        AuditTrail::Check check;
        QVERIFY(older.verify(&check));
        QCOMPARE(check.firstBad, 0);
        QCOMPARE(check.keyedFrom, 6);
        QCOMPARE(check.anchorSeq, 7);
        // An older entry changed, and the plain chain made again up to the
        // keyed one: found where the two meet.
        QVERIFY(f.tamper(QStringLiteral("UPDATE AuditTrail SET ClientId = 'ID-X' WHERE Seq = 2")));
        QVERIFY(rechain(f.db.connectionName(), 2, {}));
        QVERIFY(older.verify(&check));
        QVERIFY2(check.firstBad >= 2 && check.firstBad <= 6,
                 qPrintable(QString::number(check.firstBad)));
    }

    // A keyed trail whose key file is gone is not given a new key: the
    // entry is refused, naming the file, and nothing is checked.
    void missingKeyRefusesTheEntry()
    {
        FileTrail f;
        QVERIFY(QFile::remove(f.folder.file(AuditTrail::KeyFileName())));
        AuditTrail again(f.db, f.folder.path());
        const Status refused = again.record(auditEvent(QStringLiteral("report printed")));
        QVERIFY(!refused);
        QVERIFY2(refused.message().contains(AuditTrail::KeyFileName()),
                 qPrintable(refused.message()));
        QVERIFY(!QFile::exists(f.folder.file(AuditTrail::KeyFileName())));
        AuditTrail::Check check;
        QVERIFY(again.verify(&check));
        QVERIFY(check.noKey);
        QCOMPARE(QFileInfo(f.folder.file(AuditTrail::AnchorFileName())).exists(), true);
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
        QByteArray key;
        QVERIFY(f.trail.key(&key, false));
        QVERIFY(rechain(f.db.connectionName(), 1, key));
        // And the anchor, which named the newest entry as it was.
        QVERIFY(QFile::remove(f.folder.file(AuditTrail::AnchorFileName())));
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

    // An export whose cells a spreadsheet would take for formulas carries
    // the apostrophe that stops it, and still verifies against its hashes;
    // one character changed in the file does not.
    void exportWithGuardedCellsVerifies()
    {
        FileTrail f;
        AuditEvent odd = auditEvent(QStringLiteral("report printed"), QStringLiteral("@70001"), 1);
        odd.detail = QStringLiteral("=SUM(A1), \"quoted\"\r\nand 'more' ");
        odd.disk = QStringLiteral("'-disk  ");
        QVERIFY(f.trail.record(odd));
        QVERIFY(f.trail.record(auditEvent(QStringLiteral("+plus"), QStringLiteral("-7"), 2)));
        const QString path = f.folder.file(QStringLiteral("trail.csv"));
        int rows = 0;
        QVERIFY(ExportAuditTrail(f.trail, {}, path, &rows));
        QCOMPARE(rows, 7);
        const QByteArray bytes = TestFolder::readFile(path);
        QVERIFY(bytes.contains(",'@70001,"));
        QVERIFY(bytes.contains(",\"''-disk  \","));

        QByteArray key;
        QVERIFY(f.trail.key(&key, false));
        QVector<AuditEntry> entries;
        QString problem;
        QVERIFY(ReadAuditExport(path, &entries, &problem));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(entries.size(), 7);
        QCOMPARE(entries[1].clientId, QStringLiteral("@70001"));
        QCOMPARE(entries[1].disk, odd.disk);
        QCOMPARE(AuditTrail::CheckEntries(entries, key, 0), 0);

        TestFolder::writeFile(path, QByteArray(bytes).replace(",'@70001,", ",'@70002,"));
        QVERIFY(ReadAuditExport(path, &entries, &problem));
        QCOMPARE(AuditTrail::CheckEntries(entries, key, 0), 6);
    }

    // A removal whose own entry cannot be written removes nothing: the
    // trail never loses entries it does not say it lost.
    void removalNotRecordedRemovesNothing()
    {
        FileTrail f;
        QVERIFY(f.tamper(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON AuditTrail BEGIN "
                                        "SELECT RAISE(ABORT, 'no room'); END")));
        int removed = -1;
        QVERIFY(!f.trail.removeBefore(QDate::currentDate().addDays(1), &removed));
        QCOMPARE(removed, 0);
        QCOMPARE(f.actions().size(), 5);
        QCOMPARE(f.firstBad(), 0);
    }

    // An entry that may not stand in the way (a start, an end, a wrong
    // code) and cannot be written now is kept, and goes in, marked late,
    // before the next entry that can be written.
    void quietEntryIsKeptUntilItCanBeWritten()
    {
        TestFolder folder;
        RunState state(folder.path());
        const QString path = folder.file(QStringLiteral("CVNClnt.mdb"));
        ClientDatabase::CreateEmpty(path);
        QVERIFY(state.ClientDB.open(path));
        QVERIFY(state.Trail.ensure());
        QSqlQuery query(QSqlDatabase::database(state.ClientDB.connectionName()));
        QVERIFY(query.exec(QStringLiteral("PRAGMA query_only = ON")));
        AuditQuietly(state, auditEvent(QStringLiteral("wrong secret code")));
        QVERIFY(query.exec(QStringLiteral("PRAGMA query_only = OFF")));
        AuditQuietly(state, auditEvent(QStringLiteral("program ended")));
        QVector<AuditEntry> entries;
        QVERIFY(state.Trail.read({}, 10, &entries));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[1].action, QStringLiteral("wrong secret code"));
        QVERIFY2(entries[1].detail.endsWith(QStringLiteral("recorded late")),
                 qPrintable(entries[1].detail));
        QCOMPARE(entries[0].action, QStringLiteral("program ended"));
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
        TestFolder site;
        {
            ClientDatabase owner;
            QVERIFY(owner.openServer(server.server()));
            AuditTrail trail(owner, site.path());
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
        AuditTrail trail(db, site.path());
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
        TestFolder site;
        ClientDatabase db;
        QVERIFY(db.openServer(server.server()));
        AuditTrail trail(db, site.path());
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
