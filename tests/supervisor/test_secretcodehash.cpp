/*
 * Tests the storage rules for the secret code below the prompt: when the default opens, how a
 * plain code in the settings file is replaced by its hash on first use, and which stored values
 * are refused and left untouched. ChangeSecretCode, AcceptSecretCode and CheckStoredSecretCode all
 * work on a Settings over a temporary folder, and most checks read back the raw bytes of the
 * settings file. The last tests cover the wait table for wrong codes and how the wrong-code count
 * is kept in the file across a new Settings, a moved clock and an unwritable file.
 */
#include "TestFolder.h"
#include "core/Settings.h"
#include "supervisor/SecretCode.h"

#include <QtTest>

namespace {

// The raw bytes of the settings file, so tests can check exact text and that other lines survive a
// write.
QByteArray settingsText(const TestFolder& folder)
{
    return TestFolder::readFile(folder.file(QStringLiteral("cvntest.ini")));
}

} // namespace

class TestSecretCodeHash : public QObject
{
    Q_OBJECT

private slots:
    void defaultCodeIsNeverWritten();
    void plainCodeIsHashedOnFirstUse();
    void refusedSettingIsNeverWrittenOver_data();
    void refusedSettingIsNeverWrittenOver();
    void changedCode_data();
    void changedCode();
    void changeRefusesBadCodes_data();
    void changeRefusesBadCodes();
    void hashIsSalted();
    void waitsDoubleUpToTheLongest_data();
    void waitsDoubleUpToTheLongest();
    void waitIsKeptInTheSettingsFile();
};

// With no code stored, "X" is refused and "k" opens, and opening writes nothing to the file.
void TestSecretCodeHash::defaultCodeIsNeverWritten()
{
    TestFolder folder;
    Settings settings(folder.path());
    QVERIFY(!AcceptSecretCode(settings, QStringLiteral("X")));
    QVERIFY(AcceptSecretCode(settings, QStringLiteral("k")));
    QVERIFY(!settings.HasSecretCode());
    QVERIFY(settingsText(folder).isEmpty());
}

void TestSecretCodeHash::plainCodeIsHashedOnFirstUse()
{
    TestFolder folder;
    TestFolder::writeFile(folder.file(QStringLiteral("cvntest.ini")),
                          "; site settings\r\n[Settings]\r\nSecretCode=Owl7\r\nNumLock=False\r\n");
    Settings settings(folder.path());

    // A wrong entry leaves the plain code where it is.
    QVERIFY(!AcceptSecretCode(settings, QStringLiteral("owl")));
    QVERIFY(settingsText(folder).contains("SecretCode=Owl7"));

    Status error;
    // The first right entry, in any case, replaces the plain code by a hash and reports no error.
    QVERIFY(AcceptSecretCode(settings, QStringLiteral("OWL7"), &error));
    QVERIFY(error.ok());
    const QByteArray text = settingsText(folder);
    // Upper-casing the file catches the plain code in any case.
    QVERIFY2(!text.toUpper().contains("SECRETCODE=OWL7"), text.constData());
    QVERIFY(IsSecretCodeHash(settings.SecretCode()));
    QVERIFY(text.contains("; site settings") && text.contains("NumLock=False"));

    // From now on the hash decides; the default no longer opens.
    QVERIFY(AcceptSecretCode(settings, QStringLiteral("owl7")));
    QVERIFY(!AcceptSecretCode(settings, QStringLiteral("K")));
    // Once hashed, a trailing blank or an empty entry is refused like any wrong code.
    QVERIFY(!AcceptSecretCode(settings, QStringLiteral("owl7 ")));
    QVERIFY(!AcceptSecretCode(settings, QString()));
}

