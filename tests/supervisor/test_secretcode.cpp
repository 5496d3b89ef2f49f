#include "FixedClock.h"
#include "ScriptedPrompter.h"
#include "TestFolder.h"
#include "ui/ScreenConventions.h"
#include "ui/ModalRunner.h"
#include "core/RunState.h"
#include "supervisor/SecretCodePrompt.h"
#include "supervisor/frmMyInputBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// Expected once for every refused entry, so a test queues it as many times as it scripts wrong
// codes.
const QString kWrongCode = QStringLiteral("Incorrect Secret Code.  Please try again.");
// Compared by PromptRunner's setup check, so any change to the prompt's help text must be made
// here too.
const QString kHelp = QStringLiteral(
    "Enter the Secret Code to continue.  For security, asterisks (*) will show as you type.");

// Looked up by object name, so renaming the entry widget makes this return null and the tests
// crash rather than fail.
QLineEdit* field(QWidget& box)
{
    return box.findChild<QLineEdit*>(QStringLiteral("txtInput"));
}
// Index 0 is the accept button and index 1 the cancel button, as the cancel test's "Cancel Input"
// row shows.
QPushButton* choice(QWidget& box, int index)
{
    return box.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(index));
}

// Stands in for exec(): shows each prompt and plays the next scripted
// action on it, recording how the prompt was set up. A prompt beyond the
// script is cancelled, so a loop that never ends fails instead of hanging.
class PromptRunner : public ModalRunner
{
public:
    using Action = std::function<void(frmMyInputBox&)>;

    explicit PromptRunner(QList<Action> script) : m_script(std::move(script)) {}

    // Returns the dialog's own result, which CheckSecretCode reads as if exec() had returned it.
    int run(QDialog& dialog) override
    {
        auto* box = qobject_cast<frmMyInputBox*>(&dialog);
        ++shown;
        // A prompt of another type, or one past the end of the script, is rejected and counted, so
        // an endless loop ends with a false result.
        if (!box || m_script.isEmpty()) {
            ++unscripted;
            dialog.reject();
            return dialog.result();
        }
        // Counts prompts whose title, masking, eight-character limit or help text differ from what
        // the secret-code prompt must use.
        if (box->windowTitle() != QLatin1String("Secret Code") || !box->PasswordInput() ||
            box->InputLength() != 8 || box->HelpMessage() != kHelp)
            ++badSetup;
        // Shown before the action runs, because the actions test visibility and focus.
        box->show();
        m_script.takeFirst()(*box);
        // An action that neither accepted nor rejected the box leaves it visible, which the tests
        // require to stay at zero.
        if (box->isVisible())
            ++leftOpen;
        return box->result();
    }

    // Number of times run was called, scripted or not.
    int shown = 0;
    int unscripted = 0;
    int badSetup = 0;
    int leftOpen = 0;

private:
    QList<Action> m_script;
};

// Types the text into the entry field, then clicks the accept button.
PromptRunner::Action enter(const QString& text)
{
    return [text](frmMyInputBox& box) {
        QTest::keyClicks(field(box), text);
        choice(box, 0)->click();
    };
}

} // namespace

