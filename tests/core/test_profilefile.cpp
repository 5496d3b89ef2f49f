/*
 * Tests ProfileFile, which reads and writes keyed values in sectioned settings text, and Settings,
 * which uses cvntest.ini in a given folder for its paths and booleans. The reading tests check
 * that section and key names match without regard to case, that blanks and quotes are stripped,
 * that the first of duplicate sections or keys wins, and that anything missing yields the default.
 * They also check cutting to a buffer size and decoding each line as Windows-1252 or UTF-8 on its
 * own. The writing tests compare the file's bytes afterwards: only the changed or added line
 * differs, and other lines keep their endings and encodings. init gives every test row a fresh
 * empty folder.
 */
#include "TestFolder.h"
#include "core/ProfileFile.h"
#include "core/Settings.h"

#include <QtTest>

namespace {

// A settings file as people edit it by hand: comments, blanks around "=",
// a blank line between sections, Windows line endings and a section that
// appears twice.
const QByteArray kHandEdited = "; Corvane settings\r\n"
                               "[Options]\r\n"
                               "SystemDB=c:\\ostrel.mda\r\n"
                               "\r\n"
                               "[Path]\r\n"
                               "; where the data disk is\r\n"
                               "FilePath = a:\r\n"
                               "NetPath=c:\r\n"
                               "\r\n"
                               "[path]\r\n"
                               "FilePath=z:\r\n";

} // namespace

class TestProfileFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each row of each test function, so the "no file" rows always start
    // without cvntest.ini.
    void init();

    void readString_data();
    void readString();

    void settingsDefaultsWithoutFile();
    void pathRules_data();
    void pathRules();
    void booleanRules_data();
    void booleanRules();
    void booleanWritesStoreTrueOrFalse();

    void writeString_data();
    void writeString();
    void writeKeepsHowOtherLinesRead();
    void failedWriteLeavesFileAsItWas();

private:
    // Settings opens this same name, as settingsDefaultsWithoutFile checks through
    // settings.path().
    QString iniPath() const { return m_folder->file(QStringLiteral("cvntest.ini")); }
    // Replacing the pointer in init destroys the previous folder along with its files.
    std::unique_ptr<TestFolder> m_folder;
};

void TestProfileFile::init()
{
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
}

void TestProfileFile::readString_data()
{
    // A null QByteArray() means no file is written, while an empty but non-null one would still
    // create a file.
    QTest::addColumn<QByteArray>("file"); // null: no file at all
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<QString>("expected");

    // The value is 5 + 55 = 60 characters long.
    const QString longValue = QStringLiteral("/srv/") + QString(55, QLatin1Char('x'));

    QTest::newRow("no file") << QByteArray() << "Path"
                             << "FilePath" << 256 << "DEF";
    QTest::newRow("no section") << QByteArray("[Other]\nFilePath=x\n") << "Path"
                                << "FilePath" << 256 << "DEF";
    QTest::newRow("no key") << kHandEdited << "Path"
                            << "SndPath" << 256 << "DEF";
    // A section ends at the next header, so FilePath under [Other] is not taken for [Path].
    QTest::newRow("key of a later section not taken")
        << QByteArray("[Path]\nNetPath=n\n[Other]\nFilePath=x\n") << "Path"
        << "FilePath" << 256 << "DEF";
    QTest::newRow("names match without case") << QByteArray("[pATH]\nfILEPATH=d:\\x\n") << "Path"
                                              << "FilePath" << 256 << "d:\\x";
    QTest::newRow("blanks around names and value")
        << QByteArray("[ Path ]\n   FilePath   =    e:   \n") << "Path"
        << "FilePath" << 256 << "e:";
    QTest::newRow("quotes removed") << QByteArray("[Path]\nFilePath=\"f: g\"\n") << "Path"
                                    << "FilePath" << 256 << "f: g";
    // kHandEdited has [Path] with "FilePath = a:" and a later [path] with "FilePath=z:". Both
    // headers match "path", and the first one gives "a:".
    QTest::newRow("first of duplicate sections") << kHandEdited << "path"
                                                 << "filepath" << 256 << "a:";
    QTest::newRow("first of duplicate keys")
        << QByteArray("[Path]\nFilePath=one\nFilePath=two\n") << "Path"
        << "FilePath" << 256 << "one";
    QTest::newRow("comment line is no key")
        << QByteArray("[Path]\n;FilePath=old\nFilePath=new\n") << "Path"
        << "FilePath" << 256 << "new";
    QTest::newRow("equals sign inside the value") << QByteArray("[Path]\nNetPath=a=b\n") << "Path"
                                                  << "NetPath" << 256 << "a=b";
    // A key that is present with an empty value returns "" rather than the default.
    QTest::newRow("empty value is not the default") << QByteArray("[Path]\nNetPath=\n") << "Path"
                                                    << "NetPath" << 256 << "";
    QTest::newRow("windows line endings") << kHandEdited << "Path"
                                          << "NetPath" << 256 << "c:";
    // With bufferSize 50, the 60-character value comes back as its first 49 characters.
    QTest::newRow("cut to the buffer")
        << QByteArray("[Path]\nNetPath=") + longValue.toLatin1() << "Path"
        << "NetPath" << 50 << longValue.left(49);
    // The bytes E9 are not valid UTF-8 here, so the line is read as Windows-1252 and each E9 reads
    // as é.
    QTest::newRow("windows-1252 file")
        << QByteArray("[Path]\nNetPath=/m\xE9\x64ia/donn\xE9\x65s\n") << "Path"
        << "NetPath" << 256 << QStringLiteral("/média/données");
    // A hand edit may leave lines of both encodings; each reads on its own.
    QTest::newRow("mixed encodings")
        << QByteArray("[Path]\nFilePath=/m\xE9\x64ia\nNetPath=/donn\xC3\xA9\x65s\n") << "Path"
        << "NetPath" << 256 << QStringLiteral("/données");
    QTest::newRow("utf-8 file") << QStringLiteral("[Path]\nNetPath=/média/données\n").toUtf8()
                                << "Path"
                                << "NetPath" << 256 << QStringLiteral("/média/données");
}

