/*
 * Tests Startup::run, from reading the settings file to opening the pretest database, with a
 * scripted prompter, a RecordingScreens that logs screen calls and a NoChooser that picks no
 * drive. Each test writes a settings file, usually with a data disk in a TestFolder, and scripts
 * every message it expects. It then runs startup and checks the result, the prompts, the screen
 * calls, the files left behind and the RunState. Startup's legacyConversion and loadScoringTables
 * hooks are replaced to steer the DOS conversion and the loading of scoring tables. Tests that
 * need a PostgreSQL server share m_server and skip when its programs are not installed.
 */
#include "FixedClock.h"
#include "PostgresServer.h"
#include "ScriptedPrompter.h"
#include "TestFolder.h"
#include "app/DriveSelect.h"
#include "app/Startup.h"
#include "clients/ClientDatabase.h"
#include "core/RunState.h"

#include <QtTest>

namespace {

// Keeps the order of screen calls so a test can compare the whole sequence, such as splash, main,
// activate on success or close alone on failure.
class RecordingScreens : public StartupScreens
{
public:
    QStringList calls;
    void showSplash() override { calls << QStringLiteral("splash"); }
    void showMainWindow() override { calls << QStringLiteral("main"); }
    void activateMainWindow() override { calls << QStringLiteral("activate"); }
    void closeAll() override { calls << QStringLiteral("close"); }
};

// Counts how often a drive is asked for and returns an empty name each time.
class NoChooser : public DriveChooser
{
public:
    int asked = 0;
    QString chooseDrive(const QString&) override
    {
        ++asked;
        return {};
    }
};

struct StartupFixture
{
    // folder and prompter are declared before state, so both exist when state takes the folder's
    // path and the prompter's address.
    StartupFixture() : state(folder.path(), Services{&prompter, nullptr}) {}

    void writeSettings(const QByteArray& text, const QString& name = QStringLiteral("cvntest.ini"))
    {
        TestFolder::writeFile(folder.file(name), text);
    }
    // The one message that tells of a new, empty pretest database in folder.
    void expectNewDatabase(const QString& folderPath)
    {
        prompter.expect(QStringLiteral("No pretest database was found in the folder\r") +
                        folderPath +
                        QStringLiteral("\r\rA new, empty pretest database (CVNClnt.mdb) was "
                                       "created there."));
    }
    // A new Startup is built on each call, so a test can run start-up twice on the same state; an
    // empty conversion leaves legacyConversion unset, the case where no conversion is built.
    bool run(std::function<Status(LegacyImportResult*)> conversion = {})
    {
        Startup startup(state, screens, chooser);
        startup.legacyConversion = std::move(conversion);
        return startup.run();
    }

