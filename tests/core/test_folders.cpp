/*
 * Tests how the program picks and sets up its folders. ProgramFolder maps /usr/bin to the
 * installed data folder and leaves any other folder as given. SiteFolder picks where writes go
 * from CORVANE_SITE, a system config file and whether the program folder is the installed one.
 * PrepareSiteFolder seeds a site folder from the program's sample disks on the first call and
 * keeps what the user has on later calls. Each test builds its files in a TestFolder, and init and
 * cleanup clear CORVANE_SITE so that one row's environment cannot reach another.
 */
#include "TestFolder.h"
#include "core/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtTest>

class TestFolders : public QObject
{
    Q_OBJECT

private slots:
    // Clearing the variable before and after every test keeps a row that sets it from changing the
    // result of later rows.
    void init() { qunsetenv("CORVANE_SITE"); }
    void cleanup() { qunsetenv("CORVANE_SITE"); }

    void programFolderOfAnInstalledCommandIsTheDataFolder()
    {
        QCOMPARE(Folders::ProgramFolder(QStringLiteral("/usr/bin")),
                 Folders::InstalledDataFolder());
        QCOMPARE(Folders::ProgramFolder(QStringLiteral("/opt/build/corvane")),
                 QStringLiteral("/opt/build/corvane"));
    }

    void siteFolder_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("systemConfig");
        QTest::addColumn<QString>("expected");
        // PROGRAM and XDG are markers that siteFolder swaps for real paths. This row shows that a
        // shared setting is ignored when the program folder is not the installed one.
        QTest::newRow("a program folder built by hand writes where it is")
            << false << "" << "/shared/corvane\n" << "PROGRAM";
        QTest::newRow("installed: the user's own folder")
            << true << "" << "" << "XDG";
        QTest::newRow("installed: the computer's shared folder")
            << true << "" << "/srv/corvane/site\n" << "/srv/corvane/site";
        // A whitespace-only config counts as no setting and falls back to the user's folder.
        QTest::newRow("installed: a blank shared setting is none")
            << true << "" << "  \n" << "XDG";
        // The trailing slash of the environment value must be gone from the result.
        QTest::newRow("the environment wins over all")
            << false << "/tmp/elsewhere/" << "/srv/corvane/site\n" << "/tmp/elsewhere";
    }

    void siteFolder()
    {
        QFETCH(bool, installed);
        QFETCH(QString, environment);
        QFETCH(QString, systemConfig);
        QFETCH(QString, expected);
        TestFolder folder;
        const QString config = folder.file(QStringLiteral("site"));
        // An empty systemConfig writes no file at all, so SiteFolder also meets a config path that
        // does not exist.
        if (!systemConfig.isEmpty())
            TestFolder::writeFile(config, systemConfig.toUtf8());
        if (!environment.isEmpty())
            qputenv("CORVANE_SITE", environment.toUtf8());
        // Only the installed rows pass InstalledDataFolder as the program folder; the others use a
        // folder inside the test folder.
        const QString program =
            installed ? Folders::InstalledDataFolder() : folder.file(QStringLiteral("program"));
        if (expected == QLatin1String("PROGRAM"))
            expected = program;
        // The user's folder is the generic data location plus /corvane, passed through cleanPath
        // as SiteFolder's result is compared exactly.
        if (expected == QLatin1String("XDG"))
            expected = QDir::cleanPath(
                QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                QStringLiteral("/corvane"));
        QCOMPARE(Folders::SiteFolder(program, config), expected);
    }

    // The first start of an installed program: the sample disks and a
    // settings file opening on the demo disk; a later start changes nothing
    // the user has.
    void siteFolderIsPreparedOnceAndKept()
    {
        TestFolder folder;
        const QString program = folder.file(QStringLiteral("program"));
        const QString site = folder.file(QStringLiteral("home/.local/share/corvane"));
        QDir().mkpath(program + QStringLiteral("/disks/demo-pretest"));
        QDir().mkpath(program + QStringLiteral("/disks/pretest"));
        TestFolder::writeFile(program + QStringLiteral("/disks/demo-pretest/TID"), "pretest\r\n");
        TestFolder::writeFile(program + QStringLiteral("/disks/pretest/TID"), "pretest\r\n");
        // The source is left read-only so that the check below proves the copy in the site folder
        // can still be written.
        QFile::setPermissions(program + QStringLiteral("/disks/pretest/TID"),
                              QFileDevice::ReadOwner | QFileDevice::ReadGroup);

        QVERIFY(Folders::PrepareSiteFolder(site, program));
        QCOMPARE(TestFolder::readFile(site + QStringLiteral("/disks/demo-pretest/TID")),
                 QByteArray("pretest\r\n"));
        QVERIFY(QFileInfo(site + QStringLiteral("/disks/pretest/TID")).isWritable());
        QCOMPARE(TestFolder::readFile(site + QStringLiteral("/cvntest.ini")),
                 QByteArray("[Path]\r\nFilePath=disks/demo-pretest\r\n"));

        // These edits stand for the user's changes after the first start; the second
        // PrepareSiteFolder call must leave both as they are.
        TestFolder::writeFile(site + QStringLiteral("/cvntest.ini"), "[Path]\r\nFilePath=a:\r\n");
        TestFolder::writeFile(site + QStringLiteral("/disks/demo-pretest/TID"), "posttest\r\n");
        QVERIFY(Folders::PrepareSiteFolder(site, program));
        QCOMPARE(TestFolder::readFile(site + QStringLiteral("/cvntest.ini")),
                 QByteArray("[Path]\r\nFilePath=a:\r\n"));
        QCOMPARE(TestFolder::readFile(site + QStringLiteral("/disks/demo-pretest/TID")),
                 QByteArray("posttest\r\n"));

        // The program folder itself is never prepared.
        QVERIFY(Folders::PrepareSiteFolder(program, program));
        QVERIFY(!QFileInfo::exists(program + QStringLiteral("/cvntest.ini")));
    }

    void siteFolderThatCannotBeMadeIsReported()
    {
        TestFolder folder;
        // A plain file where a parent folder is needed makes the site folder impossible to create;
        // the status must be false and name the path.
        TestFolder::writeFile(folder.file(QStringLiteral("file")), "x");
        const Status status = Folders::PrepareSiteFolder(
            folder.file(QStringLiteral("file/site")), folder.file(QStringLiteral("program")));
        QVERIFY(!status);
        QVERIFY(status.message().contains(folder.file(QStringLiteral("file/site"))));
    }
};

QTEST_GUILESS_MAIN(TestFolders)
#include "test_folders.moc"
