// The copy command between a client database file and the database server,
// run as a site runs it: a copy of the command in a program folder of its
// own, against a PostgreSQL server the test starts for itself.
#include "PostgresServer.h"
#include "TestFolder.h"
#include "clients/AuditTrail.h"
#include "clients/ClientDatabase.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// A password the server does not need; it must never be repeated.
const QByteArray kPassword = "never-show-this-3141";

struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The ten stored fields of each row, letter for letter, one line a row.
QStringList asText(const QVector<ClientRecord>& rows)
{
    QStringList lines;
    for (const ClientRecord& r : rows)
        lines << QStringList{r.Name.str(),          r.SSN.str(),       r.Age.str(),
                             r.Gender.str(),        r.Race.str(),      r.Education.str(),
                             r.MaritalStatus.str(), r.TodayDate.str(), r.TAdmin.str(),
                             r.Answers.str()}
                     .join(QLatin1Char('|'));
    return lines;
}

// Rows with the ID numbers 700-00-first, 700-00-(first + 1), ...
QVector<ClientRecord> records(const QStringList& names, int first = 0)
{
    QVector<ClientRecord> rows;
    for (int i = 0; i < names.size(); ++i)
        rows << TestFolder::sampleRecord(
            names[i], QStringLiteral("700-00-%1").arg(first + i, 4, 10, QLatin1Char('0')));
    return rows;
}

// A statement on a client database file, as another program would run it.
// A program folder holding a copy of the command and a settings file that
// names the test's server.
struct CopyFixture
{
    explicit CopyFixture(const PostgresServer& pg) : pg(pg)
    {
        command = folder.file(QStringLiteral("corvane-copy-clients"));
        QFile::copy(QStringLiteral(CORVANE_COPY_COMMAND), command);
        QFile::setPermissions(command, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        writeSettings(pg.server().port);
        // Each test is a site of its own: the server's trail, keyed with an
        // earlier test's key, goes with it.
        pg.execute(QStringLiteral("DROP TABLE IF EXISTS AuditTrail, AuditTrailAnchor CASCADE"));
    }

    void writeSettings(int port) const
    {
        TestFolder::writeFile(folder.file(QStringLiteral("cvntest.ini")),
                              QStringLiteral("[Database]\nServer=127.0.0.1\nPort=%1\nName=%2\n"
                                             "User=%3\nSSLMode=disable\n")
                                  .arg(port)
                                  .arg(pg.server().name, pg.server().user)
                                  .toUtf8());
    }

    // A client database file in the folder holding these rows.
    QString makeFile(const QString& name, const QVector<ClientRecord>& rows) const
    {
        const QString path = folder.file(name);
        QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")), path);
        ClientDatabase db;
        if (!db.open(path) || !db.insertAll(rows))
            qWarning("cannot fill %s", qPrintable(path));
        return path;
    }

    // The server's table, fresh and holding these rows.
    bool resetServer(const QVector<ClientRecord>& rows) const
    {
        ClientDatabase db;
        return pg.dropClientTable() && db.openServer(pg.server()) && db.insertAll(rows);
    }

    static QStringList fileRows(const QString& path)
    {
        ClientDatabase db;
        QVector<ClientRecord> rows;
        if (!db.open(path) || !db.readAll(&rows))
            return {QStringLiteral("(unreadable)")};
        return asText(rows);
    }

    QStringList serverRows() const
    {
        ClientDatabase db;
        QVector<ClientRecord> rows;
        if (!db.openServer(pg.server()) || !db.readAll(&rows))
            return {QStringLiteral("(unreadable)")};
        return asText(rows);
    }

    // The details of the server's audit entries for copies, oldest first.
    QStringList copiesRecorded() const
    {
        ClientDatabase db;
        QVector<AuditEntry> entries;
        if (!db.openServer(pg.server()) || !AuditTrail(db, {}).read({}, 1000, &entries))
            return {QStringLiteral("(unreadable)")};
        QStringList details;
        for (auto it = entries.crbegin(); it != entries.crend(); ++it)
            if (it->action == QLatin1String("pretest table copied by corvane-copy-clients"))
                details << it->detail;
        return details;
    }

    Outcome run(const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSWORD"), QString::fromLatin1(kPassword));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        process.start(command, arguments);
        Outcome outcome;
        if (!process.waitForFinished(60000))
            return outcome;
        outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        outcome.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
        return outcome;
    }

    const PostgresServer& pg;
    TestFolder folder;
    QString command;
};

} // namespace