class TestSecretCode : public QObject
{
    Q_OBJECT

private slots:
    // A new folder and RunState for each test keep stored codes and wrong-code counts from leaking
    // between tests; no clock service is given here.
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_prompter.clear();
        m_state = std::make_unique<RunState>(m_folder->path(), Services{&m_prompter, nullptr});
    }

    // Only the last entry of each row is the right code; "K" and "k" both open, and any extra
    // blank or letter is refused.
    void asksUntilTheCodeIsEntered_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("upper case") << QStringList{"K"};
        QTest::newRow("lower case") << QStringList{"k"};
        QTest::newRow("trailing blank refused") << QStringList{"K ", "K"};
        QTest::newRow("doubled refused") << QStringList{"KK", "k"};
        QTest::newRow("several wrong in a row") << QStringList{"x", " K", "k"};
    }
    void asksUntilTheCodeIsEntered()
    {
        QFETCH(QStringList, entries);
        QList<PromptRunner::Action> script;
        for (const QString& entry : entries)
            script << enter(entry);
        // One wrong-code message per refused entry: the row {"x", " K", "k"} expects two messages
        // and three prompts.
        for (int i = 1; i < entries.size(); ++i)
            m_prompter.expect(kWrongCode);
        PromptRunner runner(script);

        QVERIFY(CheckSecretCode(*m_state, runner));

        QCOMPARE(runner.shown, entries.size());
        QCOMPARE(runner.badSetup, 0);
        QCOMPARE(runner.leftOpen, 0);
        VERIFY_PROMPTS(m_prompter);
        // Each wrong-code message must be a critical message with only an OK button.
        for (const Prompter::Message& message : m_prompter.asked()) {
            QCOMPARE(message.title, QStringLiteral("Secret Code"));
            QCOMPARE(message.buttons, Prompter::Buttons::Ok);
            QCOMPARE(message.icon, Prompter::Icon::Critical);
        }
    }

    // Guessing gets slower: after three wrong codes the next try waits, and
    // neither cancelling the prompt nor a restart ends the wait; the right
    // code ends the count.
    void wrongCodesMakeTheNextTryWait()
    {
        // The fixed clock stays where it is until advanced, so the wait depends only on the
        // counted wrong codes.
        FixedClock clock;
        m_state = std::make_unique<RunState>(m_folder->path(), Services{&m_prompter, &clock});
        bool waitedAtFourth = false;
        // The fourth prompt only records whether it opened in the waiting state, then cancels.
        PromptRunner guesses({enter("a"), enter("b"), enter("c"), [&](frmMyInputBox& box) {
                                  waitedAtFourth = box.Waiting();
                                  box.reject();
                              }});
        for (int i = 0; i < 3; ++i)
            m_prompter.expect(kWrongCode);
        // The cancelled fourth prompt makes the result false; cancelling is not counted as a wrong
        // code.
        QVERIFY(!CheckSecretCode(*m_state, guesses));
        QVERIFY(waitedAtFourth);
        VERIFY_PROMPTS(m_prompter);

        // The program started again at the same moment: still waiting.
        m_state = std::make_unique<RunState>(m_folder->path(), Services{&m_prompter, &clock});
        QString countdown;
        bool typedWhileWaiting = false;
        PromptRunner afterRestart({[&](frmMyInputBox& box) {
            // Three wrong codes give a one-second wait, which the help label shows before anything
            // is typed.
            countdown = box.findChild<QLabel*>(QStringLiteral("lblHelpMsg"))->text();
            QTest::keyClicks(field(box), QStringLiteral("K"));
            choice(box, 0)->click();
            // While waiting the box must neither keep the typed text nor close.
            typedWhileWaiting = !field(box)->text().isEmpty() || !box.isVisible();
            // Moving the clock one second and refreshing the wait ends it, so the same entry then
            // opens.
            clock.advance(1);
            box.updateWait();
            enter(QStringLiteral("K"))(box);
        }});
        QVERIFY(CheckSecretCode(*m_state, afterRestart));
        QCOMPARE(countdown, QStringLiteral(
                                "Too many wrong codes.  The next try is possible in 1 second."));
        QVERIFY(!typedWhileWaiting);
        QCOMPARE(afterRestart.badSetup, 0);

        // The right code ended the count: three more wrong codes are free again.
        for (int i = 0; i < 3; ++i)
            m_prompter.expect(kWrongCode);
        bool waitedAgain = false;
        // If the count had not been reset, the first of these wrong codes would already meet a
        // wait.
        PromptRunner check({enter("a"), enter("b"), enter("c"), [&](frmMyInputBox& box) {
                                waitedAgain = box.Waiting();
                                box.reject();
                            }});
        QVERIFY(!CheckSecretCode(*m_state, check));
        QVERIFY(waitedAgain);
        VERIFY_PROMPTS(m_prompter);
    }

    // An empty entry gets its own message, keeps the same prompt open with focus back in the
    // field, and adds no wrong-code message.
    void emptyEntryIsNotAWrongCode()
    {
        m_prompter.expect(QStringLiteral("Please enter the required password."));
        bool stayedOpen = false;
        bool focusBack = false;
        PromptRunner runner({[&](frmMyInputBox& box) {
            choice(box, 0)->click();
            stayedOpen = box.isVisible();
            focusBack = box.focusWidget() == field(box);
            enter(QStringLiteral("k"))(box);
        }});

        QVERIFY(CheckSecretCode(*m_state, runner));

        QVERIFY(stayedOpen);
        QVERIFY(focusBack);
        // One prompt shown proves the empty entry did not end the prompt and start a new one.
        QCOMPARE(runner.shown, 1);
        VERIFY_PROMPTS(m_prompter);
    }

    void cancelReturnsFalseAtOnce_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel Input") << 0;
        QTest::newRow("Esc in the entry field") << 1;
        QTest::newRow("Esc on a button") << 2;
        QTest::newRow("window closed") << 3;
    }
    void cancelReturnsFalseAtOnce()
    {
        QFETCH(int, how);
        // The right code is already typed: cancelling must still win.
        PromptRunner runner({[how](frmMyInputBox& box) {
            QTest::keyClicks(field(box), QStringLiteral("k"));
            switch (how) {
            case 0:
                choice(box, 1)->click();
                break;
            case 1:
                QTest::keyClick(field(box), Qt::Key_Escape);
                break;
            case 2:
                QTest::keyClick(choice(box, 0), Qt::Key_Escape);
                break;
            case 3:
                box.close();
                break;
            }
        }});

        QVERIFY(!CheckSecretCode(*m_state, runner));

        QCOMPARE(runner.shown, 1);
        QCOMPARE(runner.leftOpen, 0);
        // No message at all, not even a wrong-code one.
        QVERIFY2(m_prompter.asked().isEmpty(), qPrintable(m_prompter.report()));
    }

    void codeFromTheSettingsFile_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("entries"); // every one but the last is refused
        // A site code in the settings file replaces the default: "K" is refused and the code opens
        // in any case.
        QTest::newRow("the site's code") << "Owl9" << QStringList{"K", "owl9"};
        QTest::newRow("eight characters") << "ABCDEFGH" << QStringList{"K", "abcdefgh"};
        // A code that cannot be typed would keep the screen locked for good.
        QTest::newRow("too long to type: the default opens")
            << "LONGERTHAN8" << QStringList{"LONGERTH", "K"};
    }
    void codeFromTheSettingsFile()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, entries);
        // The code is written through the settings file before the prompt runs, as a site would
        // store it.
        QVERIFY(m_state->settings.file()
                    .writeString(QStringLiteral("Settings"), QStringLiteral("SecretCode"), setting)
                    .ok());
        QList<PromptRunner::Action> steps;
        for (const QString& entry : entries) {
            steps << enter(entry);
            // A wrong-code message is queued for every entry but the last.
            if (steps.size() < entries.size())
                m_prompter.expect(kWrongCode);
        }
        PromptRunner runner(steps);

        QVERIFY(CheckSecretCode(*m_state, runner));

        QCOMPARE(runner.shown, int(entries.size()));
        VERIFY_PROMPTS(m_prompter);
    }

    void entryIsLimitedAndMasked_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("shown");
        QTest::newRow("password") << true << QStringLiteral("********");
        QTest::newRow("plain") << false << QStringLiteral("ABCDEFGH");
    }
    // Ten characters typed, only the first eight kept; masking changes only what is displayed, not
    // the stored text.
    void entryIsLimitedAndMasked()
    {
        QFETCH(bool, password);
        QFETCH(QString, shown);
        frmMyInputBox box(m_prompter);
        box.setPasswordInput(password);
        box.setInputLength(8);
        box.show();

        QTest::keyClicks(field(box), QStringLiteral("ABCDEFGHIJ"));

        QCOMPARE(field(box)->text(), QStringLiteral("ABCDEFGH"));
        QCOMPARE(field(box)->displayText(), shown);
    }

    void emptyEntryMessageByMode_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("text");
        QTest::newRow("password") << true << QStringLiteral("Please enter the required password.");
        QTest::newRow("data") << false << QStringLiteral("Please enter the required data.");
    }
    // An empty accept asks for input with a question icon and leaves the box open, not cancelled
    // and with no value.
    void emptyEntryMessageByMode()
    {
        QFETCH(bool, password);
        QFETCH(QString, text);
        frmMyInputBox box(m_prompter);
        box.setPasswordInput(password);
        box.show();
        m_prompter.expect(text);

        choice(box, 0)->click();

        VERIFY_PROMPTS(m_prompter);
        const Prompter::Message& message = m_prompter.asked().constFirst();
        QCOMPARE(message.text, text);
        QCOMPARE(message.title, QStringLiteral("Input required"));
        QCOMPARE(message.buttons, Prompter::Buttons::Ok);
        QCOMPARE(message.icon, Prompter::Icon::Question);
        QVERIFY(box.isVisible());
        QVERIFY(!box.Cancelled());
        QVERIFY(box.InputValue().isEmpty());
    }

    // Enter in the field only moves on to "Information OK"; Enter there accepts.
    void keyboardPath()
    {
        frmMyInputBox box(m_prompter);
        box.setPasswordInput(true);
        box.show();
        // The window must be active for the focus checks to see real keyboard focus.
        QApplication::setActiveWindow(&box);
        QVERIFY(QTest::qWaitForWindowActive(&box));
        field(box)->setFocus();

        QTest::keyClicks(field(box), QStringLiteral("k"));
        QTest::keyClick(field(box), Qt::Key_Return);
        QVERIFY(box.isVisible());
        // Return in the field moves focus to the accept button and colours its panel cyan instead
        // of accepting.
        QCOMPARE(QApplication::focusWidget(), choice(box, 0));
        QCOMPARE(PanelColor(box.findChild<QWidget*>(QStringLiteral("sspMenuChoice0"))), PanelCyan);

        // Other keys on the button are ignored; only Return accepts.
        QTest::keyClick(choice(box, 0), Qt::Key_X);
        QVERIFY(box.isVisible());
        QTest::keyClick(choice(box, 0), Qt::Key_Return);

        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QCOMPARE(box.InputValue(), QStringLiteral("k"));
        QVERIFY(!box.Cancelled());
        VERIFY_PROMPTS(m_prompter);
    }

private:
    // Holds the expected message texts and the messages asked; cleared in init so each test starts
    // empty.
    ScriptedPrompter m_prompter;
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<RunState> m_state;
};

// A full application object is needed because the tests show real widgets.
QTEST_MAIN(TestSecretCode)
#include "test_secretcode.moc"
