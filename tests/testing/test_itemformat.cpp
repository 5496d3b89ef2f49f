/*
 * Checks ItemFormat, which picks an item's answer format from its second answer, and AnswerCount,
 * which gives the number of answers for each format.
 */
#include "testing/ItemFormat.h"

#include <QtTest>

class TestItemFormat : public QObject
{
    Q_OBJECT

private slots:
    void formatFromAnswer2_data();
    void formatFromAnswer2();
    void answerCounts();
};

void TestItemFormat::formatFromAnswer2_data()
{
    QTest::addColumn<QString>("answer2");
    QTest::addColumn<int>("format");

    // The second answer is matched case-sensitively by its start: "False" for true/false, "Somet"
    // for frequency, "Mostly True" for five-point and "Often" for a pair. "No" matches only as the
    // whole text.
    QTest::newRow("False") << "False" << AnswerFormat::TrueFalse;
    QTest::newRow("False with more after it") << "False, mostly" << AnswerFormat::TrueFalse;
    QTest::newRow("Sometimes") << "Sometimes" << AnswerFormat::Frequency;
    QTest::newRow("Somet alone") << "Somet" << AnswerFormat::Frequency;
    QTest::newRow("Mostly True") << "Mostly True" << AnswerFormat::FivePoint;
    QTest::newRow("Often first term") << "Often Careful" << AnswerFormat::BipolarPair;
    QTest::newRow("exactly No") << "No" << AnswerFormat::YesNo;

    // Everything else is a numbered choice.
    QTest::newRow("None followed by words") << "None of these" << AnswerFormat::NumberedChoice;
    QTest::newRow("lower-case no") << "no" << AnswerFormat::NumberedChoice;
    QTest::newRow("No with a trailing blank") << "No " << AnswerFormat::NumberedChoice;
    QTest::newRow("lower-case false") << "false" << AnswerFormat::NumberedChoice;
    // A leading blank, a shorter prefix, or a translated answer such as a Spanish pair falls
    // through to a numbered choice.
    QTest::newRow("leading blank") << " False" << AnswerFormat::NumberedChoice;
    QTest::newRow("shorter than five") << "Fals" << AnswerFormat::NumberedChoice;
    QTest::newRow("Some is not Somet") << "Some" << AnswerFormat::NumberedChoice;
    QTest::newRow("Spanish pair answer") << "Seguido Capaz" << AnswerFormat::NumberedChoice;
    QTest::newRow("empty") << "" << AnswerFormat::NumberedChoice;
    QTest::newRow("Null") << QString() << AnswerFormat::NumberedChoice;
}

void TestItemFormat::formatFromAnswer2()
{
    QFETCH(QString, answer2);
    QFETCH(int, format);
    QCOMPARE(ItemFormat(answer2), format);
}

void TestItemFormat::answerCounts()
{
    // Formats 0 and 1 have two answers, 2 and 3 have four, and 4 and 5 have five. Any number
    // outside 0 to 5 gives 0.
    const int expected[] = {2, 2, 4, 4, 5, 5};
    for (int format = 0; format <= 5; ++format)
        QCOMPARE(AnswerCount(format), expected[format]);
    QCOMPARE(AnswerCount(-1), 0);
    QCOMPARE(AnswerCount(6), 0);
}

QTEST_GUILESS_MAIN(TestItemFormat)
#include "test_itemformat.moc"