void TestSecretCodeHash::refusedSettingIsNeverWrittenOver_data()
{
    // Each stored value and the kind CheckStoredSecretCode must report for it.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("kind");
    QTest::newRow("nine characters") << QByteArray("LONGERTHAN8") << int(StoredSecretCode::TooLong);
    QTest::newRow("hash cut short")
        << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$broken") << int(StoredSecretCode::Damaged);
    QTest::newRow("salt and hash too short")
        << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g")
        << int(StoredSecretCode::Damaged);
    QTest::newRow("unknown cost")
        << QByteArray("$argon2id$v=19$m=x,t=2,p=1$MDEyMzQ1Njc4OWFiY2RlZg$"
                      "MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY")
        << int(StoredSecretCode::Damaged);
    // Well formed, but every try would cost gigabytes or seconds.
    const QByteArray saltAndHash =
        "$MDEyMzQ1Njc4OWFiY2RlZg$MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY";
    QTest::newRow("memory cost of 4 GiB")
        << QByteArray("$argon2id$v=19$m=4194304,t=2,p=1" + saltAndHash)
        << int(StoredSecretCode::Damaged);
    QTest::newRow("memory cost past the moderate limit")
        << QByteArray("$argon2id$v=19$m=262145,t=2,p=1" + saltAndHash)
        << int(StoredSecretCode::Damaged);
    QTest::newRow("passes past the moderate limit")
        << QByteArray("$argon2id$v=19$m=65536,t=4,p=1" + saltAndHash)
        << int(StoredSecretCode::Damaged);
}

// A setting that cannot be used leaves the default in force, and stays as
// the site wrote it: the site must still find out what its code was meant
// to be, and the warning at start-up must keep coming until it is mended.
void TestSecretCodeHash::refusedSettingIsNeverWrittenOver()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, kind);
    TestFolder folder;
    const QByteArray text = "[Settings]\r\nSecretCode=" + stored + "\r\n";
    TestFolder::writeFile(folder.file(QStringLiteral("cvntest.ini")), text);
    Settings settings(folder.path());
    QCOMPARE(int(CheckStoredSecretCode(settings)), kind);

    // The most that can be typed, the first eight characters of the stored text, never opens.
    QVERIFY(!AcceptSecretCode(settings, QString::fromLatin1(stored).left(8)));
    Status error;
    QVERIFY(AcceptSecretCode(settings, QStringLiteral("k"), &error));
    QVERIFY(error.ok());
    QVERIFY(AcceptSecretCode(settings, QStringLiteral("K")));
    // Byte for byte the same file, both before and after the default was accepted.
    QCOMPARE(settingsText(folder), text);
    QCOMPARE(int(CheckStoredSecretCode(settings)), kind);
}

// Codes of four and eight characters are accepted and match in any case, accented letters
// included.
void TestSecretCodeHash::changedCode_data()
{
    QTest::addColumn<QString>("newCode");
    QTest::addColumn<QString>("entered");
    QTest::newRow("four") << QStringLiteral("z9q!") << QStringLiteral("Z9Q!");
    QTest::newRow("eight") << QStringLiteral("Tr4ck-9!") << QStringLiteral("tr4ck-9!");
    QTest::newRow("accented") << QStringLiteral("Señal") << QStringLiteral("SEÑAL");
}

void TestSecretCodeHash::changedCode()
{
    QFETCH(QString, newCode);
    QFETCH(QString, entered);
    TestFolder folder;
    Settings settings(folder.path());
    QVERIFY(ChangeSecretCode(settings, newCode).ok());

    QVERIFY(AcceptSecretCode(settings, entered));
    QVERIFY(!AcceptSecretCode(settings, QStringLiteral("K")));
    QVERIFY(!AcceptSecretCode(settings, entered + QLatin1Char('x')));
    QVERIFY(IsSecretCodeHash(settings.SecretCode()));
    const QString text = QString::fromUtf8(settingsText(folder));
    // Neither the plain new code nor any case variant of it may appear in the file.
    QVERIFY2(!text.contains(QStringLiteral("SecretCode=") + newCode, Qt::CaseInsensitive),
             qPrintable(text));

    // A second change replaces the first: the old code is refused.
    QVERIFY(ChangeSecretCode(settings, QStringLiteral("NEW1")).ok());
    QVERIFY(!AcceptSecretCode(settings, entered));
    QVERIFY(AcceptSecretCode(settings, QStringLiteral("new1")));
}