void TestProfileFile::readString()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(int, bufferSize);
    QFETCH(QString, expected);

    // A null row writes nothing, and the last check shows that reading never creates the file.
    if (!file.isNull())
        TestFolder::writeFile(iniPath(), file);
    const ProfileFile profile(iniPath());
    QCOMPARE(profile.readString(section, key, QStringLiteral("DEF"), bufferSize), expected);
    QCOMPARE(QFileInfo::exists(iniPath()), !file.isNull());
}

void TestProfileFile::settingsDefaultsWithoutFile()
{
    // Without a file the paths read a:, c: and c:, both booleans read true, and no file is
    // created.
    const Settings settings(m_folder->path());
    QCOMPARE(settings.path(), iniPath());
    QCOMPARE(settings.GetINIFilePath(), QStringLiteral("a:"));
    QCOMPARE(settings.GetININetPath(), QStringLiteral("c:"));
    QCOMPARE(settings.GetINISndPath(), QStringLiteral("c:"));
    QVERIFY(settings.ReadNumLock());
    QVERIFY(settings.ReadPrintDOS());
    QVERIFY(!QFileInfo::exists(iniPath()));
}

void TestProfileFile::pathRules_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");

    // At 60 characters this path is longer than the 49 that readString keeps with a buffer of 50,
    // yet Settings returns it whole.
    const QByteArray sixty = "/" + QByteArray(59, 'n');
    QTest::newRow("plain") << QByteArray("/srv/corvane") << "/srv/corvane";
    QTest::newRow("leading blanks") << QByteArray("      /srv/corvane") << "/srv/corvane";
    // The quotes are removed first, and then the blanks that were inside them are trimmed as well.
    QTest::newRow("blanks inside quotes still removed")
        << QByteArray("\"   d:\\data\"") << "d:\\data";
    // A cut name would open another folder: folder names are read whole.
    QTest::newRow("60 characters kept") << sixty << QString::fromLatin1(sixty);
    const QByteArray long4k = "/" + QByteArray(4000, 'x');
    QTest::newRow("4001 characters kept") << long4k << QString::fromLatin1(long4k);
}

void TestProfileFile::pathRules()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);

    // The same value goes under all three keys, so each getter is checked against one expected
    // string.
    TestFolder::writeFile(iniPath(), "[Path]\r\nFilePath=" + value + "\r\nNetPath=" + value +
                                         "\r\nSndPath=" + value + "\r\n");
    const Settings settings(m_folder->path());
    QCOMPARE(settings.GetINIFilePath(), expected);
    QCOMPARE(settings.GetININetPath(), expected);
    QCOMPARE(settings.GetINISndPath(), expected);
}

