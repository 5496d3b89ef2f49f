/*
 * Checks the instruction pages that BuildInstructions returns for a language name, and SpokenText,
 * which turns written text into what a voice reads aloud. Every test builds the pages fresh and
 * splits an entry on CR LF, so a list index is a screen line; entry 0 is the general page and
 * entries 1 to 4 are the section pages. Each data-driven slot pairs a _data function, which adds
 * named rows, with a slot that reads each row through QFETCH. The other slots compare fixed lines
 * or whole texts. Spanish pages are checked against wording rules and against the English line
 * counts rather than in full.
 */
#include "testing/Instructions.h"
#include "testing/Voice.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// The only line break inside an instruction entry; lines() splits on this pair alone, so a lone CR
// or LF stays inside a line.
const QString CrLf = QStringLiteral("\r\n");

QStringList lines(const QString& text)
{
    // Splitting "A\r\n\r\nB" gives {"A", "", "B"}, so a blank screen line shows as an empty string
    // and n breaks give n + 1 lines.
    return text.split(CrLf);
}

QString indented(int blanks, const char* text)
{
    // For example, indented(3, "Often") gives "   Often". Because the bytes are read as Latin-1,
    // only ASCII text comes out right.
    return QString(blanks, QLatin1Char(' ')) + QLatin1String(text);
}

} // namespace

class TestInstructions : public QObject
{
    Q_OBJECT

private slots:
    void languageChoice_data();
    void languageChoice();
    void entrySizes_data();
    void entrySizes();
    void englishGeneralInstructions();
    void englishSectionScreens();
    void spanishGeneralInstructions();
    void spanishSectionScreens();
    void spokenText_data();
    void spokenText();
};

// The language is matched without regard to case but otherwise exactly: "Spanish " with a trailing
// blank, an empty name and any other language all get the English page.
void TestInstructions::languageChoice_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");

    QTest::newRow("Spanish") << "Spanish"
                             << "Instrucciones generales";
    QTest::newRow("lower case") << "spanish"
                                << "Instrucciones generales";
    QTest::newRow("upper case") << "SPANISH"
                                << "Instrucciones generales";
    QTest::newRow("English") << "English"
                             << "General Instructions";
    QTest::newRow("empty") << ""
                           << "General Instructions";
    QTest::newRow("other language") << "French"
                                    << "General Instructions";
    QTest::newRow("Spanish with a blank") << "Spanish "
                                          << "General Instructions";
}

void TestInstructions::languageChoice()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    // Only the first line of entry 0 is compared, which is the page title.
    QCOMPARE(lines(BuildInstructions(language)[0]).first(), title);
}

// Length and line count pin every blank and every line break of an entry;
// the tests below say where they are.
void TestInstructions::entrySizes_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("lineCount");

    // For example, English entry 4 has 5 lines: "Section 4", a blank line, the sentence, a blank
    // line and the prompt. That is 4 CR LF pairs within its 186 characters.
    QTest::newRow("English 0") << "English" << 0 << 1155 << 13;
    QTest::newRow("English 1") << "English" << 1 << 374 << 11;
    QTest::newRow("English 2") << "English" << 2 << 606 << 13;
    QTest::newRow("English 3") << "English" << 3 << 437 << 12;
    QTest::newRow("English 4") << "English" << 4 << 186 << 5;
    QTest::newRow("Spanish 0") << "Spanish" << 0 << 1086 << 13;
    QTest::newRow("Spanish 1") << "Spanish" << 1 << 402 << 11;
    QTest::newRow("Spanish 2") << "Spanish" << 2 << 634 << 13;
    QTest::newRow("Spanish 3") << "Spanish" << 3 << 487 << 12;
    QTest::newRow("Spanish 4") << "Spanish" << 4 << 218 << 5;
}

void TestInstructions::entrySizes()
{
    QFETCH(QString, language);
    QFETCH(int, entry);
    QFETCH(int, length);
    QFETCH(int, lineCount);

    const QString text = BuildInstructions(language)[entry];
    QCOMPARE(text.size(), length);
    QCOMPARE(lines(text).size(), lineCount);
    // A final CR LF would add an empty last line, and lineCount counts on there being none.
    QVERIFY(!text.endsWith(CrLf));
    // A lone CR or LF would show as a broken line in the text box.
    QCOMPARE(text.count(QLatin1Char('\r')), lineCount - 1);
    // Together with the split count, these counts show that every CR is part of a CR LF pair.
    QCOMPARE(text.count(QLatin1Char('\n')), lineCount - 1);
}