// Lengths of zero, one, three and nine are refused, whereas four and eight are accepted in
// changedCode.
void TestSecretCodeHash::changeRefusesBadCodes_data()
{
    QTest::addColumn<QString>("newCode");
    QTest::newRow("empty") << QString();
    QTest::newRow("one, as the default") << QStringLiteral("Z");
    QTest::newRow("three") << QStringLiteral("Owl");
    QTest::newRow("nine") << QStringLiteral("123456789");
}

void TestSecretCodeHash::changeRefusesBadCodes()
{
    QFETCH(QString, newCode);
    TestFolder folder;
    Settings settings(folder.path());
    QVERIFY(ChangeSecretCode(settings, QStringLiteral("Old1")).ok());
    // A refused change leaves the previous code in force.
    QVERIFY(!ChangeSecretCode(settings, newCode).ok());
    QVERIFY(AcceptSecretCode(settings, QStringLiteral("old1")));
}

void TestSecretCodeHash::hashIsSalted()
{
    // "K" and "k" open alike, yet their hash texts must differ, so equal codes do not give equal
    // hashes.
    const QString a = HashSecretCode(QStringLiteral("K"));
    const QString b = HashSecretCode(QStringLiteral("k"));
    QVERIFY(IsSecretCodeHash(a) && IsSecretCodeHash(b));
    QVERIFY(a != b);
    TestFolder folder;
    Settings settings(folder.path());
    QVERIFY(settings.WriteSecretCode(a).ok());
    QCOMPARE(CheckStoredSecretCode(settings), StoredSecretCode::Hash);
}

void TestSecretCodeHash::waitsDoubleUpToTheLongest_data()
{
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("wait");
    // No wait below three wrong codes; from one second at three it doubles, 4 at five and 16 at
    // seven, and stops at 30 from eight on.
    for (const auto& [wrong, wait] :
         {std::pair{0, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 4}, {7, 16}, {8, 30}, {40, 30}})
        QTest::addRow("%d wrong", wrong) << wrong << wait;
}

void TestSecretCodeHash::waitsDoubleUpToTheLongest()
{
    QFETCH(int, wrong);
    QFETCH(int, wait);
    QCOMPARE(SecretCodeWaitAfter(wrong), wait);
}

// The count survives a new Settings over the same file (a restart), a wait
// runs down with the clock, a clock set back ends it rather than lock the
// prompt, and a settings file that cannot be written still keeps the count
// for the run.
void TestSecretCodeHash::waitIsKeptInTheSettingsFile()
{
    TestFolder folder;
    const QDateTime start(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    {
        // This Settings goes out of scope before the next is built, standing in for a restart.
        Settings settings(folder.path());
        for (int i = 0; i < 4; ++i)
            CountWrongSecretCode(settings, start);
    }
    Settings settings(folder.path());
    // Four wrong codes give two seconds; one second later one is left, two seconds later none.
    QCOMPARE(SecretCodeWaitLeft(settings, start), 2);
    QCOMPARE(SecretCodeWaitLeft(settings, start.addSecs(1)), 1);
    QCOMPARE(SecretCodeWaitLeft(settings, start.addSecs(2)), 0);
    // A clock set back an hour reports no wait instead of a longer one.
    QCOMPARE(SecretCodeWaitLeft(settings, start.addSecs(-3600)), 0);
    EndWrongSecretCodes(settings);
    // The reset is written to the file, since a new Settings reads a count of zero.
    QCOMPARE(Settings(folder.path()).ReadCodeTries().wrong, 0);

    TestFolder locked;
    Settings unwritable(locked.path());
    // A directory where the settings file should be makes every write to it fail.
    QVERIFY(QDir().mkpath(locked.file(QStringLiteral("cvntest.ini"))));
    for (int i = 0; i < 3; ++i)
        CountWrongSecretCode(unwritable, start);
    // Three wrong codes still give the one-second wait, kept in memory for the run.
    QCOMPARE(SecretCodeWaitLeft(unwritable, start), 1);
}

// No application window is needed, since only settings and hashing are tested.
QTEST_GUILESS_MAIN(TestSecretCodeHash)
#include "test_secretcodehash.moc"
