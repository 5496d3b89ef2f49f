/*
 * Tests for Verification, which checks a second keyed entry of a 148-item answer sheet against the
 * stored answers one key at a time. It is built from the stored string, section bounds and
 * per-section digit limits, and each key returns an Outcome. A full first pass that differs
 * anywhere lists the differing questions as corrections. Those questions are then asked once more
 * in order, and that third entry goes into correctedAnswers().
 */
#include "testing/Verification.h"

#include <QtTest>

namespace {

// Section k covers questions kBounds[k-1]+1 to kBounds[k]; section 2, for example, is 80 to 105.
// kOptions[k] is that section's highest digit, so index 0 is never used.
const std::array<int, 5> kBounds{0, 79, 105, 134, 148};
const std::array<int, 5> kOptions{0, 5, 5, 4, 4};

using Outcome = Verification::Outcome;

// A full answer string with every item's digit between 0 and its
// section's count, varied so that no two neighbours agree.
QString sheet()
{
    QString answers;
    // Questions up to 105 get n % 6 and later ones get n % 5. This gives question 7 '1', question
    // 90 '0' and question 106 '1'.
    for (int n = 1; n <= 148; ++n)
        answers += QChar('0' + n % (n <= 105 ? 6 : 5));
    return answers;
}

// Types text one key at a time and returns the last outcome.
Outcome typeAll(Verification& v, const QString& text)
{
    // Starting from Refused means an empty text reports Refused.
    Outcome last = Outcome::Refused;
    for (QChar key : text)
        last = v.type(key);
    return last;
}

} // namespace

Q_DECLARE_METATYPE(Verification::Outcome)

class TestVerification : public QObject
{
    Q_OBJECT

private slots:
    void permittedDigits_data();
    void permittedDigits();
    void backspace();
    void identicalEntryVerifies();
    void differencesAskedAgainInOrder();
    void shortStoredStringDiffersAtEveryMissingPosition();
};

void TestVerification::permittedDigits_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("accepted");

    QTest::newRow("question 1") << 1 << "012345";
    QTest::newRow("question 105, last of section 2") << 105 << "012345";
    QTest::newRow("question 106, first of section 3") << 106 << "01234";
    QTest::newRow("question 148") << 148 << "01234";
}

void TestVerification::permittedDigits()
{
    QFETCH(int, question);
    QFETCH(QString, accepted);
    Verification v(sheet(), kBounds, kOptions);
    QString allowed;
    // The probe keys surround the digit range with a slash, the digits 6 to 9, a letter and a
    // blank. Only the accepted keys are collected, in order.
    for (QChar key : QStringLiteral("/0123456789a "))
        if (v.allows(question, key))
            allowed += key;
    QCOMPARE(allowed, accepted);

    // Typed at that question: refused keys stay on it.
    typeAll(v, sheet().left(question - 1));
    QCOMPARE(v.question(), question);
    // '5' is the top digit in sections 1 and 2, so it moves on. In sections 3 and 4 it is one past
    // the top, so it is refused and the question stays.
    QCOMPARE(v.type(QLatin1Char('5')), question <= 105 ? Outcome::Moved : Outcome::Refused);
    QCOMPARE(v.question(), question <= 105 ? question + 1 : question);
}

void TestVerification::backspace()
{
    Verification v(sheet(), kBounds, kOptions);
    QCOMPARE(v.backspace(), Outcome::Refused);
    QCOMPARE(v.question(), 1);

    // These two digits answer questions 1 and 2, so the current question is 3.
    typeAll(v, QStringLiteral("34"));
    QCOMPARE(v.question(), 3);
    QCOMPARE(v.previousQuestion(), 2);
    // A '\b' typed through type() steps back the same way backspace() does.
    QCOMPARE(v.type(QLatin1Char('\b')), Outcome::Moved);
    QCOMPARE(v.question(), 2);
    QCOMPARE(v.previousQuestion(), 1);
    QCOMPARE(v.entered(1), QLatin1Char('3'));
    QCOMPARE(v.backspace(), Outcome::Moved);
    QCOMPARE(v.question(), 1);
    QCOMPARE(v.previousQuestion(), 0);
    // The question is answered again; the new digit replaces the old.
    QCOMPARE(v.type(QLatin1Char('1')), Outcome::Moved);
    QCOMPARE(v.entered(1), QLatin1Char('1'));
}

void TestVerification::identicalEntryVerifies()
{
    // The stored string has blanks around the 148 digits, yet a typed copy of the digits alone
    // still verifies.
    Verification v(QStringLiteral("  ") + sheet() + QStringLiteral(" "), kBounds, kOptions);
    QCOMPARE(typeAll(v, sheet().left(147)), Outcome::Moved);
    QCOMPARE(v.type(sheet().at(147)), Outcome::Verified);
    QVERIFY(v.finished());
    // Once finished, both further keys and backspace are refused.
    QCOMPARE(v.type(QLatin1Char('1')), Outcome::Refused);
    QCOMPARE(v.backspace(), Outcome::Refused);
}

void TestVerification::differencesAskedAgainInOrder()
{
    QString second = sheet();
    // Index 6 is question 7, which is '1' and becomes '2'. Index 89 is question 90, which is '0'
    // and becomes '5'.
    second[6] = second[6] == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
    second[89] = QLatin1Char('0') == second[89] ? QLatin1Char('5') : QLatin1Char('0');
    Verification v(sheet(), kBounds, kOptions);
    QCOMPARE(typeAll(v, second), Outcome::CorrectionNeeded);
    QCOMPARE(v.pass(), Verification::Pass::Correction);
    QCOMPARE(v.corrections(), (QVector<int>{7, 90}));
    QCOMPARE(v.question(), 7);
    // At the start of the correction pass no earlier correction has been answered, so
    // previousQuestion() is 0.
    QCOMPARE(v.previousQuestion(), 0);

    // Backspace works within the list of corrections.
    QCOMPARE(v.type(QLatin1Char('4')), Outcome::Moved);
    QCOMPARE(v.question(), 90);
    QCOMPARE(v.previousQuestion(), 7);
    QCOMPARE(v.backspace(), Outcome::Moved);
    QCOMPARE(v.question(), 7);

    // The third entry is final, even where it agrees with neither earlier one.
    QCOMPARE(v.type(QLatin1Char('3')), Outcome::Moved);
    QCOMPARE(v.type(QLatin1Char('2')), Outcome::Corrected);
    QString expected = sheet();
    expected[6] = QLatin1Char('3');
    expected[89] = QLatin1Char('2');
    QCOMPARE(v.correctedAnswers(), expected);
}

void TestVerification::shortStoredStringDiffersAtEveryMissingPosition()
{
    // The four stored digits leave questions 5 to 148 with nothing to match, which gives 144
    // corrections. After the blanks are ignored, that count is what length() reports.
    Verification v(QStringLiteral("1111  "), kBounds, kOptions);
    QCOMPARE(typeAll(v, QString(148, QLatin1Char('1'))), Outcome::CorrectionNeeded);
    QCOMPARE(v.length(), 144);
    QCOMPARE(v.corrections().first(), 5);
    QCOMPARE(v.corrections().last(), 148);
    QCOMPARE(typeAll(v, QString(144, QLatin1Char('0'))), Outcome::Corrected);
    QCOMPARE(v.correctedAnswers(), QStringLiteral("1111") + QString(144, QLatin1Char('0')));
}

QTEST_GUILESS_MAIN(TestVerification)
#include "test_verification.moc"
