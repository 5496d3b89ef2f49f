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
    void scrambleName_data();
    void scrambleName();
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

// A disk written elsewhere may hold any byte. Reading and writing a record
// gives back every byte that stands for a character, the accented letters
// included; a control byte (NUL padding, ESC, a form feed, DEL, the five
// bytes the code page leaves unassigned) reads as a blank, so that none
// reaches the database, a report or a terminal.
void TestClientRecord::everyByteRoundTrips()
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray chunk = QByteArray(3, 'x') + char(b) + QByteArray(ClientRecord::Size - 4, 'x');
        const bool control = b < 0x20 || b == 0x7f || b == 0x81 || b == 0x8d || b == 0x8f ||
                             b == 0x90 || b == 0x9d;
        QByteArray expected = chunk;
        if (control)
            expected[3] = ' ';
        QVERIFY2(ClientRecord::fromBytes(chunk).toBytes() == expected, qPrintable(QString::number(b)));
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

void TestClientRecord::scrambleName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "ANN LEE";
    QTest::newRow("only blanks") << "   ";
    QTest::newRow("name field with trailing blanks")
        << QStringLiteral("Ann Lee") + QString(18, QLatin1Char(' '));
    QTest::newRow("the last letters of the code page")
        << QStringLiteral("\u00f9\u00fa\u00fb\u00fc\u00fd\u00fe\u00ff");
    QTest::newRow("umlaut and apostrophe") << QStringLiteral("M\u00fcller O'Neil");
    QTest::newRow("letters that could be drawn") << "ABCXYZ QRS";
}

// Every character but a blank changes, to a plain letter, and the name keeps
// its length and its blanks; nothing of it is kept to work back from: two
// scrambles of one name differ.
void TestClientRecord::scrambleName()
{
    QFETCH(QString, name);
    const QString once = ScrambleName(name);
    QCOMPARE(once.size(), name.size());
    for (int i = 0; i < name.size(); ++i) {
        if (name[i] == QLatin1Char(' ')) {
            QCOMPARE(once[i], QLatin1Char(' '));
        } else {
            QVERIFY(once[i] != name[i]);
            QVERIFY(once[i] >= QLatin1Char('A') && once[i] <= QLatin1Char('Z'));
        }
    }
    // 25 characters drawn twice alike by chance: one time in 10^35.
    const QString long25 = QStringLiteral("Maria de los Angeles Cruz");
    QVERIFY(ScrambleName(long25) != ScrambleName(long25));
}

QTEST_GUILESS_MAIN(TestClientRecord)
#include "test_clientrecord.moc"