class TestCopyClients : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void roundTripKeepsEveryLetterAndTheOrder();
    void targetWithRowsNeedsAppend_data() { directions(); }
    void targetWithRowsNeedsAppend();
    void failedCopyLeavesTargetAsItWas_data() { directions(); }
    void failedCopyLeavesTargetAsItWas();
    void appendSkipsIdsTheTargetHolds_data() { directions(); }
    void appendSkipsIdsTheTargetHolds();
    void appendWaitsForASaveAndSkipsItsId();
    void badInputChangesNothing_data();
    void badInputChangesNothing();

private:
    void directions();

    PostgresServer m_server;
};

void TestCopyClients::initTestCase()
{
    if (!PostgresServer::available())
        QSKIP("PostgreSQL server programs are not installed");
    QString why;
    if (!m_server.start(&why))
        QFAIL(qPrintable(why));
}

void TestCopyClients::cleanupTestCase()
{
    QVERIFY(m_server.stop());
}

void TestCopyClients::directions()
{
    QTest::addColumn<bool>("toServer");
    QTest::newRow("file to server") << true;
    QTest::newRow("server to file") << false;
}

// A site moves over and later backs the server up: the new file holds what
// the old one held, every letter of the Windows-1252 range, the blanks that
// pad each field and the order of rows with the same ID.
void TestCopyClients::roundTripKeepsEveryLetterAndTheOrder()
{
    CopyFixture f(m_server);
    QVector<ClientRecord> rows =
        records({QStringLiteral("PEÑA LUZ"), QStringLiteral("MÜLLER"),
                 QStringLiteral("ŠŒŽ€ ‚ƒ„…†‡ˆ‰‹‘’“”•–—˜™š›œžŸ"), QStringLiteral("ÀÉÎÕÜ àéîõü ÿß¡¿"),
                 QStringLiteral("  LEADING BLANKS"), QStringLiteral("ZOË SECOND OF 0001")});
    rows[5].SSN = rows[1].SSN;
    rows[2].Answers = QString(147, QLatin1Char('1')) + QLatin1Char('5');
    rows[3].SSN = QStringLiteral(" 12");
    QVERIFY(m_server.dropClientTable());
    QVERIFY(m_server.execute(QStringLiteral("DROP TABLE IF EXISTS AuditTrail")));
    const QString original = f.makeFile(QStringLiteral("CVNClnt.mdb"), rows);

    Outcome outcome = f.run({QStringLiteral("--from-file"), original});
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
    QVERIFY2(outcome.out.contains(QStringLiteral("copied 6 rows")), qPrintable(outcome.out));
    QCOMPARE(f.serverRows(), asText(rows));

    // The options name the server where the settings do not.
    f.writeSettings(1);
    const QString backup = f.folder.file(QStringLiteral("backup.mdb"));
    outcome = f.run({QStringLiteral("--to-file"), backup, QStringLiteral("--port"),
                     QString::number(m_server.server().port)});
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
    QCOMPARE(CopyFixture::fileRows(backup), asText(rows));
    // Both copies are in the server's audit trail, the way each went.
    const QStringList copies = f.copiesRecorded();
    QCOMPARE(copies.size(), 2);
    QVERIFY2(copies[0].startsWith(QStringLiteral("from ") + original), qPrintable(copies[0]));
    QVERIFY2(copies[1].endsWith(QStringLiteral("to ") + backup), qPrintable(copies[1]));
}

void TestCopyClients::targetWithRowsNeedsAppend()
{
    QFETCH(bool, toServer);
    CopyFixture f(m_server);
    const QVector<ClientRecord> existing = records({QStringLiteral("EXISTING")});
    const QVector<ClientRecord> copied =
        records({QStringLiteral("NEW ONE"), QStringLiteral("NEW TWO")}, 1);
    const QString file = f.makeFile(QStringLiteral("CVNClnt.mdb"), toServer ? copied : existing);
    QVERIFY(f.resetServer(toServer ? existing : copied));
    const auto target = [&] { return toServer ? f.serverRows() : CopyFixture::fileRows(file); };
    const QStringList arguments{
        toServer ? QStringLiteral("--from-file") : QStringLiteral("--to-file"), file};

    Outcome outcome = f.run(arguments);
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY2(outcome.err.contains(QStringLiteral("already holds 1 row; nothing was copied")) &&
                 outcome.err.contains(QStringLiteral("--append")),
             qPrintable(outcome.err));
    QCOMPARE(target(), asText(existing));

    outcome = f.run(arguments + QStringList{QStringLiteral("--append")});
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
    QVERIFY2(outcome.out.contains(QStringLiteral("copied 2 rows")), qPrintable(outcome.out));
    QCOMPARE(target(), asText(existing + copied));
}