    TestFolder folder;
    ScriptedPrompter prompter;
    RunState state;
    RecordingScreens screens;
    NoChooser chooser;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void firstRunCreatesTheClientDatabaseInNetPath_data()
    {
        QTest::addColumn<QString>("settingsName");
        QTest::newRow("settings file as the program writes it") << "cvntest.ini";
        QTest::newRow("settings file in capitals") << "CVNTEST.INI";
    }
    void firstRunCreatesTheClientDatabaseInNetPath()
    {
        QFETCH(QString, settingsName);
        StartupFixture f;
        f.folder.makeDisk(
            QStringLiteral("disk"), "pretest",
            {TestFolder::sampleRecord("ANN", "1"), TestFolder::sampleRecord("BO", "2")});
        QDir().mkpath(f.folder.file(QStringLiteral("net")));
        // CRLF line ends and the spaces before net must both be handled: the database is expected
        // in folder/net.
        f.writeSettings("[Path]\r\nFilePath=disk\r\nNetPath=  net\r\n", settingsName);
        f.expectNewDatabase(f.folder.file(QStringLiteral("net")));

        QVERIFY(f.run());
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.prompter.asked().first().title, QStringLiteral("Pretest Database"));
        // Exactly one settings file remains, under the spelling the test wrote, so startup updated
        // it rather than writing a second file beside it.
        QCOMPARE(
            QDir(f.folder.path()).entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}),
            QStringList{settingsName});
        // A successful start shows the splash, then the main window, then activates it.
        QCOMPARE(f.screens.calls, (QStringList{"splash", "main", "activate"}));
        QCOMPARE(f.state.ClientDBPath, f.folder.file(QStringLiteral("net/CVNClnt.mdb")));
        QVERIFY(QFile::exists(f.state.ClientDBPath));
        QVERIFY(f.state.ClientDB.isOpen());
        QCOMPARE(f.state.PretestCount, 0);
        QCOMPARE(f.state.ClientCount, 2);
        QCOMPARE(f.state.DiskType, QStringLiteral("pretest"));
        // Spot checks that the code tables were loaded into the state.
        QCOMPARE(f.state.SectionBounds, (std::array<int, 5>{0, 79, 105, 134, 148}));
        QCOMPARE(f.state.SectionOptions[1], 5);
        QCOMPARE(f.state.SectionOptions[4], 4);
        QCOMPARE(f.state.RaceNames.at(5), QStringLiteral("Native American"));
        QCOMPARE(f.state.SndPath, QStringLiteral("c:"));
        // The settings file gains SystemDB and keeps what was there.
        const QByteArray ini = TestFolder::readFile(f.folder.file(settingsName));
        // The original lines are kept byte for byte, CRLF and spacing included, and SystemDB comes
        // after them.
        QVERIFY(ini.startsWith("[Path]\r\nFilePath=disk\r\nNetPath=  net\r\n"));
        QVERIFY(ini.contains("SystemDB=" + f.folder.path().toUtf8() + "/ostrel.mda"));
    }

    // Without a NetPath the database is the one beside the program: made on
    // a newcomer's first start without a box.
    void firstStartWithoutNetPathSaysNothing()
    {
        StartupFixture f;
        f.folder.makeDisk(QStringLiteral("disk"), "pretest");
        f.writeSettings("[Path]\nFilePath=disk\n");
        QVERIFY(f.run());
        VERIFY_PROMPTS(f.prompter);
        // No prompt at all: the database beside the program is made without a word.
        QVERIFY(f.prompter.asked().isEmpty());
        QCOMPARE(f.state.ClientDBPath, f.folder.file(QStringLiteral("CVNClnt.mdb")));
        QVERIFY(f.state.ClientDB.isOpen());
    }

    void existingDatabaseIsCountedAndKept()
    {
        StartupFixture f;
        f.folder.makeDisk(QStringLiteral("disk"), "pretest");
        const QString db = f.folder.file(QStringLiteral("CVNClnt.mdb"));
        QVERIFY(ClientDatabase::CreateEmpty(db));
        {
            ClientDatabase existing;
            QVERIFY(existing.open(db));
            for (int i = 0; i < 3; ++i)
                QVERIFY(existing.insert(TestFolder::sampleRecord("X", QString::number(i))));
        }
        f.writeSettings("[Path]\nFilePath=disk\n");
        QVERIFY(f.run());
        // Startup counts the three rows already there instead of replacing the file.
        QCOMPARE(f.state.PretestCount, 3);
        QCOMPARE(f.state.ClientDBPath, db);
    }

    void noSettingsFileTriesDriveA()
    {
        StartupFixture f;
        // With no settings file startup turns to drive A:, finds nothing and, on No, gives up
        // without asking the chooser.
        f.prompter.expect(QStringLiteral("No test information found on drive A:, would you like to "
                                         "try another drive?"),
                          Prompter::Answer::No);
        QVERIFY(!f.run());
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.chooser.asked, 0);
        QCOMPARE(f.screens.calls, QStringList{"close"});
        // Only SystemDB was written; "c:" put the client database here.
        const QByteArray ini = TestFolder::readFile(f.folder.file(QStringLiteral("cvntest.ini")));
        // The new settings file holds only SystemDB under [Options].
        QCOMPARE(ini, "[Options]\nSystemDB=" + f.folder.path().toUtf8() + "/ostrel.mda\n");
        QVERIFY(QFile::exists(f.folder.file(QStringLiteral("CVNClnt.mdb"))));
    }

    void unusableClientDatabaseEndsWithItsError_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("no empty copy to start from") << "missing"
                                                     << "Error 53:File not found";
        QTest::newRow("not a database") << "garbage"
                                        << "Error 3051:Cannot open the file";
        QTest::newRow("empty file") << "empty"
                                    << "Error 3051:Cannot open the file";
        QTest::newRow("held by another program")
            << "locked"
            << "Error 3045:The database is in use by another program";
        QTest::newRow("damaged") << "damaged"
                                 << "Error 3049:The database file is damaged";
        QTest::newRow("folder named in NetPath is gone") << "nofolder"
                                                         << "Error 76:Path not found";
    }

    void unusableClientDatabaseEndsWithItsError()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        StartupFixture f;
        f.folder.makeDisk(QStringLiteral("disk"), "pretest");
        const QString db = f.folder.file(QStringLiteral("CVNClnt.mdb"));
        ClientDatabase holder;
        QByteArray settings = "[Path]\nFilePath=disk\n";
        if (kind == QLatin1String("missing")) {
            // Without OrgCVNClnt.mdb there is no empty copy to make the database from.
            QFile::remove(f.folder.file(QStringLiteral("OrgCVNClnt.mdb")));
        } else if (kind == QLatin1String("garbage")) {
            TestFolder::writeFile(db, QByteArray(4096, 'x'));
        } else if (kind == QLatin1String("empty")) {
            TestFolder::writeFile(db, {});
        } else if (kind == QLatin1String("locked")) {
            QVERIFY(ClientDatabase::CreateEmpty(db));
            // holder keeps the database open for the whole run, so startup finds it in use.
            QVERIFY(holder.open(db));
        } else if (kind == QLatin1String("damaged")) {
            QVERIFY(ClientDatabase::CreateEmpty(db));
            QByteArray bytes = TestFolder::readFile(db);
            // Overwrites 200 bytes at offset 100 of a valid empty database so its check reports it
            // damaged.
            bytes.replace(100, 200, QByteArray(200, '\xee'));
            TestFolder::writeFile(db, bytes);
        } else {
            // NetPath names a folder that is never made.
            settings += "NetPath=gone\n";
        }
        f.writeSettings(settings);
        // Taken after setup, so the final comparison shows that startup wrote nothing to the file.
        const QByteArray before = TestFolder::readFile(db);
        f.prompter.expect(message);
        QVERIFY(!f.run());
        VERIFY_PROMPTS(f.prompter);
        QVERIFY(f.screens.calls.endsWith(QStringLiteral("close")));
        QVERIFY(!f.state.ClientDB.isOpen());
        // A file that failed its check is left exactly as it was.
        if (kind != QLatin1String("nofolder") && kind != QLatin1String("missing")) {
            holder.close();
            QCOMPARE(TestFolder::readFile(db), before);
        }
    }

    void unreachableDatabaseServerIsNamed_data()
    {
        QTest::addColumn<QByteArray>("port");
        QTest::addColumn<QString>("message");
        // Nothing listens on port 1; the file in NetPath is not made either.
        QTest::newRow("nothing listening") << QByteArray("1") << "127.0.0.1:1/pretest";
        // Not taken for the usual port, which may be another server's.
        QTest::newRow("no port number")
            << QByteArray("99999999999999999999")
            << "The setting Port in the [Database] section of %1 is \"99999999999999999999\", "
               "which is not a port number from 1 to 65535.";
    }

    void unreachableDatabaseServerIsNamed()
    {
        QFETCH(QByteArray, port);
        QFETCH(QString, message);
        StartupFixture f;
        f.folder.makeDisk(QStringLiteral("disk"), "pretest");
        f.writeSettings("[Path]\nFilePath=disk\n[Database]\nServer=127.0.0.1\nPort=" + port +
                        "\nName=pretest\nUser=corvane\nSSLMode=disable\n");
        // Only the port row names the settings file, whose path is known only at run time.
        if (message.contains(QLatin1String("%1")))
            message = message.arg(f.folder.file(QStringLiteral("cvntest.ini")));
        f.prompter.expect(message);
        QVERIFY(!f.run());
        VERIFY_PROMPTS(f.prompter);
        QVERIFY(!f.state.ClientDB.isOpen());
        // A failed server connection must not fall back to making a file database.
        QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("CVNClnt.mdb"))));
    }

    // A settings file of one line of 1 MB and more: refused at once, not
    // read key by key for minutes, and left as it is.
    void oversizedSettingsFileIsRefused()
    {
        StartupFixture f;
        f.folder.makeDisk(QStringLiteral("disk"), "pretest");
        // The note alone is 1024 * 1024 = 1048576 bytes, so the file is over 1 MB.
        const QByteArray bytes =
            "[Path]\nFilePath=disk\n[Settings]\nNote=" + QByteArray(1024 * 1024, 'x') + "\n";
        f.writeSettings(bytes);
        f.prompter.expect(QStringLiteral("is larger than 1 MB"));
        QVERIFY(!f.run());
        VERIFY_PROMPTS(f.prompter);
        QVERIFY(
            f.prompter.asked().first().text.contains(f.folder.file(QStringLiteral("cvntest.ini"))));
        // Compared byte for byte: a refused file gets nothing written, not even SystemDB.
        QCOMPARE(TestFolder::readFile(f.folder.file(QStringLiteral("cvntest.ini"))), bytes);
        QVERIFY(!f.state.ClientDB.isOpen());
    }

    // A workstation's user the server lets in but gives no right on the
    // table: the refusal (70) is the server's, not a write-protected disk's.
    void workstationWithoutRightsIsToldWhomToAsk()
    {
        if (!PostgresServer::available())
            QSKIP("PostgreSQL server programs are not installed");
        QString why;
        // The shared server is started by the first test that needs it and reused by later ones.
        if (!m_server.isRunning())
            QVERIFY2(m_server.start(&why), qPrintable(why));
        // The table is dropped and opened again as the server's own user, so ungranted holds no
        // right on it.
        QVERIFY(m_server.dropClientTable());
        ClientServer named = m_server.server();
        {
            ClientDatabase owner;
            QVERIFY(owner.openServer(named).ok());
        }
        // Creates the login role only when missing, so runs against a server that already has it
        // do not fail.
        QVERIFY(m_server.execute(QStringLiteral(
            "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'ungranted') "
            "THEN CREATE ROLE ungranted LOGIN; END IF; END $$")));
        StartupFixture f;
        f.folder.makeDisk(QStringLiteral("disk"), "pretest");
        f.writeSettings(QStringLiteral("[Path]\nFilePath=disk\n[Database]\nServer=%1\nPort=%2\n"
                                       "Name=%3\nUser=ungranted\nSSLMode=disable\n")
                            .arg(named.host)
                            .arg(named.port)
                            .arg(named.name)
                            .toUtf8());
        // The refusal names the server and the user rather than reporting a write-protected disk.
        f.prompter.expect(QStringLiteral("The database server %1 refused the user \"ungranted\" a "
                                         "right on the pretest database")
                              .arg(named.label()));
        QVERIFY(!f.run());
        VERIFY_PROMPTS(f.prompter);
        QVERIFY(f.prompter.asked().first().text.contains(
            QStringLiteral("Ask the site administrator to grant this user the rights")));
        QVERIFY(f.screens.calls.endsWith(QStringLiteral("close")));
    }

    void writeProtectedDatabaseFolder_data()
    {
        QTest::addColumn<bool>("retry");
        QTest::newRow("OK after making it writable") << true;
        QTest::newRow("Cancel") << false;
    }
    void writeProtectedDatabaseFolder()
    {
        QFETCH(bool, retry);
        StartupFixture f;
        f.folder.makeDisk(QStringLiteral("disk"), "pretest");
        const QString net = f.folder.file(QStringLiteral("net"));
        QVERIFY(QDir().mkpath(net));
        f.writeSettings("[Path]\nFilePath=disk\nNetPath=net\n");
        // guard is held by a unique_ptr so the prompt's callback can reset it and make the folder
        // writable again while the message is up.
        auto guard = std::make_unique<ReadOnlyFolder>(net);
        if (!guard->isActive())
            QSKIP("no way to make a folder read-only here");
        f.prompter.expect(QStringLiteral("Data disk write protected!\r\rSet the data disk to "
                                         "writable and replace in drive."),
                          retry ? Prompter::Answer::Ok : Prompter::Answer::Cancel, [&] {
                              if (retry)
                                  guard.reset();
                          });
        // After OK startup tries again and makes the database, so the new-database message
        // follows.
        if (retry)
            f.expectNewDatabase(net);

        QCOMPARE(f.run(), retry);
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.prompter.asked().first().title, QStringLiteral("Data Disk Error"));
        QCOMPARE(QFile::exists(net + QStringLiteral("/CVNClnt.mdb")), retry);
        QCOMPARE(f.state.ClientDB.isOpen(), retry);
        if (!retry)
            QCOMPARE(f.screens.calls, QStringList{"close"});
    }

    void unusableSecretCodeIsRefusedAtStartUp_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("said"); // empty: nothing is said
        QTest::newRow("nine characters")
            << QByteArray("LONGERTHAN8")
            << QStringLiteral("is longer than 8 characters and could never be typed");
        QTest::newRow("damaged hash")
            << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$broken")
            << QStringLiteral("is neither a code of up to 8 characters nor a hash this "
                              "program can check");
        // A stored hash is longer than 8 characters and is not a code to type.
        QTest::newRow("hash of OWL") << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$"
                                                   "hYqyzeC4AkOtkLuXpmegsQ$"
                                                   "Duz+3MZAOhCMcTkX9+nIv6KLiWuDtfXAKnAy3UBC4kQ")
                                     << QString();
    }

    void unusableSecretCodeIsRefusedAtStartUp()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, said);
        StartupFixture f;
        f.folder.makeDisk(QStringLiteral("disk"), "pretest");
        TestFolder::writeFile(
            f.folder.file(QStringLiteral("CVNClnt.mdb")),
            TestFolder::readFile(f.folder.file(QStringLiteral("OrgCVNClnt.mdb"))));
        const QByteArray settings =
            "[Path]\nFilePath=disk\n[Settings]\nSecretCode=" + stored + "\n";
        f.writeSettings(settings);
        if (!said.isEmpty())
            f.prompter.expect(said);
        QVERIFY(f.run());
        VERIFY_PROMPTS(f.prompter);
        if (!said.isEmpty()) {
            QCOMPARE(f.prompter.asked().first().title, QStringLiteral("Secret Code"));
            QVERIFY(f.prompter.asked().first().text.contains(
                QStringLiteral("cvntest.ini, [Settings] SecretCode")));
        }
        // A refused plain code of more than 8 characters is replaced by K in memory; a hash,
        // accepted or refused, is kept as stored.
        QCOMPARE(f.state.settings.SecretCode(), said.isEmpty() || stored.startsWith('$')
                                                    ? QString::fromLatin1(stored)
                                                    : QStringLiteral("K"));
        // The settings file keeps the stored value in every row.
        QVERIFY(TestFolder::readFile(f.state.settings.path()).contains("SecretCode=" + stored));
    }

    void oldDosDatabaseIsOfferedOnce_data()
    {
        QTest::addColumn<bool>("convert");
        QTest::addColumn<bool>("conversionBuilt");
        QTest::addColumn<bool>("earlierBackups");
        QTest::newRow("declined") << false << true << false;
        QTest::newRow("converted") << true << true << false;
        // Without a conversion nothing is asked and nothing renamed.
        QTest::newRow("no conversion") << false << false << false;
        // Backups of earlier starts are kept, under the next free number.
        QTest::newRow("declined, two backups there") << false << true << true;
    }

    void oldDosDatabaseIsOfferedOnce()
    {
        QFETCH(bool, convert);
        QFETCH(bool, conversionBuilt);
        QFETCH(bool, earlierBackups);
        StartupFixture f;
        f.folder.makeDisk(QStringLiteral("disk"), "pretest");
        f.writeSettings("[Path]\nFilePath=disk\n");
        const QString old = f.folder.file(QStringLiteral("CVNY.MDB"));
        TestFolder::writeFile(old, "old data");
        if (earlierBackups) {
            TestFolder::writeFile(f.folder.file(QStringLiteral("CVNY.BAK")), "older");
            TestFolder::writeFile(f.folder.file(QStringLiteral("CVNY.BAK.1")), "oldest");
        }
        int conversions = 0;
        std::function<Status(LegacyImportResult*)> conversion;
        // This conversion only counts its calls and reports success; it touches no file.
        if (conversionBuilt)
            conversion = [&](LegacyImportResult* result) {
                ++conversions;
                result->converted = true;
                return Status::success();
            };
        if (conversionBuilt) {
            f.prompter.expect(QStringLiteral("A previous Pretest database from the DOS version has "
                                             "been detected.\r\rWould ou like to convert it"),
                              convert ? Prompter::Answer::Yes : Prompter::Answer::No);
            if (convert)
                f.prompter.expect(QStringLiteral("Process complete."));
            else
                f.prompter.expect(QStringLiteral("The old DOS database has been renamed.\rThe new "
                                                 "file name is CVNY.BAK."));
            // The CVNY.BAK found there moves to CVNY.BAK.2, the first number not taken, since
            // CVNY.BAK.1 already exists.
            if (earlierBackups)
                f.prompter.expect(QStringLiteral("The CVNY.BAK left by an earlier start was kept "
                                                 "as CVNY.BAK.2."));
        }
        // Startup succeeds in every row: declining or lacking a conversion does not stop it.
        QVERIFY(f.run(conversion));
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(conversions, convert ? 1 : 0);
        // With a conversion built the old file becomes CVNY.BAK whether the user converts or not;
        // without one it stays.
        QCOMPARE(QFile::exists(old), !conversionBuilt);
        QCOMPARE(QFile::exists(f.folder.file(QStringLiteral("CVNY.BAK"))), conversionBuilt);
        if (earlierBackups) {
            QCOMPARE(TestFolder::readFile(f.folder.file(QStringLiteral("CVNY.BAK"))), "old data");
            QCOMPARE(TestFolder::readFile(f.folder.file(QStringLiteral("CVNY.BAK.1"))), "oldest");
            QCOMPARE(TestFolder::readFile(f.folder.file(QStringLiteral("CVNY.BAK.2"))), "older");
        }

        // The next start finds nothing to offer.
        f.prompter.clear();
        // Closed so the second run can open the database again.
        f.state.ClientDB.close();
        QVERIFY(f.run(conversion));
        QCOMPARE(f.prompter.asked().size(), 0);
    }

    // The whole conversion with a site's script: rows reach the database the
    // run opens; a script that fails imports and renames nothing, so the
    // offer comes again.
    void oldDosDatabaseIsConvertedByTheScript_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<bool>("server");
        // The script writes 204 plus 100 bytes: the importer takes one client record and reports
        // the trailing 100 bytes as an incomplete record.
        const QByteArray converter("printf '%-204s%-100s' 'ANN        1' 'CUT' > DATA.CVN\n");
        QTest::newRow("converts") << converter << true << false;
        QTest::newRow("fails") << QByteArray("echo 'No converter here.'\nexit 1\n") << false
                               << false;
        QTest::newRow("converts onto the server") << converter << true << true;
    }

    void oldDosDatabaseIsConvertedByTheScript()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, converts);
        QFETCH(bool, server);
        StartupFixture f;
        f.folder.makeDisk(QStringLiteral("disk"), "pretest");
        if (server) {
            if (!PostgresServer::available())
                QSKIP("PostgreSQL server programs are not installed");
            QString why;
            if (!m_server.isRunning())
                QVERIFY2(m_server.start(&why), qPrintable(why));
            QVERIFY(m_server.dropClientTable());
            const ClientServer named = m_server.server();
            f.writeSettings(QStringLiteral("[Path]\nFilePath=disk\n[Database]\nServer=%1\nPort=%2\n"
                                           "Name=%3\nUser=%4\nSSLMode=disable\n")
                                .arg(named.host)
                                .arg(named.port)
                                .arg(named.name, named.user)
                                .toUtf8());
        } else {
            f.writeSettings("[Path]\nFilePath=disk\n");
        }
        // A lower-case name, which must be found just as CVNY.MDB is.
        const QString old = f.folder.file(QStringLiteral("cvny.mdb"));
        TestFolder::writeFile(old, "old data");
        TestFolder::writeFile(f.folder.file(QStringLiteral("importDB.sh")), script);
        f.prompter.expect(QStringLiteral("A previous Pretest database"), Prompter::Answer::Yes);
        if (converts) {
            f.prompter.expect(QStringLiteral("DATA.CVN ends with an incomplete record (100 bytes)."
                                             "\r1 client records were imported"));
            f.prompter.expect(QStringLiteral("Process complete."));
        } else {
            f.prompter.expect(QStringLiteral("The DOS database could not be converted:\rNo "
                                             "converter here.\r\rNothing was imported."));
        }
        // Here the conversion is ImportLegacyData itself, which runs the folder's importDB.sh and
        // imports into the database the run opened.
        const auto conversion = [&f](LegacyImportResult* result) {
            return ImportLegacyData(f.state, result);
        };
        QVERIFY(f.run(conversion));
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.state.ClientDB.engine(), server ? ClientEngine::Server : ClientEngine::File);
        // Only a successful conversion leaves its one imported client in the database.
        QCOMPARE(f.state.PretestCount, converts ? 1 : 0);
        // A site on a server keeps no pretest file of its own.
        QCOMPARE(QFile::exists(f.folder.file(QStringLiteral("CVNClnt.mdb"))), !server);
        // Success renames the old file to CVNY.BAK; failure leaves it untouched.
        QCOMPARE(QFile::exists(old), !converts);
        QCOMPARE(QFile::exists(f.folder.file(QStringLiteral("CVNY.BAK"))), converts);

        f.prompter.clear();
        f.state.ClientDB.close();
        // A failed conversion leaves cvny.mdb in place, so the next run offers again; this time No
        // renames it.
        if (!converts)
            f.prompter.expect(QStringLiteral("A previous Pretest database"), Prompter::Answer::No)
                .expect(QStringLiteral("The old DOS database has been renamed."));
        QVERIFY(f.run(conversion));
        VERIFY_PROMPTS(f.prompter);
    }

    void brokenScoringTablesAreReportedAndStartUpGoesOn()
    {
        StartupFixture f;
        f.folder.makeDisk(QStringLiteral("disk"), "pretest");
        f.writeSettings("[Path]\nFilePath=disk\n");
        Startup startup(f.state, f.screens, f.chooser);
        // Loading the scoring tables fails with File not found; the error is shown and start-up
        // still completes with the database open.
        startup.loadScoringTables = [] {
            return Status::error(ErrorNumber::FileNotFound, QStringLiteral("CVNB.TXT"));
        };
        f.prompter.expect(QStringLiteral("Error 53:File not found\rCVNB.TXT"));
        QVERIFY(startup.run());
        VERIFY_PROMPTS(f.prompter);
        QVERIFY(f.state.ClientDB.isOpen());
    }

    void readOnlyProgramFolderCannotStart()
    {
        StartupFixture f;
        f.writeSettings("[Path]\nFilePath=disk\n");
        // With the program folder read-only startup ends with the access error after OK.
        ReadOnlyFolder guard(f.folder.path());
        if (!guard.isActive())
            QSKIP("no way to make a folder read-only here");
        f.prompter.expect(QStringLiteral("Unable to start application. Try running application as "
                                         "administrator."),
                          Prompter::Answer::Ok);
        QVERIFY(!f.run());
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.prompter.asked().first().title, QStringLiteral("Path/File Access Error"));
    }

    void writeProtectedDataDiskCanBeRetried()
    {
        StartupFixture f;
        const QString disk = f.folder.makeDisk(QStringLiteral("disk"), "posttest");
        f.writeSettings("[Path]\nFilePath=disk\n");
        auto guard = std::make_unique<ReadOnlyFolder>(disk);
        if (!guard->isActive())
            QSKIP("no way to make a folder read-only here");
        // Resetting the guard during the prompt makes the disk writable before startup checks it
        // again.
        f.prompter.expect(QStringLiteral("Data disk write protected!"), Prompter::Answer::Ok,
                          [&] { guard.reset(); });
        const bool ran = f.run();
        VERIFY_PROMPTS(f.prompter);
        QVERIFY(ran);
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.state.DiskType, QStringLiteral("posttest"));
        // GetINIFilePath gives FilePath as written in the settings, not as a full path.
        QCOMPARE(f.state.settings.GetINIFilePath(), QStringLiteral("disk"));
        // The file used to test writing is removed once the check passes.
        QVERIFY(!QFile::exists(disk + QStringLiteral("/checkWriteTest")));
    }

private:
    // Started by the first test that needs a database server.
    PostgresServer m_server;
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
