#include "testing/Instructions.h"

#include <QtTest>

namespace {

const QString CrLf = QStringLiteral("\r\n");

QStringList lines(const QString& text)
{
    return text.split(CrLf);
}

QString indented(int blanks, const char* text)
{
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
};

void TestInstructions::languageChoice_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");

    QTest::newRow("Spanish") << "Spanish"
                             << "Instrucciones";
    QTest::newRow("lower case") << "spanish"
                                << "Instrucciones";
    QTest::newRow("upper case") << "SPANISH"
                                << "Instrucciones";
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

    QTest::newRow("English 0") << "English" << 0 << 1155 << 13;
    QTest::newRow("English 1") << "English" << 1 << 374 << 11;
    QTest::newRow("English 2") << "English" << 2 << 606 << 13;
    QTest::newRow("English 3") << "English" << 3 << 437 << 12;
    QTest::newRow("English 4") << "English" << 4 << 186 << 5;
    QTest::newRow("Spanish 0") << "Spanish" << 0 << 1595 << 7;
    QTest::newRow("Spanish 1") << "Spanish" << 1 << 420 << 3;
    QTest::newRow("Spanish 2") << "Spanish" << 2 << 1027 << 11;
    QTest::newRow("Spanish 3") << "Spanish" << 3 << 305 << 8;
    QTest::newRow("Spanish 4") << "Spanish" << 4 << 207 << 3;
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
    QVERIFY(!text.endsWith(CrLf));
    // A lone CR or LF would show as a broken line in the text box.
    QCOMPARE(text.count(QLatin1Char('\r')), lineCount - 1);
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
    QCOMPARE(text[12], QStringLiteral("If you have any questions, ask the  testing supervisor for "
                                      "help.  When you understand these instructions, you may "
                                      "begin. Press the Enter key to begin."));
}

void TestInstructions::englishSectionScreens()
{
    const InstructionText text = BuildInstructions(QStringLiteral("English"));
    for (int entry = 1; entry <= 4; ++entry) {
        QVERIFY(text[entry].startsWith(QStringLiteral("Section %1\r\n\r\n").arg(entry)));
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
    QCOMPARE(text[4],
             QStringLiteral("Section 4\r\n\r\nThe statements in this section describe you or "
                            "your situation. Highlight the answer (1, 2, 3 or 4) that is "
                            "accurate for you, then press Enter. \r\n\r\n     Press Enter "
                            "to begin."));
}

void TestInstructions::spanishGeneralInstructions()
{
    const QStringList text = lines(BuildInstructions(QStringLiteral("Spanish"))[0]);
    for (int paragraph = 1; paragraph <= 6; ++paragraph) {
        QVERIFY(text[paragraph].startsWith(QStringLiteral("     ")));
        QVERIFY(!text[paragraph].startsWith(QStringLiteral("      ")));
    }
    QCOMPARE(text[5], QStringLiteral("     «El licor» o «la bebida» implica cerveza, vino u otros "
                                     "destilados. «Las drogas» significa tanto las recetadas como "
                                     "las sancionadas, tales como: la marihuana (fuma o mota), "
                                     "cocaína (coca o perico), «crack» (piedra), anfetaminas, "
                                     "barbitúricos y heroína."));
    QCOMPARE(text[6], QStringLiteral("     Si tuviera alguna duda, pregúntele al encargado de "
                                     "administrar la prueba para que le ayude. Cuando entienda "
                                     "bien estas instrucciones, puede comenzar. Oprima la tecla "
                                     "«Enter» para comenzar."));
}

void TestInstructions::spanishSectionScreens()
{
    const InstructionText text = BuildInstructions(QStringLiteral("Spanish"));
    for (int entry = 1; entry <= 4; ++entry)
        QVERIFY(text[entry].startsWith(QStringLiteral("Sección %1\r\n\r\n").arg(entry)));

    // The section 1 text runs on into its last sentence without a blank,
    // and keeps the doubled blank before "área".
    QVERIFY(text[1].contains(QStringLiteral("ilumine el  área que dice «Falso»")));
    QVERIFY(text[1].endsWith(
        QStringLiteral("a los 30 días pasados.Oprima la tecla «Enter» para comenzar.")));

    const QStringList pair = lines(text[2]);
    QCOMPARE(pair.mid(3, 6),
             QStringList(
                 {indented(5, "Cuidadoso - Descuidado"), indented(8, "1. Muy Seguido Cuidadoso"),
                  indented(8, "2. Seguido Cuidadoso"), indented(8, "3. Indeciso"),
                  indented(8, "4. Seguido Descuidado"), indented(8, "5. Muy Seguido Descuidado")}));
    QCOMPARE(pair.last(), QStringLiteral("Oprima la tecla «Enter» para comenzar."));

    QCOMPARE(text[3], QStringLiteral(
                          "Sección 3\r\n\r\nEscoja la respuesta que más le acierte a usted al "
                          "presente. Ilumine la respuesta que usted escoja en la pantalla y luego "
                          "oprima la tecla «Enter». Use la escala de valores siguiente:\r\n\r\n"
                          "            1. Rara vez o nunca\r\n            2. A veces\r\n"
                          "            3. Seguido\r\n            4. Muy seguido"));
    QCOMPARE(text[4],
             QStringLiteral("Sección 4\r\n\r\nLas oraciones de esta sección deben describir su "
                            "persona o circunstancias. Ilumine el número de la contestación que "
                            "usted escoja y que más le acierte: 1, 2, 3 ó 4. Luego oprima la tecla "
                            "«Enter»."));
}

QTEST_GUILESS_MAIN(TestInstructions)
#include "test_instructions.moc"