void TestInstructions::englishGeneralInstructions()
{
    const QStringList text = lines(BuildInstructions(QStringLiteral("English"))[0]);
    for (int empty : {1, 3, 5, 7, 9, 11})
        QVERIFY2(text[empty].isEmpty(), qPrintable(QString::number(empty)));
    QCOMPARE(text[2],
             QStringLiteral("This inventory gives staff information that will help them to "
                            "understand your situation and needs. Your cooperation and "
                            "truthfulness are important. "));
    QCOMPARE(text[6], QStringLiteral(
                          "A series of questions will be presented.  Read each statement carefully "
                          "and choose the answer that is accurate for you.  Once your answer is "
                          "selected you should depress the Down Arrow key to highlight the answer "
                          "you selected and then press the Enter key.  An answer is highlighted "
                          "when it has light blue around it."));
    QCOMPARE(text[10],
             QStringLiteral("Alcohol or drinking refers to beer, wine and other liquors.  "
                            "Drugs refers to marijuana, cocaine, crack, amphetamines, "
                            "barbiturates and heroin."));
    // The two blanks between "the" and "testing" are part of the expected text and count towards
    // the 1155 characters.
    QCOMPARE(text[12], QStringLiteral("If you have any questions, ask the  testing supervisor for "
                                      "help.  When you understand these instructions, you may "
                                      "begin. Press the Enter key to begin."));
}

void TestInstructions::englishSectionScreens()
{
    const InstructionText text = BuildInstructions(QStringLiteral("English"));
    for (int entry = 1; entry <= 4; ++entry) {
        // %1 takes the entry number, so entry 2 must open with "Section 2", then a blank line.
        QVERIFY(text[entry].startsWith(QStringLiteral("Section %1\r\n\r\n").arg(entry)));
        // Each section page ends with a blank line, then the prompt indented by five blanks.
        QVERIFY(text[entry].endsWith(QStringLiteral("\r\n\r\n     Press Enter to begin.")));
    }
    QCOMPARE(lines(text[1])[4], QStringLiteral("Your choices are TRUE, MOSTLY TRUE, CAN'T DECIDE, "
                                               "MOSTLY FALSE and FALSE. "));
    QCOMPARE(lines(text[2]).mid(4, 5),
             QStringList({indented(31, "Very Often Careful"), indented(31, "Often Careful"),
                          indented(31, "Can't Decide"), indented(31, "Often Careless"),
                          indented(31, "Very Often Careless")}));
    QCOMPARE(lines(text[3]).mid(4, 4),
             QStringList({indented(36, "Rare or Never"), indented(36, "Sometimes"),
                          indented(36, "Often"), indented(36, "Very Often")}));
    // Section 4 lists no answers on its own lines, so the whole page is compared.
    QCOMPARE(text[4],
             QStringLiteral("Section 4\r\n\r\nThe statements in this section describe you or "
                            "your situation. Highlight the answer (1, 2, 3 or 4) that is "
                            "accurate for you, then press Enter. \r\n\r\n     Press Enter "
                            "to begin."));
}

void TestInstructions::spanishGeneralInstructions()
{
    const QString page = BuildInstructions(QStringLiteral("Spanish"))[0];
    const QStringList text = lines(page);
    // The title once, then short paragraphs between blank lines, as in English.
    QCOMPARE(text[0], QStringLiteral("Instrucciones generales"));
    // The word appears once on the whole page, in the title.
    QCOMPARE(page.count(QStringLiteral("Instrucciones")), 1);
    for (int i = 1; i < text.size(); ++i) {
        QCOMPARE(text[i].isEmpty(), i % 2 == 1);
        QVERIFY2(text[i].split(QLatin1Char(' '), Qt::SkipEmptyParts).size() <= 50,
                 qPrintable(text[i]));
    }
    // fromUtf8 is needed because these literals hold non-ASCII text such as "í", the arrows and
    // the angle quotes.
    for (const char* said :
         {"Es importante que", "Si hace falta, piense en los últimos 30 días.",
          "la respuesta que mejor lo/la describe",
          "Use las flechas ↑ y ↓ para marcar su respuesta y luego oprima «Enter»"})
        QVERIFY2(page.contains(QString::fromUtf8(said)), said);
    // One word for one thing, and the 30 days of the items, not last month.
    for (const char* unsaid : {"contestación", "apriet", "acierte", "mes pasado"})
        QVERIFY2(!page.contains(QString::fromUtf8(unsaid)), unsaid);
    // The same list of drugs as the English page, marijuana first.
    QVERIFY(page.contains(QStringLiteral(
        "«El alcohol» o «la bebida» quiere decir cerveza, vino y otros licores. «Las drogas» "
        "quiere decir marihuana (mota), cocaína (coca o perico), «crack» (piedra), anfetaminas, "
        "barbitúricos y heroína.")));
}

