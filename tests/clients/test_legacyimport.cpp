/*
 * Tests the import of client records from the old DOS program's fixed-width DATA.CVN format into
 * the client database. The first tests give ParseLegacyRecords byte streams built by legacyRecord
 * and check how they are cut into fields. The rest run ImportLegacyData in an ImportFixture
 * folder, with small shell scripts written beside the shipped importDB.sh in place of the site's
 * converters, and read the results back through ClientDatabase and AuditTrail. Server cases use
 * one PostgresServer, started by startServer at first need and skipped where PostgreSQL is absent.
 */
#include "PostgresServer.h"
#include "TestFolder.h"
#include "clients/AuditTrail.h"
#include "clients/ClientDatabase.h"
#include "clients/LegacyImport.h"
#include "core/RunState.h"

#include <QtTest>

namespace {

// One "DATA.CVN" record from its fields, each padded to its width.
QByteArray legacyRecord(const QByteArray& name, const QByteArray& ssn, const QByteArray& block,
                        const QByteArray& answers)
{
    // leftJustified with truncation both pads short text with blanks and cuts long text, so each
    // field always fills exactly its width.
    auto field = [](const QByteArray& text, int width) {
        return text.leftJustified(width, ' ', true);
    };
    // The widths add up to 25 + 11 + 18 + 148 = 202 bytes, and CRLF makes 204, the total the first
    // test expects LegacyRecordFile::RecordSize to equal.
    return field(name, 25) + field(ssn, 11) + field(block, 18) + field(answers, 148) + "\r\n";
}

// Exactly 148 bytes, filling the answers field; the last byte differs, so a field shifted or cut
// by one place would show, and the run of 2s lets a later test see whether answers leak into a
// message.
const QByteArray kFullAnswers = QByteArray(147, '2') + '5';

// The shipped conversion script, copied into a test's program folder.
void installScript(const TestFolder& folder)
{
    // The source path comes from the CORVANE_PROGRAM_DIR build macro, so tests run the script as
    // it ships.
    QFile::copy(QStringLiteral(CORVANE_PROGRAM_DIR "/importDB.sh"),
                folder.file(QStringLiteral("importDB.sh")));
}

void writeScript(const QString& path, const QByteArray& body)
{
    TestFolder::writeFile(path, "#!/bin/sh\n" + body);
    // Adds owner execute permission, so the script can be run directly through its shebang line.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

struct ImportFixture
{
    // state is built from folder.path(), which works only because folder is declared before state;
    // members are initialised in declaration order.
    ImportFixture() : state(folder.path())
    {
        // CVNClnt.mdb is the working client database that the tests read back, made fresh from
        // OrgCVNClnt.mdb for each fixture.
        QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")),
                    folder.file(QStringLiteral("CVNClnt.mdb")));
    }
    void writeServerSettings(const ClientServer& server) const
    {
        // The two-argument arg call fills %3 with the database name and %4 with the user.
        TestFolder::writeFile(folder.file(QStringLiteral("cvntest.ini")),
                              QStringLiteral("[Database]\nServer=%1\nPort=%2\nName=%3\nUser=%4\n"
                                             "SSLMode=disable\n")
                                  .arg(server.host)
                                  .arg(server.port)
                                  .arg(server.name, server.user)
                                  .toUtf8());
    }
    // Opens the database anew on each call and returns an empty vector when it cannot be opened,
    // so a zero-row check also passes when the file is gone.
    QVector<ClientRecord> rows()
    {
        ClientDatabase db;
        QVector<ClientRecord> all;
        if (db.open(folder.file(QStringLiteral("CVNClnt.mdb"))))
            db.readAll(&all);
        return all;
    }

    TestFolder folder;
    RunState state;
};

} // namespace

class TestLegacyImport : public QObject
{
    Q_OBJECT

private slots:
    void recordsAreCutAtTheirPositions()
    {
        // Every field at its full width; Windows-1252 on disk, one byte a character.
        const QByteArray bytes = legacyRecord("ZO\xCB \xC1LVAREZ-MONTENEGRO DE", "123-45-6789",
                                              "992131112/31/19992", kFullAnswers);
        QCOMPARE(bytes.size(), LegacyRecordFile::RecordSize);

        const LegacyRecordFile file = ParseLegacyRecords(bytes);
        QCOMPARE(file.records.size(), 1);
        const ClientRecord& r = file.records.first();
        QCOMPARE(r.Name.str(), QStringLiteral("ZOË ÁLVAREZ-MONTENEGRO DE"));
        QCOMPARE(r.SSN.str(), QStringLiteral("123-45-6789"));
        QCOMPARE(r.Age.str(), QStringLiteral("99"));
        QCOMPARE(r.Gender.str(), QStringLiteral("2"));
        QCOMPARE(r.Race.str(), QStringLiteral("1"));
        QCOMPARE(r.MaritalStatus.str(), QStringLiteral("3"));
        QCOMPARE(r.Education.str(), QStringLiteral("11"));
        QCOMPARE(r.TodayDate.str(), QStringLiteral("12/31/1999"));
        QCOMPARE(r.TAdmin.str(), QStringLiteral("2"));
        QCOMPARE(r.Answers.str(), QString::fromLatin1(kFullAnswers));
        QCOMPARE(file.strayBytes, 0);
    }

