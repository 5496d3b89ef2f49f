/*
 * Drives the entry-method screen through a scripted runner and checks which next step it reaches
 * and what it leaves in the shared client state. Each test queues, in order, a handler for every
 * screen it expects by name, runs the entry method, then checks the runner and prompter with the
 * VERIFY macros. RecordingSteps stands in for the three outcomes (giving the test, entering an
 * answer sheet, editing answers) and records them as strings, so a branch can be confirmed without
 * actually running it. EntryFixture prepares a folder holding one sample client and, when given
 * table names, a generated item bank with those tables.
 */
#include "ClientFixture.h"
#include "ScriptedRunner.h"
#include "testing/NewClientSteps.h"
#include "testing/frmSelectEntryMethod.h"
#include "testing/frmSelectLanguage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Records which step the entry method reached, and with what.
class RecordingSteps : public NewClientSteps
{
public:
    using NewClientSteps::NewClientSteps;
    QStringList calls;
    // Records the language, and reads the MsgPanel label from the parent dialog at the moment the
    // test begins, so the help line shown then can be compared afterward.
    void administerTest(const QString& language, QWidget* parent) override
    {
        calls << QStringLiteral("test:") + language;
        if (auto* help = parent ? parent->findChild<QLabel*>(QStringLiteral("MsgPanel")) : nullptr)
            helpLine = help->text();
    }
    // The help line under the box while the test starts.
    QString helpLine;
    void enterAnswerSheet(QWidget*) override
    {
        // The bool prints as 0 or 1; the fixture starts with EntryConfirmed true, so the "sheet:0"
        // the tests expect shows the flag was cleared before this step.
        calls << QStringLiteral("sheet:%1").arg(m_state.EntryConfirmed);
    }
    void editAnswers(QWidget*) override { calls << QStringLiteral("edit"); }
};

QPushButton* button(QDialog& dialog, int i)
{
    // Menu buttons are found by their object names cmdMenuChoice0, 1, 2 and so on; a missing name
    // gives null.
    return dialog.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
}

void click(QDialog& dialog, int i)
{
    QTest::mouseClick(button(dialog, i), Qt::LeftButton);
}

// Fills the client information screen with a valid new client and accepts it.
void acceptInfo(QDialog& dialog)
{
    // Every field needed for a new client is filled; each list takes index 1, and button 0 accepts
    // the screen, while button 1 cancels it in the later tests.
    dialog.findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("NEW ONE"));
    dialog.findChild<QLineEdit*>(QStringLiteral("txtSSN"))->setText(QStringLiteral("N-1"));
    dialog.findChild<QLineEdit*>(QStringLiteral("txtAge"))->setText(QStringLiteral("40"));
    for (const char* list : {"cmbGender", "cmbRace", "cmbMarital"})
        dialog.findChild<QComboBox*>(QLatin1String(list))->setCurrentIndex(1);
    dialog.findChild<QLineEdit*>(QStringLiteral("txtEducation"))->setText(QStringLiteral("12"));
    click(dialog, 0);
}

struct EntryFixture : ClientFixture
{
    // The path always points into the test folder, but the bank file is created only when table
    // names are given; an empty list leaves no bank at all for the missing-bank test.
    explicit EntryFixture(const QStringList& languages)
        : ClientFixture({TestFolder::sampleRecord(QStringLiteral("ONE"), QStringLiteral("1"))})
    {
        state.ItemDBPath = folder.file(QStringLiteral("CORVANE32.MDB"));
        if (!languages.isEmpty())
            folder.makeItemBank(QStringLiteral("CORVANE32.MDB"), languages);
        // Client slot 2 is given a TAdmin value and EntryConfirmed is set true beforehand, so the
        // tests can show which of them the entry method resets or keeps.
        state.Clients[2].TAdmin = "1";
        state.EntryConfirmed = true;
    }

    void run(NewClientSteps& steps)
    {
        // The dialog shares the fixture's state and runner with the steps object; the runner
        // answers each screen with the handler queued for it.
        frmSelectEntryMethod method(state, runner, steps);
        runner.run(method);
    }

    ScriptedRunner runner;
};

} // namespace

