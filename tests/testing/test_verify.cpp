/*
 * Drives the frmVerify screen with real key presses on a DiskFixture, with client 2 as the one
 * being verified. VerifyFixture writes the stored answers into client 2 in memory and in the
 * client file, then opens and activates the screen. The tests read the question labels, the
 * previous-answer box and the prompter's beeps and messages. They then check whether the screen
 * stored the third entries or left the record, the file and the table as they were.
 */
#include "ScriptRunner.h"
#include "SheetFixture.h"
#include "testing/frmVerify.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// A sheet with every item's digit within its section, varied.
QString sheet()
{
    QString answers;
    for (int n = 1; n <= 148; ++n)
        answers += QChar('0' + n % (n <= 105 ? 6 : 5));
    return answers;
}

struct VerifyFixture : DiskFixture
{
    VerifyFixture(const QString& stored = sheet())
    {
        // The stored answers go both into memory and into the client file. This lets the later
        // byte comparisons catch any write the screen makes.
        state.Clients[2].Answers = stored;
        ClientFiles::WriteClientRecord(state.ClientFile, 2, state.Clients[2]);
        // CurrentClient must point at slot 2 before frmVerify is built from the state.
        state.CurrentClient = 2;
        screen = std::make_unique<frmVerify>(state);
        screen->show();
        screen->activateWindow();
        // A failure here only warns. A screen that never becomes active then shows up in the
        // comparisons that follow.
        if (!QTest::qWaitForWindowActive(screen.get()))
            qWarning("The screen did not become the active window");
    }

    QString current() const { return label(QStringLiteral("lblCurQuestion")); }
    QString previous() const { return label(QStringLiteral("lblPrevQuestion")); }
    QString label(const QString& name) const { return screen->findChild<QLabel*>(name)->text(); }
    // The Frame1 box holds the previous question and its answer. It is hidden on question 1 and
    // whenever there is no earlier question to show.
    bool previousShown() const
    {
        return screen->findChild<QGroupBox*>(QStringLiteral("Frame1"))->isVisible();
    }
    QString previousAnswer() const
    {
        return screen->findChild<QLineEdit*>(QStringLiteral("txtPrevQuestion"))->text();
    }
    void type(const QString& keys)
    {
        for (QChar key : keys)
            typeKey(key.toLatin1());
    }

    // The fixture owns the screen, so it is destroyed together with the disk fixture.
    std::unique_ptr<frmVerify> screen;
};

} // namespace

class TestVerify : public QObject
{
    Q_OBJECT

private slots:
    void permittedDigitsBySection();
    void backspace();
    void identicalEntryKeepsStoredAnswers();
    void differencesAskedAgainAndThirdEntryStored();
    void cancelInCorrectionPassStoresNothing();
};

void TestVerify::permittedDigitsBySection()
{
    VerifyFixture f;
    f.type(sheet().left(104));
    QCOMPARE(f.current(), QStringLiteral("Question #105"));
    // Question 105 is the last question of section 2, so '5' is accepted there without a beep.
    typeKey('5');
    QCOMPARE(f.current(), QStringLiteral("Question #106"));
    QCOMPARE(f.previous(), QStringLiteral("Question #105"));
    QCOMPARE(f.previousAnswer(), QStringLiteral("5"));
    QCOMPARE(f.prompter.beeps(), 0);
    // Question 106 is in section 3, where '5' is too high and 'x' is no digit. Each gets a beep
    // and neither moves the question.
    typeKey('5');
    typeKey('x');
    QCOMPARE(f.current(), QStringLiteral("Question #106"));
    QCOMPARE(f.prompter.beeps(), 2);
    // The entry box never keeps a key.
    QCOMPARE(f.screen->findChild<QLineEdit*>(QStringLiteral("txtCurQuestion"))->text(), QString());
}

void TestVerify::backspace()
{
    VerifyFixture f;
    QVERIFY(!f.previousShown());
    // A backspace on question 1 beeps and stays put.
    typeKey(Qt::Key_Backspace);
    QCOMPARE(f.prompter.beeps(), 1);
    QCOMPARE(f.current(), QStringLiteral("Question #1"));

    f.type(QStringLiteral("23"));
    QVERIFY(f.previousShown());
    typeKey(Qt::Key_Backspace);
    QCOMPARE(f.current(), QStringLiteral("Question #2"));
    QCOMPARE(f.previous(), QStringLiteral("Question #1"));
    QCOMPARE(f.previousAnswer(), QStringLiteral("2"));
    typeKey(Qt::Key_Backspace);
    QCOMPARE(f.current(), QStringLiteral("Question #1"));
    // Back on question 1 the previous box is hidden again. The count of 1 shows that neither of
    // the two backspaces that moved the question beeped.
    QVERIFY(!f.previousShown());
    QCOMPARE(f.prompter.beeps(), 1);
}