// The target refuses the third of four rows (as a full disk or a broken
// connection would stop a copy half-way): the two before it must go too.
void TestCopyClients::failedCopyLeavesTargetAsItWas()
{
    QFETCH(bool, toServer);
    CopyFixture f(m_server);
    const QVector<ClientRecord> existing = records({QStringLiteral("EXISTING")});
    const QVector<ClientRecord> copied =
        records({QStringLiteral("GOOD ONE"), QStringLiteral("GOOD TWO"), QStringLiteral("REFUSED"),
                 QStringLiteral("GOOD THREE")},
                1);
    const QString file = f.makeFile(QStringLiteral("CVNClnt.mdb"), toServer ? copied : existing);
    QVERIFY(f.resetServer(toServer ? existing : copied));
    if (toServer) {
        QVERIFY(m_server.execute(QStringLiteral(
            "CREATE OR REPLACE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN IF NEW.Name LIKE 'REFUSED%' THEN RAISE EXCEPTION 'refused'; END IF; "
            "RETURN NEW; END $$")));
        QVERIFY(m_server.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON "
                                                "ClientTable FOR EACH ROW EXECUTE FUNCTION "
                                                "refuse_row()")));
    } else {
        QVERIFY(TestFolder::executeOnFile(
            file, {QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ClientTable WHEN "
                                  "NEW.Name LIKE 'REFUSED%' BEGIN SELECT RAISE(ABORT, 'refused'); "
                                  "END")}));
    }

    const Outcome outcome =
        f.run({toServer ? QStringLiteral("--from-file") : QStringLiteral("--to-file"), file,
               QStringLiteral("--append")});
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY2(outcome.err.contains(QStringLiteral("failed and nothing was copied")),
             qPrintable(outcome.err));
    // The refused row by its place in the source and its field, never its name.
    const QString source = toServer ? file : QStringLiteral("the server's table at ");
    QVERIFY2(outcome.err.contains(QStringLiteral("(row 3 of %1").arg(source)) &&
                 outcome.err.contains(QStringLiteral(", field \"Name\")")),
             qPrintable(outcome.err));
    QVERIFY2(!outcome.err.contains(QStringLiteral("REFUSED")), qPrintable(outcome.err));
    QCOMPARE(toServer ? f.serverRows() : CopyFixture::fileRows(file), asText(existing));
}

// The target holds X; the source holds Y, X (another person's pretest under
// the same ID), Z and Y again. Only Y and Z go in: a later posttest under X
// must still find the one pretest that is X's.
void TestCopyClients::appendSkipsIdsTheTargetHolds()
{
    QFETCH(bool, toServer);
    CopyFixture f(m_server);
    const QVector<ClientRecord> existing = records({QStringLiteral("HOLDER OF X")}, 0);
    QVector<ClientRecord> source = records({QStringLiteral("Y ONE"), QStringLiteral("OTHER X"),
                                            QStringLiteral("Z"), QStringLiteral("Y AGAIN")},
                                           1);
    source[1].SSN = existing[0].SSN;
    source[3].SSN = source[0].SSN;
    const QString file = f.makeFile(QStringLiteral("CVNClnt.mdb"), toServer ? source : existing);
    QVERIFY(f.resetServer(toServer ? existing : source));

    const Outcome outcome =
        f.run({toServer ? QStringLiteral("--from-file") : QStringLiteral("--to-file"), file,
               QStringLiteral("--append")});
    QCOMPARE(outcome.exitCode, 3);
    const QString from = toServer ? file : QStringLiteral("the server's table at ");
    QVERIFY2(outcome.err.contains(QStringLiteral("row 2 of %1").arg(from)) &&
                 outcome.err.contains(QStringLiteral("row 4 of %1").arg(from)) &&
                 outcome.err.count(QStringLiteral("skipped")) == 2,
             qPrintable(outcome.err));
    QVERIFY2(!outcome.err.contains(QStringLiteral("OTHER X")) &&
                 !outcome.err.contains(QStringLiteral("Y AGAIN")),
             qPrintable(outcome.err));
    QVERIFY2(outcome.out.contains(QStringLiteral("copied 2 rows")) &&
                 outcome.out.contains(QStringLiteral("skipped 2 rows")),
             qPrintable(outcome.out));
    QCOMPARE(toServer ? f.serverRows() : CopyFixture::fileRows(file),
             asText(existing + QVector<ClientRecord>{source[0], source[2]}));
}

