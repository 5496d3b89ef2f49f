#include "clients/FixedText.h"
#include "core/PlainText.h"

#include <QtTest>

class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void splitLines_data();
    void splitLines();
    void trimBlanks_data();
    void trimBlanks();
};

void TestPlainText::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("LF") << "a\nb\n" << QStringList{"a", "b"};
    QTest::newRow("lone CR") << "a\rb\r" << QStringList{"a", "b"};
    QTest::newRow("mixed, with empty lines")
        << "a\r\r\nb\n\rc" << QStringList{"a", "", "b", "", "c"};
    // LF CR is two line ends, not one.
    QTest::newRow("LF CR") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("no final line end") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("a single line end") << "\r\n" << QStringList{""};
    QTest::newRow("nothing") << "" << QStringList{};
    QTest::newRow("blanks and tabs stay") << " a\t\r\n\t" << QStringList{" a\t", "\t"};
}

void TestPlainText::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitLines(text), lines);
}

void TestPlainText::trimBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<QString>("field"); // trimmed, as a record's field holds it

    QTest::newRow("blanks at both ends") << "  ANN LEE   "
                                         << "ANN LEE"
                                         << "ANN LEE";
    QTest::newRow("blanks only") << "   "
                                 << ""
                                 << "";
    QTest::newRow("nothing") << ""
                             << ""
                             << "";
    // A field reads control characters as blanks, so there they go too.
    QTest::newRow("tabs are kept") << "\tANN\t "
                                   << "\tANN\t"
                                   << "ANN";
    QTest::newRow("no-break spaces are kept")
        << QStringLiteral(" \u00a0ANN\u00a0 ") << QStringLiteral("\u00a0ANN\u00a0")
        << QStringLiteral("\u00a0ANN\u00a0");
    QTest::newRow("line ends are kept") << " A\r\n "
                                        << "A\r\n"
                                        << "A";
}

void TestPlainText::trimBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QFETCH(QString, field);
    QCOMPARE(TrimBlanks(text), trimmed);
    // A record's fixed-width field, padded with blanks, trims the same way.
    QCOMPARE(FixedText<25>(text).trimmed(), field);
}

QTEST_GUILESS_MAIN(TestPlainText)
#include "test_plaintext.moc"
