#include "clients/ClientRecord.h"
#include "clients/ClientStore.h"
#include "core/TextCodec.h"

#include <QtTest>

class TestClientRecord : public QObject
{
    Q_OBJECT

private slots:
    void fixedWidthAssignment_data();
    void fixedWidthAssignment();
    void reassignShorterLeavesNoRemnant();
    void fieldLayout();
    void roundTripKeepsTrailingBlanksAndAccents();
    void everyByteRoundTrips();
    void shortInputReadsAsBlanks();
    void pairRecordLayout();
    void encryptText_data();
    void encryptText();
    void encryptThenDecryptRestoresEveryNameCharacter();
};

void TestClientRecord::fixedWidthAssignment_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty pads") << ""
                                << "     ";
    QTest::newRow("short pads") << "ab"
                                << "ab   ";
    QTest::newRow("exact") << "abcde"
                           << "abcde";
    QTest::newRow("long cut") << "abcdefgh"
                              << "abcde";
    QTest::newRow("leading blanks kept") << "  a"
                                         << "  a  ";
    QTest::newRow("accented cut by characters")
        << QStringLiteral("éèêëïô") << QStringLiteral("éèêëï");
}

void TestClientRecord::fixedWidthAssignment()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);

    FixedText<5> assigned;
    assigned = value;
    QCOMPARE(assigned.str(), expected);
    const FixedText<5> constructed(value);
    QCOMPARE(constructed.str(), expected);
}

void TestClientRecord::reassignShorterLeavesNoRemnant()
{
    ClientRecord record;
    record.Name = "Alexandria Montgomery-Smith";
    record.Name = "Al";
    QCOMPARE(record.Name.str(), QStringLiteral("Al") + QString(23, QLatin1Char(' ')));
}

// Every field filled with its own letter shows the order and width of each.
void TestClientRecord::fieldLayout()
{
    ClientRecord record;
    record.Name = QString(25, QLatin1Char('a'));
    record.SSN = QString(11, QLatin1Char('b'));
    record.Age = "cc";
    record.Gender = "d";
    record.Race = "e";
    record.MaritalStatus = "f";
    record.Education = "gg";
    record.TodayDate = QString(10, QLatin1Char('h'));
    record.TAdmin = "i";
    record.Answers = QString(148, QLatin1Char('j'));
    record.EditCount = "k";
    record.NameDeleted = "l";
    record.StoredScore = "mm";

    const QByteArray expected = QByteArray(25, 'a') + QByteArray(11, 'b') + "cc" + "d" + "e" + "f" +
                                "gg" + QByteArray(10, 'h') + "i" + QByteArray(148, 'j') + "k" +
                                "l" + "mm";
    QCOMPARE(expected.size(), ClientRecord::Size);
    QCOMPARE(record.toBytes(), expected);
    QCOMPARE(ClientRecord::fromBytes(expected), record);
    QCOMPARE(ClientRecord().toBytes(), QByteArray(ClientRecord::Size, ' '));
}

void TestClientRecord::roundTripKeepsTrailingBlanksAndAccents()
{
    ClientRecord record;
    record.Name = QStringLiteral("José Müller-Œster €");
    record.SSN = "123-45";
    record.TAdmin = "1";
    record.Answers = QString(148, QLatin1Char('0'));
    record.StoredScore = "7";

    const QByteArray bytes = record.toBytes();
    QCOMPARE(bytes.size(), ClientRecord::Size);
    // One byte per character in Windows-1252, blanks to the field's end.
    QCOMPARE(bytes.left(25), QByteArray("Jos\xE9 M\xFCller-\x8Cster \x80      "));
    QCOMPARE(bytes.mid(25, 11), QByteArray("123-45     "));
    QCOMPARE(bytes.right(2), QByteArray("7 "));

    const ClientRecord back = ClientRecord::fromBytes(bytes);
    QCOMPARE(back.Name.str(), QStringLiteral("José Müller-Œster €      "));
    QCOMPARE(back.StoredScore.str(), QStringLiteral("7 "));
    QCOMPARE(back.toBytes(), bytes);
}

