/*
 * Tests the plain-text helpers SplitLines, TrimBlanks, Printable and DropControls with Qt Test
 * data tables, where each row pairs an input with the result expected. The trimBlanks test also
 * checks that a FixedText<25> field trims the same input, with the difference that a field treats
 * control characters as blanks. The last test writes a report file with controls into a temporary
 * folder and reads it back through ReadTextLines, checking that controls are dropped there too.
 */
#include "TestFolder.h"
#include "clients/FixedText.h"
#include "core/PlainText.h"
#include "scoring/ReportTextFiles.h"

#include <QtTest>

// Qt Test runs each slot named X once for every row that its X_data slot adds, and QFETCH names
// must match the declared columns.
class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void splitLines_data();
    void splitLines();
    void trimBlanks_data();
    void trimBlanks();
    void controlCharacters_data();
    void controlCharacters();
    void reportTextLosesControls();
};

void TestPlainText::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    // CR LF, LF and a lone CR each end a line, and a line end at the very end of the text adds no
    // empty line after it.
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("LF") << "a\nb\n" << QStringList{"a", "b"};
    QTest::newRow("lone CR") << "a\rb\r" << QStringList{"a", "b"};
    // Traced: "a" ends at CR, the CR LF that follows ends an empty line, "b" ends at LF, the next
    // CR ends an empty line, and "c" runs to the end.
    QTest::newRow("mixed, with empty lines")
        << "a\r\r\nb\n\rc" << QStringList{"a", "", "b", "", "c"};
    // LF CR is two line ends, not one.
    QTest::newRow("LF CR") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("no final line end") << "a\nb" << QStringList{"a", "b"};
    // A lone line end gives one empty line, while empty text gives no lines at all.
    QTest::newRow("a single line end") << "\r\n" << QStringList{""};
    QTest::newRow("nothing") << "" << QStringList{};
    // Only line ends split the text; blanks and tabs inside a line are left as they are.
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
    // TrimBlanks removes only plain blanks, so U+00A0 at either end stays in both results.
    QTest::newRow("no-break spaces are kept")
        << QStringLiteral(" \u00a0ANN\u00a0 ") << QStringLiteral("\u00a0ANN\u00a0")
        << QStringLiteral("\u00a0ANN\u00a0");
    // TrimBlanks keeps the CR LF, but the field form drops it along with the blank after it.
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

// What a file quoted in a message, or copied into a report, may carry: a
// terminal's escape sequences, a bell, NUL padding, C1 codes.
void TestPlainText::controlCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printable");
    QTest::addColumn<QString>("dropped");
    QTest::newRow("plain text") << "posttest"
                                << "posttest"
                                << "posttest";
    // Printable writes each control as \x followed by two upper-case hex digits, while
    // DropControls removes it; printable characters of the sequence, such as "[2J", stay in both
    // results.
    QTest::newRow("escape sequence")
        << QStringLiteral("post\x1b[2J\x1b]0;x\x07test") << "post\\x1B[2J\\x1B]0;x\\x07test"
        << "post[2J]0;xtest";
    // NUL, DEL (0x7F) and the C1 code 0x9B all count as controls.
    QTest::newRow("NUL, DEL, C1") << QStringLiteral("a") + QChar(0) + QStringLiteral("b\x7f") +
                                         QChar(0x9b) + QStringLiteral("c")
                                  << "a\\x00b\\x7F\\x9Bc"
                                  << "abc";
    // CR and LF pass unchanged through both functions.
    QTest::newRow("line ends stay") << "one\r\ntwo\rthree\n"
                                    << "one\r\ntwo\rthree\n"
                                    << "one\r\ntwo\rthree\n";
    // A page break is the one control a report text may hand the printer.
    QTest::newRow("tab and form feed") << "a\tb\fc"
                                       << "a\\x09b\\x0Cc"
                                       << "ab\fc";
    // Letters above 0x7F that lie outside the C1 range are not controls.
    QTest::newRow("accents are no controls") << "Peña Müller"
                                             << "Peña Müller"
                                             << "Peña Müller";
}

void TestPlainText::controlCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, printable);
    QFETCH(QString, dropped);
    QCOMPARE(Printable(text), printable);
    QCOMPARE(DropControls(text), dropped);
}

void TestPlainText::reportTextLosesControls()
{
    // The expected lines show ESC, BEL and the NUL removed, the form feed kept, CR LF splitting
    // the lines, and no empty line after the final CR LF.
    TestFolder folder;
    TestFolder::writeFile(folder.file(QStringLiteral("COMXPLAN.TXT")),
                          QByteArrayLiteral("Line\x1b[31m one\x07\r\n\x0cPage two\0\r\n"));
    QStringList lines;
    // The file name is passed relative to the folder and begins with a backslash.
    QVERIFY(ReadTextLines(folder.path(), QStringLiteral("\\COMXPLAN.TXT"), &lines).ok());
    QCOMPARE(lines, (QStringList{"Line[31m one", "\fPage two"}));
}

QTEST_GUILESS_MAIN(TestPlainText)
#include "test_plaintext.moc"