void TestVerify::identicalEntryKeepsStoredAnswers()
{
    VerifyFixture f;
    const ClientRecord before = f.state.Clients[2];
    const QByteArray fileBefore = TestFolder::readFile(f.state.ClientFile);
    f.prompter.expect(QStringLiteral("Data Verification complete. No corrections needed."));
    f.type(sheet());
    VERIFY_PROMPTS(f.prompter);
    QCOMPARE(f.prompter.asked().first().title, QStringLiteral("Data Verification."));
    QVERIFY(f.screen->Completed());
    QVERIFY(!f.screen->isVisible());
    QCOMPARE(f.state.Clients[2], before);
    // An entry with no differences writes nothing; the client file's bytes are unchanged.
    QCOMPARE(TestFolder::readFile(f.state.ClientFile), fileBefore);
    QCOMPARE(f.tableRows().size(), 2);
}

void TestVerify::differencesAskedAgainAndThirdEntryStored()
{
    VerifyFixture f;
    QString second = sheet();
    // In sheet() question 7 is 7 % 6 = 1 and question 90 is 90 % 6 = 0, so both keys differ from
    // the stored answers.
    second[6] = QLatin1Char('5');  // question 7 was "1"
    second[89] = QLatin1Char('1'); // question 90 was "0"
    QStringList asked;
    f.prompter.expect(QStringLiteral("Data Correction needed. Please correct the following "
                                     "questions."));
    f.type(second);
    VERIFY_PROMPTS(f.prompter);
    QCOMPARE(f.prompter.asked().first().title, QStringLiteral("Data Corrections"));
    QVERIFY(f.screen->isVisible());

    asked << f.current();
    // The first correction is asked with no previous question shown.
    QVERIFY(!f.previousShown());
    typeKey('3');
    asked << f.current();
    // The prompt is expected before the last key because that key ends the correction pass.
    f.prompter.expect(QStringLiteral("Data Verification complete."));
    typeKey('2');
    QCOMPARE(asked, (QStringList{QStringLiteral("Question #7"), QStringLiteral("Question #90")}));
    VERIFY_PROMPTS(f.prompter);
    QCOMPARE(f.prompter.asked().last().title, QStringLiteral("Data Verification"));
    QVERIFY(f.screen->Completed());

    QString expected = sheet();
    expected[6] = QLatin1Char('3');
    expected[89] = QLatin1Char('2');
    QCOMPARE(f.state.Clients[2].Answers.str(), expected);
    // Slot 2 is the second record in the file and the second row of the table.
    QCOMPARE(f.fileRecords()[1].Answers.str(), expected);
    const QVector<ClientRecord> rows = f.tableRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].Answers.str(), expected);
}

void TestVerify::cancelInCorrectionPassStoresNothing()
{
    // Only four digits are stored, so questions 5 to 148 all need correcting.
    VerifyFixture f(QStringLiteral("1111"));
    const ClientRecord before = f.state.Clients[2];
    const QByteArray fileBefore = TestFolder::readFile(f.state.ClientFile);
    f.prompter.expect(QStringLiteral("Data Correction needed."));
    f.type(QString(148, QLatin1Char('1')));
    // The short stored string differs wherever it has no digit.
    QCOMPARE(f.current(), QStringLiteral("Question #5"));
    f.type(QStringLiteral("000"));
    // Tab during the correction pass asks for confirmation rather than leaving at once. Return
    // then cancels, and neither the record nor the file changes.
    typeKey(Qt::Key_Tab);
    QCOMPARE(f.label(QStringLiteral("pnlMessage")),
             QStringLiteral("Press Enter to Cancel Data Verification and return to Main Menu"));
    typeKey(Qt::Key_Return);
    QVERIFY(!f.screen->isVisible());
    QVERIFY(!f.screen->Completed());
    VERIFY_PROMPTS(f.prompter);
    QCOMPARE(f.state.Clients[2], before);
    QCOMPARE(TestFolder::readFile(f.state.ClientFile), fileBefore);
}

QTEST_MAIN(TestVerify)
#include "test_verify.moc"