// A disk written elsewhere may hold any byte; reading and writing a record
// must give back the same bytes, the unassigned code points included.
void TestClientRecord::everyByteRoundTrips()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    for (int start = 0; start < 256; start += ClientRecord::Size - 50) {
        QByteArray chunk = bytes.mid(start, ClientRecord::Size);
        chunk += QByteArray(ClientRecord::Size - chunk.size(), 'x');
        QCOMPARE(ClientRecord::fromBytes(chunk).toBytes(), chunk);
    }
}

void TestClientRecord::shortInputReadsAsBlanks()
{
    const ClientRecord record = ClientRecord::fromBytes("Ann");
    QCOMPARE(record.Name.str(), QStringLiteral("Ann") + QString(22, QLatin1Char(' ')));
    QCOMPARE(record.toBytes(), QByteArray("Ann") + QByteArray(ClientRecord::Size - 3, ' '));
}

void TestClientRecord::pairRecordLayout()
{
    PairRecord pair;
    pair.Name = QStringLiteral("Zoë");
    pair.SSN = "555";
    pair.TodayDate = "01/02/2026";
    pair.FirstAnswers = QString(148, QLatin1Char('1'));
    pair.SecondAnswers = QString(147, QLatin1Char('2'));

    const QByteArray bytes = pair.toBytes();
    QCOMPARE(bytes.size(), PairRecord::Size);
    QCOMPARE(bytes.left(25), QByteArray("Zo\xEB") + QByteArray(22, ' '));
    QCOMPARE(bytes.mid(25, 11), QByteArray("555        "));
    QCOMPARE(bytes.mid(43, 10), QByteArray("01/02/2026"));
    QCOMPARE(bytes.mid(53, 148), QByteArray(148, '1'));
    QCOMPARE(bytes.mid(201, 148), QByteArray(147, '2') + ' ');
}

void TestClientRecord::encryptText_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("scrambled");

    QTest::newRow("ANN LEE") << "ANN LEE"
                             << "DUU SHH";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("only blanks") << "   "
                                 << "   ";
    QTest::newRow("name field with trailing blanks")
        << QStringLiteral("Ann Lee") + QString(18, QLatin1Char(' '))
        << QStringLiteral("Duu Shh") + QString(18, QLatin1Char(' '));
    // e-acute 233 is odd: 236 (i-grave); a-grave 224 is even: 231 (c-cedilla).
    QTest::newRow("accented") << QStringLiteral("éà") << QStringLiteral("ìç");
    // 'y' 121 becomes '|' 124; '~' 126 becomes 133, the ellipsis in Windows-1252.
    QTest::newRow("into the code page's high half") << "y~" << QStringLiteral("|\u2026");
    // The last seven letters wrap round to the first printable codes; the
    // one that would land on the blank (253) takes the apostrophe's place.
    QTest::newRow("last letters wrap round")
        << QStringLiteral("\u00f9\u00fa\u00fb\u00fc\u00fd\u00fe\u00ff")
        << QStringLiteral("\u00fc!\u00fe#'%\"");
    QTest::newRow("umlaut in a name") << QStringLiteral("M\u00fcller Anna")
                                      << QStringLiteral("P#sshy Duud");
    // The apostrophe itself scrambles as any character does.
    QTest::newRow("apostrophe") << "O'Neil" << "R*Uhls";
}

void TestClientRecord::encryptText()
{
    QFETCH(QString, plain);
    QFETCH(QString, scrambled);

    QString text = plain;
    EncryptText(text, 0);
    QCOMPARE(text, scrambled);
    EncryptText(text, 1);
    QCOMPARE(text, plain);
    // Any mode but 0 unscrambles.
    QString again = scrambled;
    EncryptText(again, -3);
    QCOMPARE(again, plain);
}

void TestClientRecord::encryptThenDecryptRestoresEveryNameCharacter()
{
    // Every character a name can hold changes, to a printable one that is
    // no blank, and comes back.
    QString text;
    for (int code = 33; code <= 255; ++code)
        text.append(Cp1252::character(static_cast<unsigned char>(code)));
    const QString original = text;
    EncryptText(text, 0);
    QCOMPARE(text.size(), original.size());
    for (int i = 0; i < text.size(); ++i) {
        QVERIFY2(text[i] != original[i], qPrintable(QString(original[i])));
        QVERIFY(Cp1252::code(text[i]) > 32);
    }
    EncryptText(text, 1);
    QCOMPARE(text, original);
}

QTEST_GUILESS_MAIN(TestClientRecord)
#include "test_clientrecord.moc"