    void emptyAndPartialRecordsAreNotLoaded()
    {
        QByteArray empty(LegacyRecordFile::RecordSize, ' ');
        // A NUL in the first byte marks an empty record; the filler has no CRLF but still fills
        // one record's size, because records are taken by size, not by line.
        empty[0] = '\0';
        const QByteArray bytes =
            empty + legacyRecord("ANN", "1", "402311212/01/19951", kFullAnswers) + empty +
            legacyRecord("BO", "2", "", "") + legacyRecord("CUT SHORT", "3", "", "").left(100);
        const LegacyRecordFile file = ParseLegacyRecords(bytes);
        QCOMPARE(file.records.size(), 2);
        QCOMPARE(file.records.at(0).Name.trimmed(), QStringLiteral("ANN"));
        QCOMPARE(file.records.at(0).TodayDate.str(), QStringLiteral("12/01/1995"));
        QCOMPARE(file.records.at(0).TAdmin.str(), QStringLiteral("1"));
        QCOMPARE(file.records.at(1).Name.trimmed(), QStringLiteral("BO"));
        // positions are 1-based places in the file, counting the empty records that were skipped.
        QCOMPARE(file.positions, (QVector<int>{2, 4}));
        QCOMPARE(file.strayBytes, 100);
        QVERIFY(ParseLegacyRecords({}).records.isEmpty());
    }

