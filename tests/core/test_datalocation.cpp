/*
 * Tests how stored files are located and named and how error numbers are chosen. Each test works
 * in a scratch TestFolder. ExistingPath and FilePath resolve a file name in any letter case, and
 * Settings finds its ini file by any spelling on each access, writing into the file it found.
 * DisplayName capitalises a drive letter, MediumStatus changes an I/O error when the disk's folder
 * or volume is gone, and Status::fromSqlite maps SQLite result codes to the program's error
 * numbers, each of which has a description.
 */
#include "TestFolder.h"
#include "core/DataLocation.h"
#include "core/FileErrors.h"
#include "core/Settings.h"

#include <QDir>
#include <QtTest>

class TestDataLocation : public QObject
{
    Q_OBJECT

private slots:
    void existingPathFindsAnySpelling_data()
    {
        QTest::addColumn<QStringList>("present"); // files in the folder
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found"); // relative to the folder

        QTest::newRow("exact") << QStringList{"TID"} << "TID"
                               << "TID";
        QTest::newRow("lower case on the disk") << QStringList{"cvnpre.dat"} << "CVNPRE.DAT"
                                                << "cvnpre.dat";
        QTest::newRow("mixed case asked") << QStringList{"CVN.DAT"} << "Cvn.Dat"
                                          << "CVN.DAT";
        // A name not found in any case comes back spelled as it was asked.
        QTest::newRow("missing keeps the spelling asked") << QStringList{"other"} << "CVN.DAT"
                                                          << "CVN.DAT";
        // When two spellings exist, the one matching exactly is chosen.
        QTest::newRow("exact spelling wins over another") << QStringList{"tid", "TID"} << "TID"
                                                          << "TID";
    }
    void existingPathFindsAnySpelling()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, asked);
        QFETCH(QString, found);
        TestFolder folder;
        for (const QString& name : present)
            TestFolder::writeFile(folder.file(name), "x");

        QCOMPARE(DataLocation::ExistingPath(folder.file(asked)), folder.file(found));
        // FilePath takes a folder and a name with a leading backslash and gives the same result as
        // ExistingPath.
        QCOMPARE(DataLocation::FilePath(folder.path(), QLatin1Char('\\') + asked),
                 folder.file(found));
    }

    void settingsFileIsFoundAndKeptUnderItsOwnSpelling()
    {
        TestFolder folder;
        const QString upper = folder.file(QStringLiteral("CVNTEST.INI"));
        TestFolder::writeFile(upper, "[Path]\r\nNetPath=net\r\n");
        Settings settings(folder.path());

        QCOMPARE(settings.GetININetPath(), QStringLiteral("net"));
        QVERIFY(settings.WriteINIFilePath(QStringLiteral("disk")).ok());
        // Writing must update the file found, not create a second file spelled another way.
        QCOMPARE(QDir(folder.path())
                     .entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}, QDir::Files),
                 QStringList{QStringLiteral("CVNTEST.INI")});
        // FilePath is added after NetPath in the same [Path] section, keeping the CR LF line ends.
        QCOMPARE(TestFolder::readFile(upper),
                 QByteArray("[Path]\r\nNetPath=net\r\nFilePath=disk\r\n"));

        // Looked up afresh: a file renamed meanwhile is still the one used.
        QVERIFY(QFile::rename(upper, folder.file(QStringLiteral("CvnTest.ini"))));
        QCOMPARE(settings.GetINIFilePath(), QStringLiteral("disk"));
    }

    void displayNameCapitalisesOnlyTheDriveLetter_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("shown");
        // Only a drive letter before a colon is raised; paths without a drive letter are unchanged
        // and leading blanks are kept.
        QTest::newRow("drive") << "a:"
                               << "A:";
        QTest::newRow("drive and folder") << "q:\\data"
                                          << "Q:\\data";
        QTest::newRow("folder path") << "/media/usbstick/Corvane"
                                     << "/media/usbstick/Corvane";
        QTest::newRow("relative folder") << "disks/pretest"
                                         << "disks/pretest";
        QTest::newRow("leading blanks") << "  e:"
                                        << "  E:";
    }
    void displayNameCapitalisesOnlyTheDriveLetter()
    {
        QFETCH(QString, location);
        QFETCH(QString, shown);
        QCOMPARE(DataLocation::DisplayName(location), shown);
    }

    void ioErrorOnAVanishedDiskIsTheMediumGone_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("case_");
        QTest::addColumn<int>("expected");
        // 57 becomes 71 when the folder is gone or the recorded volume is no longer the disk's; a
        // disk still there keeps 57, and other numbers pass through.
        QTest::newRow("I/O error, folder gone") << 57 << "gone" << 71;
        QTest::newRow("I/O error, now on another volume") << 57 << "moved" << 71;
        QTest::newRow("I/O error, disk still there") << 57 << "there" << 57;
        QTest::newRow("other error, folder gone") << 53 << "gone" << 53;
    }
    void ioErrorOnAVanishedDiskIsTheMediumGone()
    {
        QFETCH(int, number);
        QFETCH(QString, case_);
        QFETCH(int, expected);
        TestFolder folder;
        const QString disk = folder.file(QStringLiteral("stick"));
        QVERIFY(QDir().mkpath(disk));
        // The volume root is taken while the folder still exists and stands for where the disk was
        // when the error arose.
        QString volume = DataLocation::VolumeRoot(disk);
        QVERIFY(!volume.isEmpty());
        if (case_ == QLatin1String("gone"))
            QVERIFY(QDir(disk).removeRecursively());
        if (case_ == QLatin1String("moved"))
            volume = QStringLiteral("/media/unplugged");

        const Status status = DataLocation::MediumStatus(Status::error(number, disk), disk, volume);
        QCOMPARE(status.number, expected);
        // The description follows the number, so it must match the changed number.
        QCOMPARE(status.description, ErrorDescription(expected));
    }

    void sqliteResultCodesKeepTheirMeaning_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("number");
        QTest::newRow("disk full") << 13 << 61;
        QTest::newRow("I/O error") << 10 << 57;
        // 778 is the primary code 10 with 3<<8 added, and it maps like plain 10.
        QTest::newRow("I/O error on write (extended)") << 778 << 57;
        QTest::newRow("busy") << 5 << 3045;
        QTest::newRow("locked") << 6 << 3045;
        QTest::newRow("corrupt") << 11 << 3049;
        QTest::newRow("read-only") << 8 << 70;
        QTest::newRow("cannot open") << 14 << 3051;
        QTest::newRow("not a database") << 26 << 3051;
        // No code (-1) gets the same number as cannot-open and not-a-database.
        QTest::newRow("no code") << -1 << 3051;
    }
    void sqliteResultCodesKeepTheirMeaning()
    {
        QFETCH(int, code);
        QFETCH(int, number);
        const Status status = Status::fromSqlite(code, QStringLiteral("/net/CVNClnt.mdb"));
        QCOMPARE(status.number, number);
        QCOMPARE(status.detail, QStringLiteral("/net/CVNClnt.mdb"));
        // Each mapped number must have a description of its own, not the generic
        // "Application-defined" text.
        QVERIFY(!ErrorDescription(number).startsWith(QLatin1String("Application-defined")));
    }
};

QTEST_GUILESS_MAIN(TestDataLocation)
#include "test_datalocation.moc"