// The client reads a section's first page at the screen that shows its
// answers, so the Spanish page tells him what the English one does: the
// answers the screen offers, to highlight one and press Enter, and nothing
// of a paper answer sheet.
void TestInstructions::spanishSectionScreens()
{
    // English is built too, so that each Spanish page's line count can be compared with its
    // English counterpart.
    const InstructionText spanish = BuildInstructions(QStringLiteral("Spanish"));
    const InstructionText english = BuildInstructions(QStringLiteral("English"));
    for (int entry = 1; entry <= 4; ++entry) {
        const QString& text = spanish[entry];
        // "Sección" holds a non-ASCII letter, so the title is built with QStringLiteral and not
        // with a Latin-1 helper.
        QVERIFY(text.startsWith(QStringLiteral("Sección %1\r\n\r\n").arg(entry)));
        QVERIFY2(
            text.endsWith(QStringLiteral("\r\n\r\n     Oprima la tecla «Enter» para comenzar.")),
            qPrintable(text));
        // Sections 1 to 3 name the answers shown, while section 4 names the numbers 1 to 4; either
        // wording is accepted.
        QVERIFY2(text.contains(QStringLiteral("Ilumine la respuesta que usted escoja")) ||
                     text.contains(QStringLiteral("Ilumine la respuesta (1, 2, 3 o 4)")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("luego oprima la tecla «Enter».")), qPrintable(text));
        // Each phrase about marking a paper sheet must be absent in any case; a failure names the
        // entry and the phrase.
        for (const char* paper : {"hoja de respuestas", " X ", "«X»", "escriba"})
            QVERIFY2(
                !text.contains(QLatin1String(paper), Qt::CaseInsensitive),
                qPrintable(QStringLiteral("entry %1 speaks of paper: %2").arg(entry).arg(paper)));
        // " ó " is matched with its surrounding blanks, so the accented o is refused only as a
        // word of its own.
        for (const char* unsaid : {"contestación", "apriet", "acierte", "mes pasado", " ó "})
            QVERIFY2(!text.contains(QString::fromUtf8(unsaid)),
                     qPrintable(QStringLiteral("entry %1 says %2").arg(entry).arg(unsaid)));
        // Sentences end with a blank before the next one, as in English.
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[.:»][A-ZÁÉÍÓÚ]"))),
                 qPrintable(text));
        // Equal line counts keep the Spanish page in the same screen layout as the English one,
        // with answers on the same lines.
        QCOMPARE(lines(text).size(), lines(english[entry]).size());
    }

    QCOMPARE(lines(spanish[1])[4], QStringLiteral("Sus respuestas son CIERTO, MAYORMENTE CIERTO, "
                                                  "NO SÉ, MAYORMENTE FALSO y FALSO. "));
    // "No sé" is built with QStringLiteral because indented() reads its text as Latin-1 and would
    // split the UTF-8 "é" into two characters.
    QCOMPARE(
        lines(spanish[2]).mid(4, 5),
        QStringList({indented(31, "Muy seguido cuidadoso"), indented(31, "Seguido cuidadoso"),
                     QString(31, QLatin1Char(' ')) + QStringLiteral("No sé"),
                     indented(31, "Seguido descuidado"), indented(31, "Muy seguido descuidado")}));
    QCOMPARE(lines(spanish[3]).mid(4, 4),
             QStringList({indented(36, "Rara vez o nunca"), indented(36, "A veces"),
                          indented(36, "Seguido"), indented(36, "Muy seguido")}));
}

void TestInstructions::spokenText_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("spoken");

    // A Spanish word followed by "(a)" is read as the word, then " o ", then the word with its
    // last letter turned to "a". For example, "dispuesto(a)" becomes "dispuesto o dispuesta".
    QTest::newRow("both sexes") << "Spanish"
                                << "Estoy dispuesto(a) a seguir las reglas."
                                << "Estoy dispuesto o dispuesta a seguir las reglas.";
    // A capital letter is kept in both forms, and each "(a)" in a text is expanded.
    QTest::newRow("capital, at the end") << "Spanish"
                                         << "Avergonzado(a) - Orgulloso(a)"
                                         << "Avergonzado o Avergonzada - Orgulloso o Orgullosa";
    QTest::newRow("before a stop") << "Spanish"
                                   << "bien conmigo mismo(a)."
                                   << "bien conmigo mismo o misma.";
    // Brackets that hold other letters, as in "(AA)", are read as written.
    QTest::newRow("letters in brackets stay") << "Spanish"
                                              << "Alcohólicos Anónimos (AA)."
                                              << "Alcohólicos Anónimos (AA).";
    // The arrows are read as "hacia arriba" and "hacia abajo", and "lo/la" as "lo o la".
    QTest::newRow("arrows and both pronouns")
        << "Spanish"
        << "Use las flechas ↑ y ↓; la respuesta que mejor lo/la describe."
        << "Use las flechas hacia arriba y hacia abajo; la respuesta que mejor lo o la describe.";
    // English text is passed through unchanged, "(a)" included.
    QTest::newRow("English as written") << "English"
                                        << "willing(a)"
                                        << "willing(a)";
}

void TestInstructions::spokenText()
{
    QFETCH(QString, language);
    QFETCH(QString, written);
    QFETCH(QString, spoken);
    QCOMPARE(SpokenText(language, written), spoken);
}

// QTEST_GUILESS_MAIN gives a main with no GUI application. The moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestInstructions)
#include "test_instructions.moc"