    void convertedRecordsAreAppended_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("file") << false;
        QTest::newRow("server") << true;
    }

    // Rows are appended after those already there, in file order, letter for
    // letter. On a site without a server the run goes on with the program
    // folder's client database; on one with a server the rows go there and
    // the program folder's file is left alone.
    void convertedRecordsAreAppended()
    {
        QFETCH(bool, server);
        // Without PostgreSQL installed startServer has already marked the test skipped, so it only
        // returns.
        if (server && !startServer())
            return;
        ImportFixture f;
        ClientDatabase target;
        if (server) {
            f.writeServerSettings(m_server.server());
            // Dropping the table first keeps rows from an earlier server run out of the count.
            QVERIFY(m_server.dropClientTable());
            QVERIFY(target.openServer(m_server.server()));
        } else {
            QVERIFY(target.open(f.folder.file(QStringLiteral("CVNClnt.mdb"))));
        }
        // One existing row, so the three imported rows are expected at indexes 1 to 3, after it.
        QVERIFY(target.insert(TestFolder::sampleRecord("ANN", "1")));
        target.close();
        installScript(f.folder);
        // A site's converters beside the script; here they copy a prepared file.
        const QByteArray accented = QByteArray("PE\xD1") + "A LUZ \x80\x9C"; // Windows-1252
        // A C converter's padding: NUL bytes where blanks belong.
        const QByteArray padded = legacyRecord("ZOE", "4", "", "").replace(' ', '\0');
        TestFolder::writeFile(f.folder.file(QStringLiteral("prepared")),
                              legacyRecord("ANN", "1", "40", "") +
                                  legacyRecord(accented, "3", "", "") + padded);
        // The old database the script looks for; its content does not matter, because proisamd
        // ignores its input.
        TestFolder::writeFile(f.folder.file(QStringLiteral("CVNY.MDB")), "old");
        writeScript(f.folder.file(QStringLiteral("newdbfil")), "cp \"$1\" \"$2\"\n");
        // proisamd copies the prepared file to its second argument whatever it is given, so the
        // import sees the three records above.
        writeScript(f.folder.file(QStringLiteral("proisamd")), "cp prepared \"$2\"\n");
        const QString elsewhere = QStringLiteral("/elsewhere/CVNClnt.mdb");
        // With no server the run must switch ClientDBPath back to the program folder's file; with
        // a server it must leave the path as set here.
        f.state.ClientDBPath = elsewhere;

        LegacyImportResult result;
        QVERIFY(ImportLegacyData(f.state, &result));
        QVERIFY2(result.converted, qPrintable(result.reason));
        QCOMPARE(result.rowsAdded, 3);
        QCOMPARE(f.state.ClientDBPath,
                 server ? elsewhere : f.folder.file(QStringLiteral("CVNClnt.mdb")));
        QVector<ClientRecord> rows;
        if (server) {
            QVERIFY(target.openServer(m_server.server()));
            QVERIFY(target.readAll(&rows));
            // In server mode the program folder's file, empty from the fixture's copy, must stay
            // empty.
            QCOMPARE(f.rows().size(), 0);
        } else {
            rows = f.rows();
        }
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(1).Name.trimmed(), QStringLiteral("ANN"));
        // Age is the first two bytes of the block field "40".
        QCOMPARE(rows.at(1).Age.str(), QStringLiteral("40"));
        QCOMPARE(rows.at(2).Name.trimmed(), QStringLiteral("PEÑA LUZ €œ"));
        QCOMPARE(rows.at(3).Name.str(), QStringLiteral("ZOE").leftJustified(25));
        QCOMPARE(rows.at(3).Answers.str(), QString(148, QLatin1Char(' ')));
        QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("CVNY.ISM"))));
        // Its rows committed, the converted file names nobody any more.
        QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("DATA.CVN"))));
        // The import is in the audit trail of the database it went into.
        ClientDatabase local;
        if (!server)
            QVERIFY(local.open(f.folder.file(QStringLiteral("CVNClnt.mdb"))));
        QVector<AuditEntry> entries;
        // The entry is looked for in whichever database received the rows.
        QVERIFY(AuditTrail(server ? target : local, {}).read({}, 10, &entries));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].action, QStringLiteral("legacy import"));
        // The count is 3, each record that arrived, the all-NUL one included.
        QCOMPARE(entries[0].detail, QStringLiteral("3 client records from DATA.CVN"));
    }

    // A DATA.CVN left from an earlier conversion does not hide a newer copy
    // of the old database: with the converters there, that is converted.
    void newerOldDatabaseIsConvertedAfresh()
    {
        ImportFixture f;
        installScript(f.folder);
        const QString stale = f.folder.file(QStringLiteral("DATA.CVN"));
        TestFolder::writeFile(stale, legacyRecord("STALE", "1", "", ""));
        QFile file(stale);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The old modification time makes DATA.CVN older than the CVNY.MDB written below; the file
        // is opened read-write because setting its time needs an open handle.
        QVERIFY(file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)),
                                 QFileDevice::FileModificationTime));
        file.close();
        TestFolder::writeFile(f.folder.file(QStringLiteral("prepared")),
                              legacyRecord("FRESH", "2", "", ""));
        TestFolder::writeFile(f.folder.file(QStringLiteral("CVNY.MDB")), "old");
        writeScript(f.folder.file(QStringLiteral("newdbfil")), "cp \"$1\" \"$2\"\n");
        writeScript(f.folder.file(QStringLiteral("proisamd")), "cp prepared \"$2\"\n");

        LegacyImportResult result;
        QVERIFY(ImportLegacyData(f.state, &result));
        QVERIFY2(result.converted, qPrintable(result.reason));
        const QVector<ClientRecord> rows = f.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).Name.trimmed(), QStringLiteral("FRESH"));
    }

    void failedConversionImportsNothing_data()
    {
        // With the shipped script and no newdbfil or proisamd beside it, the reason should be the
        // missing converter.
        QTest::addColumn<QByteArray>("script"); // empty: the shipped one
        QTest::addColumn<QString>("reason");
        QTest::newRow("no converter")
            << QByteArray() << QStringLiteral("No converter for the DOS database is installed");
        // Only what the script writes to stderr should become the reason; the "working" line on
        // stdout should not.
        QTest::newRow("script fails")
            << QByteArray("echo working\necho 'The old file is damaged.' >&2\nexit 3\n")
            << QStringLiteral("The old file is damaged.");
        QTest::newRow("fails silently")
            << QByteArray("exit 4\n") << QStringLiteral("ended with status 4");
        QTest::newRow("leaves no file")
            << QByteArray("exit 0\n") << QStringLiteral("left no DATA.CVN");
    }

    void failedConversionImportsNothing()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, reason);
        ImportFixture f;
        TestFolder::writeFile(f.folder.file(QStringLiteral("CVNY.MDB")), "old");
        if (script.isEmpty())
            installScript(f.folder);
        else
            writeScript(f.folder.file(QStringLiteral("importDB.sh")), script);
        const QString before = f.state.ClientDBPath;

        LegacyImportResult result;
        // A failed conversion still returns a success status; the failure is reported through
        // result.converted and result.reason.
        QVERIFY(ImportLegacyData(f.state, &result));
        QVERIFY(!result.converted);
        QVERIFY2(result.reason.contains(reason), qPrintable(result.reason));
        QCOMPARE(f.rows().size(), 0);
        // A failed run must not move the client database path.
        QCOMPARE(f.state.ClientDBPath, before);
    }

    void missingScriptIsAReason()
    {
        ImportFixture f;
        LegacyImportResult result;
        // No importDB.sh at all is also reported as a reason, not as an error status.
        QVERIFY(ImportLegacyData(f.state, &result));
        QVERIFY(!result.converted);
        QVERIFY2(result.reason.contains(QStringLiteral("importDB.sh is missing")),
                 qPrintable(result.reason));
    }

    void databaseErrorAddsNothing_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no file") << false << ErrorNumber::DbCouldNotFindFile << "CVNClnt.mdb";
        QTest::newRow("server unreachable")
            << true << ErrorNumber::DbCannotOpen << "127.0.0.1:1/pretest";
    }

    // A client database that cannot take the rows keeps none of them.
    void databaseErrorAddsNothing()
    {
        QFETCH(bool, server);
        QFETCH(int, number);
        QFETCH(QString, detail);
        ImportFixture f;
        installScript(f.folder);
        // A lower-case data.cvn and no CVNY.MDB, so there is nothing to convert and the existing
        // file is loaded as DATA.CVN.
        TestFolder::writeFile(f.folder.file(QStringLiteral("data.cvn")),
                              legacyRecord("ANN", "1", "", ""));
        if (server) {
            ClientServer nowhere; // nothing listens on port 1
            nowhere.host = QStringLiteral("127.0.0.1");
            nowhere.port = 1;
            nowhere.name = QStringLiteral("pretest");
            f.writeServerSettings(nowhere);
        } else {
            QFile::remove(f.folder.file(QStringLiteral("CVNClnt.mdb")));
        }
        LegacyImportResult result;
        const Status status = ImportLegacyData(f.state, &result);
        QCOMPARE(status.number, number);
        QVERIFY2(status.message().contains(detail), qPrintable(status.message()));
        QVERIFY(!result.converted);
        // Only the server case can count rows; in the file case the database file was removed.
        if (server)
            QCOMPARE(f.rows().size(), 0);
    }

    // The database refuses the third record: the message names it by its
    // place in DATA.CVN (the empty record before it counted) and its field,
    // never by what it holds, and nothing is added.
    void refusedRecordIsNamedByItsPlace()
    {
        ImportFixture f;
        installScript(f.folder);
        // The trigger aborts any insert whose name starts with HIDDEN, so the third record fails
        // after ANN would have gone in.
        QVERIFY(TestFolder::executeOnFile(
            f.folder.file(QStringLiteral("CVNClnt.mdb")),
            {QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ClientTable WHEN NEW.Name "
                            "LIKE 'HIDDEN%' BEGIN SELECT RAISE(ABORT, 'refused'); END")}));
        QByteArray empty = legacyRecord("", "", "", "");
        // Record 2 is empty, skipped but still counted, which makes HIDDEN NAME record 3.
        empty[0] = '\0';
        TestFolder::writeFile(f.folder.file(QStringLiteral("data.cvn")),
                              legacyRecord("ANN", "1", "", kFullAnswers) + empty +
                                  legacyRecord("HIDDEN NAME", "3", "", kFullAnswers));
        LegacyImportResult result;
        const Status status = ImportLegacyData(f.state, &result);
        const QString message = status.message();
        QVERIFY2(message.contains(QStringLiteral("(record 3 of DATA.CVN, field \"Name\")")),
                 qPrintable(message));
        // The message may give the record's place and field, but no name or answer text from the
        // records.
        QVERIFY2(!message.contains(QStringLiteral("HIDDEN")) &&
                     !message.contains(QStringLiteral("ANN")) &&
                     !message.contains(QStringLiteral("2222")),
                 qPrintable(message));
        QCOMPARE(f.rows().size(), 0);
    }

private:
    // The shared server, started by the first test that needs it; false
    // (the test skipped or failed) when there is none.
    bool startServer()
    {
        if (!PostgresServer::available()) {
            QTest::qSkip("PostgreSQL server programs are not installed", __FILE__, __LINE__);
            return false;
        }
        QString why;
        // m_server lives as long as the test object, so the server is started once and reused by
        // later server cases.
        if (!m_server.isRunning() && !m_server.start(&why)) {
            QTest::qFail(qPrintable(why), __FILE__, __LINE__);
            return false;
        }
        return true;
    }

    PostgresServer m_server;
};

// Runs the tests without a GUI application; the moc include is needed because Q_OBJECT is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestLegacyImport)
#include "test_legacyimport.moc"
