#include "FixedClock.h"
#include "ScriptedPrompter.h"
#include "TestFolder.h"
#include "app/DriveSelect.h"
#include "app/Startup.h"
#include "clients/ClientDatabase.h"
#include "core/RunState.h"

#include <QtTest>

namespace {

class RecordingScreens : public StartupScreens
{
public:
    QStringList calls;
    void showSplash() override { calls << QStringLiteral("splash"); }
    void showMainWindow() override { calls << QStringLiteral("main"); }
    void activateMainWindow() override { calls << QStringLiteral("activate"); }
    void closeAll() override { calls << QStringLiteral("close"); }
};

class NoChooser : public DriveChooser
{
public:
    int asked = 0;
    QString chooseDrive() override
    {
        ++asked;
        return {};
    }
};

struct StartupFixture
{
    StartupFixture() : state(folder.path(), Services{&prompter, nullptr}) {}

    void writeSettings(const QByteArray& text)
    {
        TestFolder::writeFile(folder.file(QStringLiteral("cvntest.ini")), text);
    }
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
    void firstRunCreatesTheClientDatabaseInNetPath()
    {
        StartupFixture f;
        f.folder.makeDisk(
            QStringLiteral("disk"), "pretest",
            {TestFolder::sampleRecord("ANN", "1"), TestFolder::sampleRecord("BO", "2")});
        QDir().mkpath(f.folder.file(QStringLiteral("net")));
        f.writeSettings("[Path]\r\nFilePath=disk\r\nNetPath=  net\r\n");

        QVERIFY(f.run());
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.screens.calls, (QStringList{"splash", "main", "activate"}));
        QCOMPARE(f.state.ClientDBPath, f.folder.file(QStringLiteral("net/CVNClnt.mdb")));
        QVERIFY(QFile::exists(f.state.ClientDBPath));
        QVERIFY(f.state.ClientDB.isOpen());
        QCOMPARE(f.state.PretestCount, 0);
        QCOMPARE(f.state.ClientCount, 2);
        QCOMPARE(f.state.DiskType, QStringLiteral("pretest"));
        QCOMPARE(f.state.SectionBounds, (std::array<int, 5>{0, 79, 105, 134, 148}));
        QCOMPARE(f.state.SectionOptions[1], 5);
        QCOMPARE(f.state.SectionOptions[4], 4);
        QCOMPARE(f.state.RaceNames.at(5), QStringLiteral("Native American"));
        QCOMPARE(f.state.SndPath, QStringLiteral("c:"));
        // The settings file gains SystemDB and keeps what was there.
        const QByteArray ini = TestFolder::readFile(f.folder.file(QStringLiteral("cvntest.ini")));
        QVERIFY(ini.startsWith("[Path]\r\nFilePath=disk\r\nNetPath=  net\r\n"));
        QVERIFY(ini.contains("SystemDB=" + f.folder.path().toUtf8() + "/ostrel.mda"));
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
        QCOMPARE(f.state.PretestCount, 3);
        QCOMPARE(f.state.ClientDBPath, db);
    }

    void noSettingsFileTriesDriveA()
    {
        StartupFixture f;
        f.prompter.expect(QStringLiteral("No test information found on drive A:, would you like to "
                                         "try another drive?"),
                          Prompter::Answer::No);
        QVERIFY(!f.run());
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.chooser.asked, 0);
        QCOMPARE(f.screens.calls, QStringList{"close"});
        // Only SystemDB was written; "c:" put the client database here.
        const QByteArray ini = TestFolder::readFile(f.folder.file(QStringLiteral("cvntest.ini")));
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
        QTest::newRow("held by another program") << "locked"
                                                 << "Error 3051:Cannot open the file";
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
            QFile::remove(f.folder.file(QStringLiteral("OrgCVNClnt.mdb")));
        } else if (kind == QLatin1String("garbage")) {
            TestFolder::writeFile(db, QByteArray(4096, 'x'));
        } else if (kind == QLatin1String("locked")) {
            QVERIFY(ClientDatabase::CreateEmpty(db));
            QVERIFY(holder.open(db));
        } else {
            settings += "NetPath=gone\n";
        }
        f.writeSettings(settings);
        f.prompter.expect(message);
        QVERIFY(!f.run());
        VERIFY_PROMPTS(f.prompter);
        QVERIFY(f.screens.calls.endsWith(QStringLiteral("close")));
        QVERIFY(!f.state.ClientDB.isOpen());
        if (kind == QLatin1String("garbage"))
            QCOMPARE(TestFolder::readFile(db), QByteArray(4096, 'x'));
    }

    void oldDosDatabaseIsOfferedOnce_data()
    {
        QTest::addColumn<bool>("convert");
        QTest::addColumn<bool>("conversionBuilt");
        QTest::newRow("declined") << false << true;
        QTest::newRow("converted") << true << true;
        // Without a conversion nothing is asked and nothing renamed.
        QTest::newRow("no conversion") << false << false;
    }

    void oldDosDatabaseIsOfferedOnce()
    {
        QFETCH(bool, convert);
        QFETCH(bool, conversionBuilt);
        StartupFixture f;
        f.folder.makeDisk(QStringLiteral("disk"), "pretest");
        f.writeSettings("[Path]\nFilePath=disk\n");
        const QString old = f.folder.file(QStringLiteral("CVNY.MDB"));
        TestFolder::writeFile(old, "old data");
        int conversions = 0;
        std::function<Status(LegacyImportResult*)> conversion;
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
        }
        QVERIFY(f.run(conversion));
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(conversions, convert ? 1 : 0);
        QCOMPARE(QFile::exists(old), !conversionBuilt);
        QCOMPARE(QFile::exists(f.folder.file(QStringLiteral("CVNY.BAK"))), conversionBuilt);

        // The next start finds nothing to offer.
        f.prompter.clear();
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
        QTest::newRow("converts") << QByteArray(
                                         "printf '%-204s%-100s' 'ANN        1' 'CUT' > DATA.CVN\n")
                                  << true;
        QTest::newRow("fails") << QByteArray("echo 'No converter here.'\nexit 1\n") << false;
    }

    void oldDosDatabaseIsConvertedByTheScript()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, converts);
        StartupFixture f;
        f.folder.makeDisk(QStringLiteral("disk"), "pretest");
        f.writeSettings("[Path]\nFilePath=disk\n");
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
        const auto conversion = [&f](LegacyImportResult* result) {
            return ImportLegacyData(f.state, result);
        };
        QVERIFY(f.run(conversion));
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.state.PretestCount, converts ? 1 : 0);
        QCOMPARE(QFile::exists(old), !converts);
        QCOMPARE(QFile::exists(f.folder.file(QStringLiteral("CVNY.BAK"))), converts);

        f.prompter.clear();
        f.state.ClientDB.close();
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
        f.prompter.expect(QStringLiteral("Data disk write protected!"), Prompter::Answer::Ok,
                          [&] { guard.reset(); });
        const bool ran = f.run();
        VERIFY_PROMPTS(f.prompter);
        QVERIFY(ran);
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.state.DiskType, QStringLiteral("posttest"));
        QCOMPARE(f.state.settings.GetINIFilePath(), QStringLiteral("disk"));
        QVERIFY(!QFile::exists(disk + QStringLiteral("/checkWriteTest")));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