// A workstation's new pretest under X is held after its disk was written,
// before its commit, while --append brings X in from a file: the copy waits
// for the save and then leaves its X out.
void TestCopyClients::appendWaitsForASaveAndSkipsItsId()
{
    CopyFixture f(m_server);
    const QVector<ClientRecord> copied =
        records({QStringLiteral("COPIED X"), QStringLiteral("COPIED Y")}, 10);
    const QString file = f.makeFile(QStringLiteral("CVNClnt.mdb"), copied);
    QVERIFY(f.resetServer(records({QStringLiteral("EARLIER")}, 0)));
    const ClientRecord saved =
        TestFolder::sampleRecord(QStringLiteral("SAVED X"), copied[0].SSN.str());

    ClientDatabase workstation;
    QVERIFY(workstation.openServer(m_server.server()));
    ClientDatabase watcher;
    QVERIFY(watcher.openServer(m_server.server()));
    QProcess copy;
    Outcome outcome;
    bool added = false;
    bool copyWaited = false;
    const Status status = workstation.insertIfNewId(saved, &added, [&] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSWORD"), QString::fromLatin1(kPassword));
        copy.setProcessEnvironment(environment);
        copy.setWorkingDirectory(f.folder.path());
        copy.start(f.command, {QStringLiteral("--from-file"), file, QStringLiteral("--append")});
        // The copy is under way once it waits for the lock the save holds.
        QSqlQuery query(QSqlDatabase::database(watcher.connectionName()));
        for (int tries = 0; tries < 600 && !copyWaited; ++tries) {
            QTest::qWait(50);
            copyWaited = query.exec(QStringLiteral(
                             "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' "
                             "AND NOT granted")) &&
                         query.next() && query.value(0).toInt() > 0;
        }
        return Status::success();
    });
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QVERIFY(added);
    QVERIFY(copyWaited);
    QVERIFY(copy.waitForFinished(60000));
    outcome.exitCode = copy.exitCode();
    outcome.out = QString::fromLocal8Bit(copy.readAllStandardOutput());
    outcome.err = QString::fromLocal8Bit(copy.readAllStandardError());
    QCOMPARE(outcome.exitCode, 3);
    QVERIFY2(outcome.err.contains(QStringLiteral("row 1 of %1 skipped").arg(file)),
             qPrintable(outcome.err));
    QCOMPARE(f.serverRows(), asText(records({QStringLiteral("EARLIER")}, 0) +
                                    QVector<ClientRecord>{saved, copied[1]}));
}

void TestCopyClients::badInputChangesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("settings"); // whether cvntest.ini names the server
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString file = QStringLiteral("CVNClnt.mdb");
    QTest::newRow("no direction") << QStringList{} << true << 2
                                  << "say which way to copy: --from-file FILE";
    QTest::newRow("both directions") << QStringList{"--from-file", file, "--to-file", "b.mdb"}
                                     << true << 2 << "say which way to copy: --from-file FILE";
    QTest::newRow("port out of range") << QStringList{"--from-file", file, "--port", "70000"}
                                       << true << 2 << "--port must be a number";
    QTest::newRow("no server anywhere")
        << QStringList{"--from-file", file} << false << 2 << "no database server";
    QTest::newRow("missing file") << QStringList{"--from-file", "gone/CVNClnt.mdb"} << true << 1
                                  << "cannot open the client database gone/CVNClnt.mdb: there is "
                                     "no such folder (error 3044)";
    QTest::newRow("not a database") << QStringList{"--from-file", "cvntest.ini"} << true << 1
                                    << "cannot open the client database cvntest.ini: it is not a "
                                       "client database";
    QTest::newRow("unreachable server")
        << QStringList{"--from-file", file, "--port", "1"} << true << 1
        << "The database server 127.0.0.1:1/pretest could not be reached. Check that the "
           "server is running";
    QTest::newRow("backup, unreachable server")
        << QStringList{"--to-file", "backup.mdb", "--port", "1"} << true << 1
        << "The database server 127.0.0.1:1/pretest could not be reached. Check that the "
           "server is running";
    QTest::newRow("backup into a missing folder")
        << QStringList{"--to-file", "gone/backup.mdb"} << true << 1 << "no such folder";
}

void TestCopyClients::badInputChangesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, settings);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    CopyFixture f(m_server);
    const QVector<ClientRecord> existing = records({QStringLiteral("EXISTING")});
    const QString file = f.makeFile(QStringLiteral("CVNClnt.mdb"), records({"IN FILE"}));
    QVERIFY(f.resetServer(existing));
    if (!settings)
        QVERIFY(QFile::remove(f.folder.file(QStringLiteral("cvntest.ini"))));

    const Outcome outcome = f.run(arguments);
    QCOMPARE(outcome.exitCode, exitCode);
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    QVERIFY(!outcome.err.contains(QString::fromLatin1(kPassword)));
    QVERIFY(outcome.out.isEmpty());
    QCOMPARE(f.serverRows(), asText(existing));
    QCOMPARE(CopyFixture::fileRows(file), asText(records({"IN FILE"})));
    QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("backup.mdb"))));
}

QTEST_GUILESS_MAIN(TestCopyClients)
#include "test_copyclients.moc"