void TestProfileFile::booleanRules_data()
{
    QTest::addColumn<QByteArray>("line"); // under [Settings]
    QTest::addColumn<bool>("expected");

    // A value counts as true when, after its leading blanks, it starts with "Tru" in exactly that
    // case. For example, "Truthful" and "Tru" are true, while "true", "TRUE", "Tr" and "" are
    // false.
    QTest::newRow("True") << QByteArray("NumLock=True") << true;
    QTest::newRow("any word starting Tru") << QByteArray("NumLock=Truthful") << true;
    QTest::newRow("Tru alone") << QByteArray("NumLock=Tru") << true;
    QTest::newRow("lower-case true") << QByteArray("NumLock=true") << false;
    QTest::newRow("upper-case TRUE") << QByteArray("NumLock=TRUE") << false;
    QTest::newRow("False") << QByteArray("NumLock=False") << false;
    QTest::newRow("Tr") << QByteArray("NumLock=Tr") << false;
    QTest::newRow("empty value") << QByteArray("NumLock=") << false;
    QTest::newRow("leading blanks") << QByteArray("NumLock=   True") << true;
    // A missing key reads as true, which matches the default seen in settingsDefaultsWithoutFile.
    QTest::newRow("missing key") << QByteArray("Other=False") << true;
}

void TestProfileFile::booleanRules()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, expected);

    // The PrintDOS line is made by renaming the key, so both booleans are checked against one
    // rule.
    QByteArray printDos = line;
    printDos.replace("NumLock", "PrintDOS");
    // The header is written as lower-case "[settings]", which shows that the Settings lookup
    // ignores case.
    TestFolder::writeFile(iniPath(), "[settings]\n" + line + "\n" + printDos + "\n");
    const Settings settings(m_folder->path());
    QCOMPARE(settings.ReadNumLock(), expected);
    QCOMPARE(settings.ReadPrintDOS(), expected);
}

void TestProfileFile::booleanWritesStoreTrueOrFalse()
{
    Settings settings(m_folder->path());
    QVERIFY(settings.WriteNumLock(false).ok());
    QVERIFY(settings.WritePrintDOS(true).ok());
    // With no file, the first write creates [Settings] with LF endings, and the second write adds
    // its key under the same section.
    QCOMPARE(TestFolder::readFile(iniPath()),
             QByteArray("[Settings]\nNumLock=False\nPrintDOS=True\n"));
    QVERIFY(!settings.ReadNumLock());
    QVERIFY(settings.ReadPrintDOS());

    QVERIFY(settings.WriteNumLock(true).ok());
    QVERIFY(settings.ReadNumLock());
    // An empty default is passed to show that the stored text is exactly "True".
    QCOMPARE(settings.file().readString(QStringLiteral("Settings"), QStringLiteral("NumLock"), {}),
             QStringLiteral("True"));
}