class TestEntryMethod : public QObject
{
    Q_OBJECT

private slots:
    // No item bank is made, since cancelling at the first screen never reaches it.
    void scanningCannotBeReached()
    {
        EntryFixture f({});
        RecordingSteps steps(f.state, f.runner);
        f.runner.expect(QStringLiteral("frmSelectEntryMethod"), [](QDialog& dialog) {
            // The scan choice, button 2, must be both hidden and disabled; the arrow key skips it,
            // going from 1 to 3.
            QVERIFY(!button(dialog, 2)->isVisible());
            QVERIFY(!button(dialog, 2)->isEnabled());
            // From Enter Test Data, Down goes straight to Cancel.
            button(dialog, 1)->setFocus();
            QTest::keyClick(button(dialog, 1), Qt::Key_Down);
            QVERIFY(button(dialog, 3)->hasFocus());
            QTest::keyClick(button(dialog, 3), Qt::Key_Return);
        });
        f.run(steps);
        // Cancelling from the first screen must reach no step.
        QVERIFY(steps.calls.isEmpty());
        VERIFY_SCREENS(f.runner);
    }

    void languageIsAskedOnlyWhenTheItemBankHasTwo_data()
    {
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("language");
        // Columns: tables in the generated bank, the language buttons expected to be visible, the
        // button pressed (-1 means no language screen) and the language the test must start in.
        QTest::newRow("English only") << QStringList{"English"} << QStringList{} << -1 << "English";
        QTest::newRow("no language table")
            << QStringList{"Other"} << QStringList{} << -1 << "English";
        // Buttons follow table order and leave out tables that are neither English nor Spanish;
        // here "Other" is skipped and the first button, Spanish, is pressed.
        QTest::newRow("both, in table order")
            << QStringList{"Spanish", "Other", "English"} << QStringList{"Spanish", "English"} << 0
            << "Spanish";
        QTest::newRow("both, second chosen") << QStringList{"English", "Spanish"}
                                             << QStringList{"English", "Spanish"} << 1 << "Spanish";
    }

    void languageIsAskedOnlyWhenTheItemBankHasTwo()
    {
        QFETCH(QStringList, tables);
        QFETCH(QStringList, buttons);
        QFETCH(int, chosen);
        QFETCH(QString, language);
        EntryFixture f(tables);
        RecordingSteps steps(f.state, f.runner);
        f.runner.expect(QStringLiteral("frmSelectEntryMethod"),
                        [](QDialog& dialog) { click(dialog, 0); });
        f.runner.expect(QStringLiteral("frmClientInfo"), acceptInfo);
        if (chosen >= 0)
            f.runner.expect(QStringLiteral("frmSelectLanguage"), [&](QDialog& dialog) {
                QStringList shown;
                // Only the first three buttons can show languages; hidden ones are left out of the
                // comparison.
                for (int i = 0; i < 3; ++i) {
                    if (button(dialog, i)->isVisible())
                        shown << button(dialog, i)->text();
                }
                QCOMPARE(shown, buttons);
                QVERIFY(button(dialog, 0)->hasFocus());
                click(dialog, chosen);
            });
        f.run(steps);
        QCOMPARE(steps.calls, QStringList{QStringLiteral("test:") + language});
        // The help line must be in the chosen language, proving the language was applied before
        // the test started.
        QCOMPARE(steps.helpLine, language == QLatin1String("Spanish")
                                     ? QStringLiteral("Oprima la tecla «Enter» para seguir.")
                                     : QStringLiteral("When ready press Enter to continue."));
        // The accepted client becomes slot 2, after the one sample client.
        QCOMPARE(f.state.CurrentClient, 2);
        QCOMPARE(f.state.Clients[2].Name.trimmed(), QStringLiteral("NEW ONE"));
        VERIFY_SCREENS(f.runner);
        VERIFY_PROMPTS(f.prompter);
    }

