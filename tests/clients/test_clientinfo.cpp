/*
 * Qt Test cases drive the client information dialog through simulated keys, focus moves and clicks
 * over a ClientFixture, then check field text, beep counts, prompts, focus, state and the client
 * file. InfoScreen holds one shown, active dialog and finds its widgets by object name. The helper
 * functions build sample records and mark the next free slot as a new pretest. Each test builds
 * its own fixture and queues expected prompts with f.prompter.expect before the step that raises
 * them; most tests end with VERIFY_PROMPTS. Each _data function declares columns that its test
 * reads back with QFETCH in the same order.
 */
#include "ClientFixture.h"
#include "ui/ScreenConventions.h"
#include "clients/ClientFiles.h"
#include "clients/frmClientInfo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Shared by the Enter row in ageOnEnterAndOnLeaving and the age 5 row in
// informationOkSendsBackToTheFirstFieldInError, so both expect the same wording.
const QString kAgeProblem = QStringLiteral("Enter age of client in number of years.");

// Types text key by key, letters outside ASCII included.
void typeKeys(QWidget* widget, const QString& text)
{
    // ASCII characters go through keyClick as Latin-1 keys; any other character is sent as
    // Key_unknown carrying the character as event text. For "Zoë", Z and o are key clicks and ë is
    // a text-only event.
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The screen over a fixture, shown and active, its opening steps done.
struct InfoScreen
{
    // The dialog is built over f.state, so the fixture must outlive this object. Waiting for
    // activation lets focus and key events reach the dialog, and processEvents lets the dialog's
    // opening steps run before a test acts.
    explicit InfoScreen(ClientFixture& fixture) : f(fixture)
    {
        dialog = std::make_unique<frmClientInfo>(f.state);
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QCoreApplication::processEvents();
    }

    // findChild yields null when no child has that object name, so a renamed widget shows up as a
    // null dereference in the tests.
    QLineEdit* edit(const char* name) const
    {
        return dialog->findChild<QLineEdit*>(QLatin1String(name));
    }
    QComboBox* list(const char* name) const
    {
        return dialog->findChild<QComboBox*>(QLatin1String(name));
    }
    // Button 0 is used as Information OK and button 1 as Cancel Input, as
    // newClientAcceptedOrCancelled shows.
    QPushButton* button(int i) const
    {
        return dialog->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
    }
    QWidget* focused() const { return QApplication::focusWidget(); }

    // Puts the focus in a field (its text selected) and types text.
    void type(QWidget* field, const QString& text) const
    {
        // Tab focus makes a QLineEdit select its text, so the typed text replaces what the field
        // held instead of being appended.
        field->setFocus(Qt::TabFocusReason);
        // Lets focus-in handling finish before the first key arrives.
        QCoreApplication::processEvents();
        typeKeys(field, text);
    }
    void enter(QWidget* field) const
    {
        // processEvents lets the dialog move focus after Return before the next helper call.
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Leaves the current field as a mouse click elsewhere does.
    void leaveTo(QWidget* other) const
    {
        // Leaving by mouse is checked differently from Enter: age 10 is kept on leaving but
        // refused on Enter.
        other->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    // Fills every field in screen order, each followed by Enter. After the last Enter the focus is
    // on button 0. The gender, race and marital codes 2, NA and 1 are stored as "251".
    void fillNewClient(const QString& name, const QString& ssn) const
    {
        type(edit("txtName"), name);
        enter(edit("txtName"));
        type(edit("txtSSN"), ssn);
        enter(edit("txtSSN"));
        type(edit("txtAge"), QStringLiteral("34"));
        enter(edit("txtAge"));
        type(list("cmbGender"), QStringLiteral("2"));
        enter(list("cmbGender"));
        type(list("cmbRace"), QStringLiteral("NA"));
        enter(list("cmbRace"));
        type(list("cmbMarital"), QStringLiteral("1"));
        enter(list("cmbMarital"));
        type(edit("txtEducation"), QStringLiteral("12"));
        enter(edit("txtEducation"));
    }

    ClientFixture& f;
    std::unique_ptr<frmClientInfo> dialog;
};

// Overrides only Age on the sample record; every other field comes from TestFolder::sampleRecord.
ClientRecord client(const QString& name, const QString& ssn, const QString& age = "30")
{
    ClientRecord record = TestFolder::sampleRecord(name, ssn);
    record.Age = age;
    return record;
}

// A new pretest client's screen: slot ClientCount + 1 marked as a pretest.
void prepareNewPretest(ClientFixture& f)
{
    // EditingClient false makes the screen open a new client. In tests whose fixture holds one
    // stored client, the new entry lands in slot 2.
    f.state.EditingClient = false;
    f.state.Clients[f.state.ClientCount + 1].TAdmin = "1";
}

} // namespace

// Each test builds its own fixture and screen, so no dialog or state carries over between tests or
// data rows.
class TestClientInfo : public QObject
{
    Q_OBJECT

private slots:
    // Enter and leaving apply different rules to age. By Enter, 10 is refused: the field is
    // cleared, one beep sounds, a prompt appears and focus stays, while 11 passes. By leaving, 10
    // and 99 are kept, and 5 beeps without a prompt and holds the focus. A typed n is shown as N.
    void ageOnEnterAndOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<bool>("message");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("focusStays");
        QTest::newRow("10 enter") << "10" << true << true << 1 << "" << true;
        QTest::newRow("10 leave") << "10" << false << false << 0 << "10" << false;
        QTest::newRow("11 enter") << "11" << true << false << 0 << "11" << false;
        QTest::newRow("99 leave") << "99" << false << false << 0 << "99" << false;
        QTest::newRow("5 leave") << "5" << false << false << 1 << "5" << true;
        QTest::newRow("n enter") << "n" << true << false << 0 << "N" << false;
    }

    void ageOnEnterAndOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(bool, message);
        QFETCH(int, beeps);
        QFETCH(QString, text);
        QFETCH(bool, focusStays);
        ClientFixture f;
        prepareNewPretest(f);
        InfoScreen s(f);
        // The expectation must be queued before the keys that trigger the prompt.
        if (message)
            f.prompter.expect(kAgeProblem);
        QLineEdit* age = s.edit("txtAge");
        s.type(age, typed);
        if (byEnter)
            s.enter(age);
        else
            s.leaveTo(s.list("cmbMarital"));
        QCOMPARE(age->text(), text);
        QCOMPARE(f.prompter.beeps(), beeps);
        // QTRY_COMPARE retries until the timeout, because the dialog may move focus only after
        // queued events run.
        QTRY_COMPARE(s.focused() == age, focusStays);
        VERIFY_PROMPTS(f.prompter);
    }

    // Letters, Backspace and minus are each refused with a beep, so "1" followed by A, Backspace
    // and minus leaves "1" and a count of 3.
    void educationTakesOnlyDigitsAndN()
    {
        ClientFixture f;
        prepareNewPretest(f);
        InfoScreen s(f);
        QLineEdit* education = s.edit("txtEducation");
        s.type(education, QStringLiteral("1"));
        QTest::keyClick(education, Qt::Key_A);
        QTest::keyClick(education, Qt::Key_Backspace);
        QTest::keyClick(education, Qt::Key_Minus);
        QCOMPARE(education->text(), QStringLiteral("1"));
        QCOMPARE(f.prompter.beeps(), 3);
        // Leaving and re-entering with tab focus selects the "1", so the typed n replaces it.
        // Enter on N then moves focus to button 0.
        s.leaveTo(s.list("cmbMarital"));
        s.type(education, QStringLiteral("n"));
        s.enter(education);
        QCOMPARE(education->text(), QStringLiteral("N"));
        QVERIFY(s.button(0)->hasFocus());
        VERIFY_PROMPTS(f.prompter);
    }

    // Typed codes pick list items: gender 1 gives Male, race NA gives Native American. M and race
    // 7 are refused with one beep and leave the text empty. A lone N waits as N in the marital
    // list but becomes N/A in the race list once focus leaves.
    void listsTakeTheirTypedCodes_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        QTest::newRow("M refused") << "cmbGender"
                                   << "M" << false << "" << 1;
        QTest::newRow("1 is Male") << "cmbGender"
                                   << "1" << false << "Male" << 0;
        QTest::newRow("NA is Native American") << "cmbRace"
                                               << "NA" << false << "Native American" << 0;
        QTest::newRow("lone N is N/A on leaving") << "cmbRace"
                                                  << "N" << true << "N/A" << 0;
        QTest::newRow("lone N waits") << "cmbMarital"
                                      << "N" << false << "N" << 0;
        QTest::newRow("7 refused") << "cmbRace"
                                   << "7" << false << "" << 1;
    }

    void listsTakeTheirTypedCodes()
    {
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(bool, leave);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        ClientFixture f;
        prepareNewPretest(f);
        InfoScreen s(f);
        // The QByteArray temporary lives until the end of the full expression, and list() uses the
        // pointer only within that call.
        QComboBox* combo = s.list(list.toLatin1().constData());
        s.type(combo, typed);
        if (leave)
            s.leaveTo(s.edit("txtEducation"));
        QCOMPARE(combo->currentText(), text);
        // Empty text means refused, and "N" is a partial entry rather than an item, so only
        // completed choices are matched against the selected item's text.
        if (!text.isEmpty() && text != QLatin1String("N"))
            QCOMPARE(combo->itemText(combo->currentIndex()), text);
        QCOMPARE(f.prompter.beeps(), beeps);
        VERIFY_PROMPTS(f.prompter);
    }

    // Two Down presses from the opening state reach Male with no beep, so arrow keys move through
    // items instead of being taken as typed codes.
    void arrowKeysChooseFromTheList()
    {
        ClientFixture f;
        prepareNewPretest(f);
        InfoScreen s(f);
        QComboBox* sex = s.list("cmbGender");
        sex->setFocus();
        QTest::keyClick(sex, Qt::Key_Down);
        QTest::keyClick(sex, Qt::Key_Down);
        QCOMPARE(sex->currentText(), QStringLiteral("Male"));
        QCOMPARE(f.prompter.beeps(), 0);
    }

    // ë is accepted and Ω is refused with an exclamation prompt. The name keeps "Zoë" and the
    // refused character is dropped.
    void nameTheClientFileCannotStoreIsRefused()
    {
        ClientFixture f;
        prepareNewPretest(f);
        InfoScreen s(f);
        QLineEdit* name = s.edit("txtName");
        s.type(name, QStringLiteral("Zoë"));
        f.prompter.expect(QStringLiteral("cannot be stored"));
        // typeKeys is called directly instead of type(), so the focus and text stay put and Ω is
        // typed after the existing name.
        typeKeys(name, QStringLiteral("Ω"));
        QCOMPARE(name->text(), QStringLiteral("Zoë"));
        QCOMPARE(f.prompter.asked().last().icon, Prompter::Icon::Exclamation);
        VERIFY_PROMPTS(f.prompter);
    }

    // The check is case-sensitive: the stored AB123 blocks "AB123" but not "ab123".
    void idNumberMustBeUniqueAmongPretests_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("same") << "AB123" << true;
        QTest::newRow("other case") << "ab123" << false;
    }

    void idNumberMustBeUniqueAmongPretests()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        // The existing AB123 record is passed as the fixture's second list, which is what the
        // taken row collides with.
        ClientFixture f({}, {client(QStringLiteral("ANN"), QStringLiteral("AB123"))});
        prepareNewPretest(f);
        InfoScreen s(f);
        if (taken)
            f.prompter.expect(QStringLiteral("ID Number already exists."));
        QLineEdit* ssn = s.edit("txtSSN");
        s.type(ssn, typed);
        s.enter(ssn);
        // A taken number clears the field, keeps focus there and shows a "Database Error" prompt.
        // A free number moves focus on to age.
        QTRY_COMPARE(s.focused(), taken ? static_cast<QWidget*>(ssn) : s.edit("txtAge"));
        QCOMPARE(ssn->text(), taken ? QString() : typed);
        if (taken)
            QCOMPARE(f.prompter.asked().last().title, QStringLiteral("Database Error"));
        VERIFY_PROMPTS(f.prompter);
    }

    void newClientAcceptedOrCancelled_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("information OK") << true;
        QTest::newRow("cancel input") << false;
    }

    // Either button closes the dialog and leaves the client file byte-identical; only f.state
    // changes. Cancel keeps slot 2 and CurrentClient 1. OK sets CurrentClient to 2, stores the
    // entered values with 148 zero answers, and sets TodayDate.
    void newClientAcceptedOrCancelled()
    {
        QFETCH(bool, accept);
        ClientFixture f({client(QStringLiteral("ONE"), QStringLiteral("1"))});
        prepareNewPretest(f);
        // The slot is copied before the screen opens so that cancel can be checked as leaving it
        // unchanged.
        const ClientRecord slotBefore = f.state.Clients[2];
        const QByteArray fileBefore = TestFolder::readFile(f.clientFile());
        InfoScreen s(f);
        QCOMPARE(s.dialog->findChild<QGroupBox*>(QStringLiteral("frClient"))->title(),
                 QStringLiteral("Pre-Test"));
        s.fillNewClient(QStringLiteral("José Núñez"), QStringLiteral("X-7"));
        QVERIFY(s.button(0)->hasFocus());
        s.enter(s.button(accept ? 0 : 1));
        QVERIFY(!s.dialog->isVisible());
        QCOMPARE(f.state.EntryConfirmed, accept);
        QCOMPARE(TestFolder::readFile(f.clientFile()), fileBefore);
        if (!accept) {
            QCOMPARE(f.state.Clients[2], slotBefore);
            QCOMPARE(f.state.CurrentClient, 1);
            return;
        }
        QCOMPARE(f.state.CurrentClient, 2);
        const ClientRecord& record = f.state.Clients[2];
        // Name and SSN are compared trimmed, so only their content is checked and not any padding
        // around it.
        QCOMPARE(record.Name.trimmed(), QStringLiteral("José Núñez"));
        QCOMPARE(record.SSN.trimmed(), QStringLiteral("X-7"));
        QCOMPARE(record.Gender.str() + record.Race.str() + record.MaritalStatus.str(),
                 QStringLiteral("251"));
        QCOMPARE(record.Answers.str(), QString(148, QLatin1Char('0')));
        QCOMPARE(record.TodayDate.str(), QStringLiteral("12/01/2026"));
        VERIFY_PROMPTS(f.prompter);
    }

    // Whatever a field holds, a click on Cancel Input cancels.
    void cancelInputLeavesAFieldInError_data()
    {
        QTest::addColumn<QString>("age");
        QTest::newRow("empty") << QString();
        QTest::newRow("under ten") << QStringLiteral("5");
    }

    // Clicking Cancel while the age field holds "5" gives no beep, though leaving the field with 5
    // beeps elsewhere. This shows Cancel closes without checking the field.
    void cancelInputLeavesAFieldInError()
    {
        QFETCH(QString, age);
        ClientFixture f({client(QStringLiteral("ONE"), QStringLiteral("1"))});
        prepareNewPretest(f);
        InfoScreen s(f);
        s.type(s.edit("txtAge"), age);
        QTest::mouseClick(s.button(1), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!s.dialog->isVisible());
        QVERIFY(!f.state.EntryConfirmed);
        QCOMPARE(f.prompter.beeps(), 0);
        VERIFY_PROMPTS(f.prompter);
    }

    // OK checks fields in order and sends focus to the first one in error. Age 5 raises the age
    // prompt, and age 10 passes here though Enter refuses it. Empty education sends focus there
    // without a prompt. An empty focus column means the dialog closes with the entry confirmed.
    void informationOkSendsBackToTheFirstFieldInError_data()
    {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("education");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("age 5") << "5"
                               << "12" << kAgeProblem << "txtAge";
        QTest::newRow("age 10 passes") << "10"
                                       << "12"
                                       << ""
                                       << "";
        QTest::newRow("empty education") << "40"
                                         << ""
                                         << ""
                                         << "txtEducation";
    }

    void informationOkSendsBackToTheFirstFieldInError()
    {
        QFETCH(QString, age);
        QFETCH(QString, education);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ClientFixture f;
        prepareNewPretest(f);
        InfoScreen s(f);
        // setText and setCurrentIndex bypass key filtering, so only the OK check judges these
        // values.
        s.edit("txtName")->setText(QStringLiteral("ANN"));
        s.edit("txtSSN")->setText(QStringLiteral("77"));
        s.edit("txtAge")->setText(age);
        s.list("cmbGender")->setCurrentIndex(1);
        s.list("cmbRace")->setCurrentIndex(2);
        s.list("cmbMarital")->setCurrentIndex(0);
        s.edit("txtEducation")->setText(education);
        if (!message.isEmpty())
            f.prompter.expect(message);
        QTest::mouseClick(s.button(0), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(s.dialog->isVisible(), !focus.isEmpty());
        QCOMPARE(f.state.EntryConfirmed, focus.isEmpty());
        if (!focus.isEmpty())
            QTRY_COMPARE(s.focused()->objectName(), focus);
        VERIFY_PROMPTS(f.prompter);
    }

    // Each leave with a value differing from the current one counts. Stored 30 → 31 → 30 counts 2,
    // and → 32 makes 3. The third change prompts, disables the fields, moves focus to OK and shows
    // the limit message. Enter confirms, and the file and ClientDB then hold age 32, with
    // EditCount 3 in the file.
    void editLimitLocksAfterThreeChanges()
    {
        ClientRecord stored = client(QStringLiteral("ANN LEE"), QStringLiteral("A1"), "30");
        ClientFixture f({stored}, {stored});
        f.state.EditingClient = true;
        f.state.CurrentClient = 1;
        {
            InfoScreen s(f);
            QVERIFY(s.button(0)->hasFocus());
            QVERIFY(!s.edit("txtSSN")->isEnabled());
            QLineEdit* age = s.edit("txtAge");
            for (const QString& value : {QStringLiteral("31"), QStringLiteral("30")}) {
                s.type(age, value);
                s.leaveTo(s.edit("txtEducation"));
            }
            QCOMPARE(s.dialog->editCount(), 2);
            f.prompter.expect(QStringLiteral("3 times already"));
            s.type(age, QStringLiteral("32"));
            s.leaveTo(s.edit("txtEducation"));
            QCOMPARE(s.dialog->editCount(), 3);
            for (const char* name : {"txtName", "txtAge", "cmbGender", "txtEducation"})
                QVERIFY2(!s.dialog->findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
            QTRY_VERIFY(s.button(0)->hasFocus());
            QCOMPARE(s.dialog->findChild<QLabel*>(QStringLiteral("MsgPanel"))->text(),
                     QStringLiteral("Exceeded limits of editing. No further editing is "
                                    "permitted. Press Enter to continue."));
            s.enter(s.button(0));
            QVERIFY(f.state.EntryConfirmed);
            VERIFY_PROMPTS(f.prompter);
        }
        // Reads the file back instead of trusting f.state, to prove that the edit and its count
        // were written.
        ClientFiles::ClientFileContent content;
        QVERIFY(ClientFiles::ReadClientFile(f.clientFile(), &content));
        QCOMPARE(content.records.at(0).Age.str(), QStringLiteral("32"));
        QCOMPARE(content.records.at(0).EditCount.str(), QStringLiteral("3"));
        QVector<ClientRecord> rows;
        QVERIFY(f.state.ClientDB.readAll(&rows));
        QCOMPARE(rows.at(0).Age.str(), QStringLiteral("32"));

        // Opened again, it is locked at once and stores nothing.
        QVERIFY(LoadClients(f.state));
        // LoadClients reloads state from storage, so the reopened screen sees EditCount 3 and
        // locks as it opens, raising the prompt during construction.
        f.state.CurrentClient = 1;
        const QByteArray fileBefore = TestFolder::readFile(f.clientFile());
        f.prompter.expect(QStringLiteral("3 times already"));
        InfoScreen again(f);
        QVERIFY(!again.edit("txtAge")->isEnabled());
        again.enter(again.button(0));
        QVERIFY(f.state.EntryConfirmed);
        QCOMPARE(TestFolder::readFile(f.clientFile()), fileBefore);
        VERIFY_PROMPTS(f.prompter);
    }

    // Typing the stored age 30 again is not a change, so the count stays 0 and the file is
    // untouched.
    void editWithoutChangeStoresNothing()
    {
        ClientRecord stored = client(QStringLiteral("ANN LEE"), QStringLiteral("A1"));
        ClientFixture f({stored}, {stored});
        f.state.EditingClient = true;
        f.state.CurrentClient = 1;
        const QByteArray fileBefore = TestFolder::readFile(f.clientFile());
        InfoScreen s(f);
        s.type(s.edit("txtAge"), QStringLiteral("30"));
        s.leaveTo(s.button(0));
        s.enter(s.button(0));
        QVERIFY(f.state.EntryConfirmed);
        QCOMPARE(s.dialog->editCount(), 0);
        QCOMPARE(TestFolder::readFile(f.clientFile()), fileBefore);
        VERIFY_PROMPTS(f.prompter);
    }

    // A NameDeleted of "1" raises a prompt while the screen opens, disables the name and sets the
    // OK button's help text.
    void deletedNameCannotBeEdited()
    {
        ClientRecord stored = client(QStringLiteral("ANN LEE"), QStringLiteral("A1"));
        stored.NameDeleted = "1";
        ClientFixture f({stored});
        f.state.EditingClient = true;
        f.state.CurrentClient = 1;
        f.prompter.expect(QStringLiteral("This client's name has been deleted."));
        InfoScreen s(f);
        QVERIFY(!s.edit("txtName")->isEnabled());
        QVERIFY(HelpText(s.button(0)).startsWith(QStringLiteral("Client name has been deleted.")));
        VERIFY_PROMPTS(f.prompter);
    }

    // TAdmin "2" marks slot 1 as a posttest whose fields come from PretestClients[1]. The name,
    // the fixed ID and the race, which the sample record makes Hispanic, are copied in. Enter from
    // the name skips the disabled ID field. OK keeps slot 1 as a posttest with the pretest's ID.
    void newPosttestShowsTheLinkedPretest()
    {
        ClientFixture f({}, {}, "posttest");
        // Resizing to 2 makes index 1 valid; index 0 is not used here.
        f.state.PretestClients.resize(2);
        f.state.PretestClients[1] = client(QStringLiteral("PAT DOE"), QStringLiteral("P-9"), "45");
        f.state.Clients[1].TAdmin = "2";
        InfoScreen s(f);
        QCOMPARE(s.edit("txtName")->text(), QStringLiteral("PAT DOE"));
        QCOMPARE(s.edit("txtSSN")->text(), QStringLiteral("P-9"));
        QVERIFY(!s.edit("txtSSN")->isEnabled());
        QCOMPARE(s.list("cmbRace")->currentText(), QStringLiteral("Hispanic"));
        QCOMPARE(s.dialog->findChild<QGroupBox*>(QStringLiteral("frClient"))->title(),
                 QStringLiteral("Post-Test"));
        // From the name, Enter goes past the fixed ID number.
        s.edit("txtName")->setFocus();
        s.enter(s.edit("txtName"));
        QVERIFY(s.edit("txtAge")->hasFocus());
        s.enter(s.button(0));
        QCOMPARE(f.state.CurrentClient, 1);
        QCOMPARE(f.state.Clients[1].TAdmin.str(), QStringLiteral("2"));
        QCOMPARE(f.state.Clients[1].SSN.trimmed(), QStringLiteral("P-9"));
        VERIFY_PROMPTS(f.prompter);
    }
};

// QTEST_MAIN supplies main and the application object. The moc include after it is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestClientInfo)
#include "test_clientinfo.moc"