void TestProfileFile::writeString_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The rewritten line loses the blanks around "=". The section "PATH" matches the first [Path],
    // and the later [path] is left unchanged.
    QByteArray replaced = kHandEdited;
    replaced.replace("FilePath = a:\r\n", "FilePath=e:\\disk\r\n");
    QTest::newRow("replace the line in the first of two sections") << kHandEdited << "PATH"
                                                                   << "FilePath"
                                                                   << "e:\\disk" << replaced;

    QByteArray added = kHandEdited;
    // A new key goes after the section's last key line and before the blank line, and it uses that
    // section's CR LF ending.
    added.replace("NetPath=c:\r\n", "NetPath=c:\r\nSndPath=/snd\r\n");
    QTest::newRow("new key after the section's last line") << kHandEdited << "Path"
                                                           << "SndPath"
                                                           << "/snd" << added;

    // An appended section takes the file's CR LF endings, whereas a write with no file (next row)
    // uses LF.
    QTest::newRow("new section at the end")
        << kHandEdited << "Settings"
        << "NumLock"
        << "False" << kHandEdited + "[Settings]\r\nNumLock=False\r\n";
    QTest::newRow("no file") << QByteArray() << "Path"
                             << "FilePath"
                             << "a:" << QByteArray("[Path]\nFilePath=a:\n");
    // The replaced line takes the caller's spelling "FilePath" in place of the file's "filepath".
    QTest::newRow("key matched without case")
        << QByteArray("[Path]\nfilepath=a:\nNetPath=c:\n") << "Path"
        << "FilePath"
        << "b:" << QByteArray("[Path]\nFilePath=b:\nNetPath=c:\n");
    // The unterminated last line gets an LF before the new line, and the new line ends with LF.
    QTest::newRow("no final line ending")
        << QByteArray("[Path]\nFilePath=a:") << "Path"
        << "NetPath"
        << "/n" << QByteArray("[Path]\nFilePath=a:\nNetPath=/n\n");
    // A file edited on both kinds of system: each line keeps its own ending.
    QTest::newRow("mixed line endings kept")
        << QByteArray("[Options]\r\nSystemDB=x\r\n[Path]\nFilePath=a:\nNetPath=c:\r\n") << "Path"
        << "FilePath"
        << "b:" << QByteArray("[Options]\r\nSystemDB=x\r\n[Path]\nFilePath=b:\nNetPath=c:\r\n");
    // Only the FilePath line changes, and the last line of the other section stays unterminated.
    QTest::newRow("unterminated last line kept")
        << QByteArray("[Path]\r\nFilePath=a:\r\n[Settings]\r\nNumLock=True") << "Path"
        << "FilePath"
        << "b:" << QByteArray("[Path]\r\nFilePath=b:\r\n[Settings]\r\nNumLock=True");
    // The new value is encoded like the file's existing non-ASCII text: as Windows-1252 here and
    // as UTF-8 in the next row.
    QTest::newRow("windows-1252 bytes kept")
        << QByteArray("; donn\xE9\x65s\n[Path]\nFilePath=a:\n") << "Path"
        << "FilePath" << QStringLiteral("/média")
        << QByteArray("; donn\xE9\x65s\n[Path]\nFilePath=/m\xE9\x64ia\n");
    QTest::newRow("utf-8 bytes kept")
        << QStringLiteral("; données\n[Path]\nFilePath=a:\n").toUtf8() << "Path"
        << "FilePath" << QStringLiteral("/média")
        << QStringLiteral("; données\n[Path]\nFilePath=/média\n").toUtf8();
}

void TestProfileFile::writeString()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    if (!before.isNull())
        TestFolder::writeFile(iniPath(), before);
    ProfileFile profile(iniPath());
    // Besides checking the file's bytes, the test reads the value back through the same object to
    // check the round trip.
    const Status status = profile.writeString(section, key, value);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QCOMPARE(TestFolder::readFile(iniPath()), after);
    QCOMPARE(profile.readString(section, key, QStringLiteral("DEF")), value);
}

// Replacing the one line in another encoding must not change the reading
// of the rest of the file.
void TestProfileFile::writeKeepsHowOtherLinesRead()
{
    // FilePath is stored as Windows-1252 and NetPath as UTF-8, and the write then replaces
    // FilePath with plain ASCII.
    TestFolder::writeFile(iniPath(), "[Path]\nFilePath=/m\xE9\x64ia\nNetPath=/donn\xC3\xA9\x65s\n");
    Settings settings(m_folder->path());
    QCOMPARE(settings.GetININetPath(), QStringLiteral("/données"));
    QVERIFY(settings.WriteINIFilePath(QStringLiteral("b:")).ok());
    QCOMPARE(settings.GetININetPath(), QStringLiteral("/données"));
}

void TestProfileFile::failedWriteLeavesFileAsItWas()
{
    TestFolder::writeFile(iniPath(), kHandEdited);
    ReadOnlyFolder readOnly(m_folder->path());
    // If the folder cannot be made read-only the write would not fail, so the test is skipped
    // instead.
    if (!readOnly.isActive())
        QSKIP("this system cannot make a folder read-only");

    Settings settings(m_folder->path());
    const Status status = settings.WriteINIFilePath(QStringLiteral("e:"));
    // The write fails with status number 70, and both the file's bytes and the value read back
    // stay as they were before.
    QCOMPARE(status.number, 70);
    QCOMPARE(TestFolder::readFile(iniPath()), kHandEdited);
    QCOMPARE(settings.GetINIFilePath(), QStringLiteral("a:"));
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "test_profilefile.moc"