    void cancellingTheLanguageDiscardsTheNewClient_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel presentation") << false;
        QTest::newRow("escape") << true;
    }

    void cancellingTheLanguageDiscardsTheNewClient()
    {
        QFETCH(bool, escape);
        EntryFixture f({QStringLiteral("English"), QStringLiteral("Spanish")});
        RecordingSteps steps(f.state, f.runner);
        f.runner.expect(QStringLiteral("frmSelectEntryMethod"),
                        [](QDialog& dialog) { click(dialog, 0); });
        f.runner.expect(QStringLiteral("frmClientInfo"), acceptInfo);
        f.runner.expect(QStringLiteral("frmSelectLanguage"), [escape](QDialog& dialog) {
            // Either Escape or button 3 must cancel the language screen.
            if (escape)
                QTest::keyClick(button(dialog, 0), Qt::Key_Escape);
            else
                click(dialog, 3);
        });
        f.run(steps);
        QVERIFY(steps.calls.isEmpty());
        QVERIFY(!f.state.EntryConfirmed);
        // Cancelling goes back to the sample client and the count stays at 1; slot 2 is cleared of
        // name and answers but keeps the TAdmin value the fixture set.
        QCOMPARE(f.state.CurrentClient, 1);
        QCOMPARE(f.state.ClientCount, 1);
        QCOMPARE(f.state.Clients[2].Name.trimmed(), QString());
        QCOMPARE(f.state.Clients[2].Answers.trimmed(), QString());
        QCOMPARE(f.state.Clients[2].TAdmin.str(), QStringLiteral("1"));
        VERIFY_SCREENS(f.runner);
    }

    void answerSheetFollowsAcceptedInformation_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }

    void answerSheetFollowsAcceptedInformation()
    {
        QFETCH(bool, accept);
        EntryFixture f({QStringLiteral("English"), QStringLiteral("Spanish")});
        RecordingSteps steps(f.state, f.runner);
        f.runner.expect(QStringLiteral("frmSelectEntryMethod"),
                        [](QDialog& dialog) { click(dialog, 1); });
        f.runner.expect(QStringLiteral("frmClientInfo"), [accept](QDialog& dialog) {
            if (accept)
                acceptInfo(dialog);
            else
                click(dialog, 1);
        });
        f.run(steps);
        QCOMPARE(steps.calls, accept ? QStringList{QStringLiteral("sheet:0")} : QStringList{});
        VERIFY_SCREENS(f.runner);
        VERIFY_PROMPTS(f.prompter);
    }

    // The answer sheet branch opens the answer grids for the new client;
    // cancelling them adds nothing.
    void answerSheetOpensTheGrids()
    {
        EntryFixture f({QStringLiteral("English")});
        // The grids are built from the real question table.
        const QString bank = f.folder.file(QStringLiteral("CORVANE32.MDB"));
        // The generated bank is removed first because QFile::copy does not overwrite an existing
        // file, and the grids need the real question table.
        QFile::remove(bank);
        QVERIFY(QFile::copy(QStringLiteral(CORVANE_PROGRAM_DIR "/CORVANE32.MDB"), bank));
        NewClientSteps steps(f.state, f.runner);
        // The client file is captured before the run so the test can show that cancelling the
        // grids writes nothing to it.
        const QByteArray fileBefore = TestFolder::readFile(f.clientFile());
        f.runner.expect(QStringLiteral("frmSelectEntryMethod"),
                        [](QDialog& dialog) { click(dialog, 1); });
        f.runner.expect(QStringLiteral("frmClientInfo"), acceptInfo);
        f.runner.expect(QStringLiteral("frmNewEntry"), [](QDialog& dialog) {
            // Pressing button 1 on the grid screen cancels it.
            dialog.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice1"))->click();
        });
        f.run(steps);
        QVERIFY(!f.state.EntryConfirmed);
        QCOMPARE(f.state.ClientCount, 1);
        QCOMPARE(TestFolder::readFile(f.clientFile()), fileBefore);
        QCOMPARE(f.state.ClientDB.rowCount(), 0);
        VERIFY_SCREENS(f.runner);
        VERIFY_PROMPTS(f.prompter);
    }

    void missingItemBankIsReportedAndTheClientDiscarded()
    {
        // With no bank file present, opening it after the client information is accepted shows the
        // error prompt, and the new client is dropped.
        EntryFixture f({});
        RecordingSteps steps(f.state, f.runner);
        f.runner.expect(QStringLiteral("frmSelectEntryMethod"),
                        [](QDialog& dialog) { click(dialog, 0); });
        f.runner.expect(QStringLiteral("frmClientInfo"), acceptInfo);
        f.prompter.expect(QStringLiteral("Error 3024"));
        f.run(steps);
        QVERIFY(steps.calls.isEmpty());
        QVERIFY(!f.state.EntryConfirmed);
        QCOMPARE(f.state.Clients[2].Name.trimmed(), QString());
        VERIFY_SCREENS(f.runner);
        VERIFY_PROMPTS(f.prompter);
    }
};

// Uses a full application object, since the dialogs and their widgets need one.
QTEST_MAIN(TestEntryMethod)
#include "test_entrymethod.moc"
