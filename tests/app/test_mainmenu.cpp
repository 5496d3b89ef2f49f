#include "FixedClock.h"
#include "ScriptedPrompter.h"
#include "ScriptedRunner.h"
#include "TestFolder.h"
#include "app/DriveSelect.h"
#include "app/StartupScreens.h"
#include "app/frmMainMenu.h"
#include "clients/TestJournal.h"
#include "core/RunState.h"
#include "supervisor/frmAbout.h"
#include "testing/NewClientSteps.h"
#include "ui/ModalRunner.h"
#include "ui/ScreenConventions.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

class QueuedChooser : public DriveChooser
{
public:
    QStringList locations;
    QStringList openedOn;
    int asked = 0;
    QString chooseDrive(const QString& inUse) override
    {
        ++asked;
        openedOn << inUse;
        return locations.isEmpty() ? QString() : locations.takeFirst();
    }
};

// The main window over a temporary program folder whose client database is
// open and whose pretest disk holds the given clients.
struct MenuFixture
{
    // The members are built in declaration order, so folder, prompter and clock exist before state
    // uses folder.path() and their addresses. The menu is declared last and is therefore destroyed
    // first, while the state it refers to still exists.
    explicit MenuFixture(const QList<ClientRecord>& pretests = {})
        : clock(QDate(2026, 12, 1)), state(folder.path(), Services{&prompter, &clock})
    {
        // The pretest disk holds the clients passed in. The posttest disk always holds one client,
        // POST ONE, so switching disks gives a known one-name list.
        pretestDisk = folder.makeDisk(QStringLiteral("pre"), "pretest", pretests);
        posttestDisk =
            folder.makeDisk(QStringLiteral("post"), "posttest",
                            {TestFolder::sampleRecord(QStringLiteral("POST ONE"),
                                                      QStringLiteral("111"), QStringLiteral("2"))});
        // The database is opened on a copy of the OrgCVNClnt.mdb file the folder provides, so each
        // fixture works on a fresh CVNClnt.mdb.
        QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")),
                    folder.file(QStringLiteral("CVNClnt.mdb")));
        state.ClientDB.open(folder.file(QStringLiteral("CVNClnt.mdb")));
        bool valid = false;
        // The pretest disk is validated into the state before the menu is created, so the menu
        // starts on that disk (txtDisk reads "pretest data disk").
        ValidateDataDisk(state, pretestDisk, &valid);
        menu = std::make_unique<frmMainMenu>(state, chooser, runner);
        menu->show();
        // Activate is called once by hand so the list, counters and buttons are filled before the
        // test starts.
        menu->Activate();
    }

    template <typename T> T* find(const QString& name) const { return menu->findChild<T*>(name); }
    QPushButton* button(int i) const
    {
        // Buttons are found by object name; index i maps to cmdMenuChoice<i>.
        return find<QPushButton>(QStringLiteral("cmdMenuChoice%1").arg(i));
    }
    QListWidget* list() const { return find<QListWidget>(QStringLiteral("lbNameDisplay")); }
    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    // Overwrites the disk's TID type file with the given kind plus CRLF. Tests use it to make a
    // disk claim to be another kind.
    void setDiskType(const QString& folderPath, const QByteArray& kind)
    {
        TestFolder::writeFile(folderPath + QStringLiteral("/TID"), kind + "\r\n");
    }

    TestFolder folder;
    ScriptedPrompter prompter;
    FixedClock clock;
    RunState state;
    QueuedChooser chooser;
    ScriptedRunner runner;
    QString pretestDisk;
    QString posttestDisk;
    std::unique_ptr<frmMainMenu> menu;
};

// Records the step the flows reached.
class RecordingSteps : public NewClientSteps
{
public:
    using NewClientSteps::NewClientSteps;
    QStringList calls;
    // Records "test:" plus the language instead of giving the test, so a flow can be checked to
    // have reached this step and with which language.
    void administerTest(const QString& language, QWidget*) override
    {
        calls << QStringLiteral("test:") + language;
    }
    void enterAnswerSheet(QWidget*) override { calls << QStringLiteral("sheet"); }
    // A test cut short taken up: the client is at the keyboard from here on.
    bool offerInterruptedTest(QWidget* owner) override
    {
        // Logs whether the frMainMenu frame, which holds the client list, was visible while the
        // offer was made. The test takes the owner as given and assumes it has that child.
        menuShownDuringOffer
            << owner->findChild<QWidget*>(QStringLiteral("frMainMenu"))->isVisible();
        // takeUp decides whether the flow treats the offered test as taken up.
        return takeUp;
    }
    bool takeUp = false;
    QList<bool> menuShownDuringOffer;
    void editAnswers(QWidget*) override { calls << QStringLiteral("edit"); }
};

QPushButton* child(QDialog& dialog, const QString& name)
{
    return dialog.findChild<QPushButton*>(name);
}

// Builds count records named "CLIENT n", each with n zero-padded to nine digits as its second
// field (3 gives "000000003"). List position i therefore holds CLIENT i+1.
QList<ClientRecord> clients(int count)
{
    QList<ClientRecord> records;
    for (int i = 1; i <= count; ++i)
        records << TestFolder::sampleRecord(QStringLiteral("CLIENT %1").arg(i),
                                            QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0')));
    return records;
}

} // namespace

class TestMainMenu : public QObject
{
    Q_OBJECT

private slots:
    void listShowsSlotNumberAndFullName()
    {
        // Twelve clients, with the last renamed, so the entry for slot 12 can be checked.
        QList<ClientRecord> records = clients(12);
        records[11].Name = "SMITH JOHN";
        MenuFixture f(records);
        QCOMPARE(f.list()->count(), 12);
        // Each entry is slot number, a dash, and the name followed by padding. Here "SMITH JOHN"
        // (10 characters) plus 15 spaces makes 25. In selectDriveFromMenuUpdatesCaption, "POST
        // ONE" (8) plus 17 spaces is also 25.
        QCOMPARE(f.items().at(11), QStringLiteral("12-SMITH JOHN") + QString(15, QLatin1Char(' ')));
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("txtTestsUsed"))->text(), QStringLiteral("12"));
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("txtDisk"))->text(),
                 QStringLiteral("  pretest data disk"));

        // List rows are zero-based and client slots one-based: row 11 selects client 12.
        f.list()->setCurrentRow(11);
        QCOMPARE(f.state.CurrentClient, 12);
        VERIFY_PROMPTS(f.prompter);
    }

    void clientButtonsFollowTheListAndTheDiskSpace_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("canAdd");
        // These rows expect the add button (button 1) to be enabled up to fifty clients and
        // disabled at fifty-one.
        QTest::newRow("two clients") << 2 << true;
        QTest::newRow("fifty") << 50 << true;
        QTest::newRow("full disk") << 51 << false;
    }

    void clientButtonsFollowTheListAndTheDiskSpace()
    {
        QFETCH(int, count);
        QFETCH(bool, canAdd);
        MenuFixture f(clients(count));
        // With no row selected, the edit button (button 0) starts disabled. Selecting a row
        // enables it.
        QVERIFY(!f.button(0)->isEnabled());
        QCOMPARE(f.button(1)->isEnabled(), canAdd);
        f.list()->setCurrentRow(1);
        QVERIFY(f.button(0)->isEnabled());
        for (int i : {0, 1, 2})
            QVERIFY(!HelpText(f.button(i)).contains(QStringLiteral("Not available")));
        QVERIFY(f.button(2)->isEnabled());
    }

    void clickingAClientEnablesEdit()
    {
        MenuFixture f(clients(3));
        QListWidget* list = f.list();
        // A real mouse click on the second row's centre goes through the view, not setCurrentRow.
        // This checks that a click alone sets the current client and enables edit.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        QCOMPARE(f.state.CurrentClient, 2);
        QVERIFY(f.button(0)->isEnabled());
    }

    void addNewPosttestClientFromTheMenu()
    {
        MenuFixture f;
        // The menu's drive-select action first moves the run to the posttest disk, so the new
        // client becomes a posttest.
        f.chooser.locations << f.posttestDisk;
        f.menu->findChild<QAction*>(QStringLiteral("mnuDriveSelect"))->trigger();
        ClientRecord pretest =
            TestFolder::sampleRecord(QStringLiteral("PAT DOE"), QStringLiteral("P-9"));
        // The pretest that the posttest pairs with is put into the client database. An item bank
        // with a single language is set as the item database.
        f.state.ClientDB.insert(pretest);
        f.state.ItemDBPath =
            f.folder.makeItemBank(QStringLiteral("CORVANE32.MDB"), {QStringLiteral("English")});
        RecordingSteps steps(f.state, f.runner);
        f.menu->setNewClientSteps(&steps);

        // Screens are expected in this order. The type dialog picks posttest, chooses the first
        // listed pretest with Return and confirms. The entry-method dialog takes its first choice.
        // The client-info dialog must already show the paired pretest's name.
        f.runner.expect(QStringLiteral("frmTypeTest"), [](QDialog& dialog) {
            QTest::mouseClick(child(dialog, QStringLiteral("cmdPosttest")), Qt::LeftButton);
            auto* list = dialog.findChild<QListView*>(QStringLiteral("lbNames"));
            list->setCurrentIndex(list->model()->index(0, 0));
            QTest::keyClick(list, Qt::Key_Return);
            QTest::mouseClick(child(dialog, QStringLiteral("cmdNamesOK")), Qt::LeftButton);
        });
        f.runner.expect(QStringLiteral("frmSelectEntryMethod"), [](QDialog& dialog) {
            QTest::mouseClick(child(dialog, QStringLiteral("cmdMenuChoice0")), Qt::LeftButton);
        });
        f.runner.expect(QStringLiteral("frmClientInfo"), [](QDialog& dialog) {
            QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtName"))->text(),
                     QStringLiteral("PAT DOE"));
            QTest::mouseClick(child(dialog, QStringLiteral("cmdMenuChoice0")), Qt::LeftButton);
        });
        f.button(1)->click();

        VERIFY_SCREENS(f.runner);
        VERIFY_PROMPTS(f.prompter);
        // One language: the test is given in English without asking.
        QCOMPARE(steps.calls, QStringList{QStringLiteral("test:English")});
        // The posttest disk already holds POST ONE in slot 1, so the new client takes slot 2.
        QCOMPARE(f.state.CurrentClient, 2);
        const ClientRecord& added = f.state.Clients[2];
        QCOMPARE(added.TAdmin.str(), QStringLiteral("2"));
        QCOMPARE(added.SSN.trimmed(), QStringLiteral("P-9"));
        // The stored score must no longer be the " 0" text.
        QVERIFY(added.StoredScore != QLatin1String(" 0"));
        QCOMPARE(f.state.PairRec.Name.trimmed(), QStringLiteral("PAT DOE"));
        QCOMPARE(f.state.ClientCount, 1);
        // After the flow ends, the client list frame shows again.
        QVERIFY(f.find<QWidget>(QStringLiteral("frMainMenu"))->isVisible());
    }

    // Whenever a test cut short is offered (at start-up, and before a new
    // client), the client list is hidden: once the test is taken up, the
    // client sees no other client's name until the code is given.
    void interruptedTestIsOfferedWithTheClientListHidden()
    {
        MenuFixture f(clients(2));
        RecordingSteps steps(f.state, f.runner);
        steps.takeUp = true;
        f.menu->setNewClientSteps(&steps);
        // At start-up the list is hidden from the moment the main window
        // shows, before start-up's own questions (pretests without a row),
        // when the disk holds a test cut short; it shows after the offer.
        auto* menuFrame = f.find<QWidget>(QStringLiteral("frMainMenu"));
        // A journal file next to the client file makes the disk hold a test cut short.
        TestFolder::writeFile(TestJournal::PathFor(f.state.ClientFile), "CORVANE TEST JOURNAL 1\n");
        MainStartupScreens screens(*f.menu);
        screens.showMainWindow();
        screens.activateMainWindow();
        QVERIFY(f.menu->isVisible());
        // The main window is up but its client list frame stays hidden until the offer has been
        // answered.
        QVERIFY(!menuFrame->isVisible());
        f.menu->offerInterruptedTest();
        QVERIFY(menuFrame->isVisible());
        // Without a test waiting, the list shows at once.
        QFile::remove(TestJournal::PathFor(f.state.ClientFile));
        // With the journal gone, showing the main window again shows the list straight away.
        screens.showMainWindow();
        QVERIFY(menuFrame->isVisible());

        f.button(1)->click();
        // Two offers are expected, and the client list frame was hidden during each of them.
        QCOMPARE(steps.menuShownDuringOffer, (QList<bool>{false, false}));
        QVERIFY(menuFrame->isVisible());
        VERIFY_SCREENS(f.runner);
    }

    void cancelledTestTypeAddsNothing()
    {
        MenuFixture f(clients(2));
        RecordingSteps steps(f.state, f.runner);
        f.menu->setNewClientSteps(&steps);
        // A pretest picked earlier in the run (for a posttest then cancelled,
        // or for a comparison report) is no part of the next client.
        f.state.PairRec.Name = QStringLiteral("OTHER CLIENT");
        // Leftover pair data is planted so the test can check that a cancelled new client clears
        // it.
        f.state.PairRec.FirstAnswers = QString(148, QLatin1Char('3'));
        f.runner.expect(QStringLiteral("frmTypeTest"), [](QDialog& dialog) {
            QTest::mouseClick(child(dialog, QStringLiteral("cmdCancel")), Qt::LeftButton);
        });
        f.button(1)->click();
        VERIFY_SCREENS(f.runner);
        QVERIFY(steps.calls.isEmpty());
        QCOMPARE(f.state.ClientCount, 2);
        // Slot 3, the next free slot after two clients, must be left unused.
        QCOMPARE(f.state.Clients[3].TAdmin.str(), QStringLiteral("0"));
        QCOMPARE(f.list()->count(), 2);
        // The pair record must compare byte for byte with a default-built one.
        QCOMPARE(f.state.PairRec.toBytes(), PairRecord().toBytes());
    }

    void editCurrentClientThenItsAnswers_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("information OK") << true;
        QTest::newRow("cancel input") << false;
    }

    void editCurrentClientThenItsAnswers()
    {
        QFETCH(bool, accept);
        MenuFixture f(clients(3));
        RecordingSteps steps(f.state, f.runner);
        f.menu->setNewClientSteps(&steps);
        f.list()->setCurrentRow(1);
        f.runner.expect(QStringLiteral("frmClientInfo"), [&](QDialog& dialog) {
            // EditingClient must be set while the client-info screen is open.
            QVERIFY(f.state.EditingClient);
            QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtName"))->text(),
                     QStringLiteral("CLIENT 2"));
            // cmdMenuChoice0 accepts the information and cmdMenuChoice1 cancels. Only accepting
            // goes on to the answer editing step.
            QTest::mouseClick(child(dialog, QStringLiteral("cmdMenuChoice%1").arg(accept ? 0 : 1)),
                              Qt::LeftButton);
        });
        f.button(0)->click();
        VERIFY_SCREENS(f.runner);
        QCOMPARE(steps.calls, accept ? QStringList{QStringLiteral("edit")} : QStringList{});
        // After the screen, whichever button was used, the editing flag is cleared, UnloadOthers
        // is set and the edit button is disabled again.
        QVERIFY(!f.state.EditingClient);
        QVERIFY(f.menu->UnloadOthers);
        QVERIFY(!f.button(0)->isEnabled());
    }

    void focusedButtonIsHighlightedAndExplained()
    {
        MenuFixture f;
        f.menu->activateWindow();
        f.button(3)->setFocus();
        // Focus is given asynchronously once the window is active, hence QTRY_VERIFY.
        QTRY_VERIFY(f.button(3)->hasFocus());
        auto* panel3 = f.find<QWidget>(QStringLiteral("sspMenuChoice3"));
        auto* panel4 = f.find<QWidget>(QStringLiteral("sspMenuChoice4"));
        // The focused button's panel turns cyan and the others stay blue. The help line shows the
        // focused button's text.
        QCOMPARE(PanelColor(panel3), PanelCyan);
        QCOMPARE(PanelColor(panel4), PanelBlue);
        QVERIFY(f.button(3)->font().bold());
        QCOMPARE(f.find<QLabel>(QStringLiteral("MsgPanel"))->text(),
                 QStringLiteral("Switch to Posttest data disk and refresh client names display."));

        // A letter does nothing; the down arrow moves on; Enter presses.
        QSignalSpy ended(f.menu.get(), &frmMainMenu::programEnded);
        // A letter key must leave focus where it is. Down moves focus to the next button and its
        // highlight.
        QTest::keyClick(f.button(3), Qt::Key_X);
        QVERIFY(f.button(3)->hasFocus());
        QTest::keyClick(f.button(3), Qt::Key_Down);
        QTRY_VERIFY(f.button(4)->hasFocus());
        QCOMPARE(PanelColor(panel3), PanelBlue);
        QCOMPARE(PanelColor(panel4), PanelCyan);
        // Return on button 4, exit, ends the program once and closes the client database.
        QTest::keyClick(f.button(4), Qt::Key_Return);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!f.state.ClientDB.isOpen());
    }

    void everyWayOutEndsTheProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box or Alt+F4") << "close";
        QTest::newRow("Exit Application") << "button";
        QTest::newRow("menu entry Exit") << "menu";
    }
    void everyWayOutEndsTheProgram()
    {
        QFETCH(QString, how);
        MenuFixture f;
        QSignalSpy ended(f.menu.get(), &frmMainMenu::programEnded);
        // The three exit paths are the window close, which must be accepted, the exit button, and
        // the mnuExit action. Each must emit programEnded exactly once, hide the window and close
        // the database, with no prompt.
        if (how == QLatin1String("close"))
            QVERIFY(f.menu->close());
        else if (how == QLatin1String("button"))
            f.button(4)->click();
        else
            f.menu->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!f.menu->isVisible());
        QVERIFY(!f.state.ClientDB.isOpen());
        VERIFY_PROMPTS(f.prompter);
    }

    void windowCarriesTheLogo()
    {
        MenuFixture f;
        QVERIFY(!f.menu->windowIcon().isNull());
    }

    void activationRunsAfterOwnScreensOnly()
    {
        MenuFixture f(clients(3));
        f.list()->setCurrentRow(1);
        QCOMPARE(f.state.CurrentClient, 2);
        // WindowActivate is sent straight to the menu to mimic the window coming back to the
        // front.
        auto activate = [&] {
            QEvent event(QEvent::WindowActivate);
            QApplication::sendEvent(f.menu.get(), &event);
        };

        // Back from another program, and after a message box: nothing is redone.
        activate();
        QCOMPARE(f.list()->currentRow(), 1);
        {
            // A message box opened and closed on the menu must not count as one of the program's
            // own screens.
            QMessageBox box(f.menu.get());
            box.show();
            box.hide();
        }
        activate();
        QCOMPARE(f.list()->currentRow(), 1);

        // Back from one of the program's screens: the menu is brought up to date.
        {
            // A plain QDialog owned by the menu counts as one of the program's own screens. Its
            // closing marks the menu for a single refresh on the next activation.
            QDialog screen(f.menu.get());
            screen.show();
            screen.hide();
        }
        // Lowering ClientCount makes the refresh visible: the list shrinks to two and the
        // selection is cleared.
        f.state.ClientCount = 2;
        activate();
        QCOMPARE(f.list()->count(), 2);
        QCOMPARE(f.list()->currentRow(), -1);
        // Once: the next return from elsewhere keeps the new selection.
        f.list()->setCurrentRow(0);
        // The refresh happens only once: a later activation keeps the row picked afterwards.
        activate();
        QCOMPARE(f.list()->currentRow(), 0);
    }

    void helpLineFollowsFocusAndHighlight()
    {
        MenuFixture f(clients(2));
        f.chooser.locations << f.posttestDisk;
        // Switching from the pretest disk asks one question, answered Yes. The chooser then
        // supplies the posttest disk.
        f.prompter.expect(QStringLiteral("A pretest data disk"), Prompter::Answer::Yes);
        f.menu->activateWindow();
        f.button(3)->setFocus();
        QTRY_VERIFY(f.button(3)->hasFocus());
        auto* help = f.find<QLabel>(QStringLiteral("MsgPanel"));
        auto* panel3 = f.find<QWidget>(QStringLiteral("sspMenuChoice3"));

        QTest::keyClick(f.button(3), Qt::Key_Return);
        VERIFY_PROMPTS(f.prompter);
        // After the switch, focus and the cyan highlight stay on button 3. Its help now offers the
        // way back to the pretest disk.
        QVERIFY(f.button(3)->hasFocus());
        QCOMPARE(PanelColor(panel3), PanelCyan);
        QCOMPARE(help->text(),
                 QStringLiteral("Switch to Pretest data disk and refresh client names display."));

        // A disabled button explains itself while hovered, and only then.
        auto* panel0 = f.find<QWidget>(QStringLiteral("sspMenuChoice0"));
        // Hovering over the disabled edit button's panel shows that button's help only while
        // hovered. Leaving the panel restores the focused button's help.
        QHoverEvent enter(QEvent::HoverEnter, QPointF(5, 5), QPointF(-1, -1));
        QApplication::sendEvent(panel0, &enter);
        QCOMPARE(help->text(), HelpText(f.button(0)));
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(5, 5));
        QApplication::sendEvent(panel0, &leave);
        QCOMPARE(help->text(), HelpText(f.button(3)));
    }

    void splashWaitSleepsInTheEventLoop()
    {
        MenuFixture f;
        MainStartupScreens screens(*f.menu);
        // The splash intervals are set to 10 and 0, so the wait stays short.
        screens.setSplashIntervals(10, 0);
        int blocks = 0;
        // aboutToBlock fires each time the event loop is about to sleep. A non-zero count shows
        // the splash wait ran through the event loop rather than busy-waiting.
        const QMetaObject::Connection counting =
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                    this, [&] { ++blocks; });
        screens.showSplash();
        disconnect(counting);
        QVERIFY2(blocks > 0, "the wait never gave the processor back");
        QVERIFY(!f.menu->isVisible());
        frmAbout* splash = nullptr;
        // The splash is found among the visible top-level windows, because showSplash does not
        // hand it back.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* about = qobject_cast<frmAbout*>(window); about && about->isVisible())
                splash = about;
        }
        QVERIFY(splash && splash->Splash());
        QVERIFY(splash->FadeDone());
    }

    void emptyListPassesFocusOn()
    {
        MenuFixture f;
        QCOMPARE(f.list()->count(), 0);
        f.menu->activateWindow();
        // Focus given to the empty list must move on to the add button.
        f.list()->setFocus();
        QTRY_VERIFY(f.button(1)->hasFocus());
        QVERIFY(!f.button(0)->isEnabled());
    }

    void diskSwitch_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("questions");
        // Yes picks another drive in the dialog; No retries after the disk
        // was exchanged; Cancel keeps the disk in use.
        QTest::newRow("yes") << "yes"
                             << "Switch to Pretest" << QStringList{"1-POST ONE"} << 1;
        // In the "no" row the same question is asked twice. The disk is exchanged during the
        // second question, so no third question is asked.
        QTest::newRow("no, exchanged") << "no"
                                       << "Switch to Pretest" << QStringList{"1-POST ONE"} << 2;
        // Cancel keeps the pretest disk, so the caption still offers the posttest disk and the two
        // pretest names stay listed.
        QTest::newRow("cancel") << "cancel"
                                << "Switch to Posttest" << QStringList{"1-CLIENT 1", "2-CLIENT 2"}
                                << 1;
    }

    void diskSwitch()
    {
        QFETCH(QString, script);
        QFETCH(QString, caption);
        QFETCH(QStringList, names);
        QFETCH(int, questions);
        MenuFixture f(clients(2));
        const QString question = QStringLiteral("A pretest data disk is in the selected drive.");
        if (script == QLatin1String("yes")) {
            f.chooser.locations << f.posttestDisk;
            f.prompter.expect(question, Prompter::Answer::Yes);
        } else if (script == QLatin1String("no")) {
            // The user puts the posttest disk in and answers No: asked once
            // more only if the disk is still the same.
            f.prompter.expect(question, Prompter::Answer::No);
            // This action runs while the second question is being answered. It turns the pretest
            // folder into a posttest disk: the pretest client file goes, the posttest file and
            // type come in, so the retry after No finds a posttest disk.
            f.prompter.expect(question, Prompter::Answer::No, [&] {
                QFile::remove(f.pretestDisk + QStringLiteral("/CVNPRE.DAT"));
                QFile::copy(f.posttestDisk + QStringLiteral("/CVNPOST.DAT"),
                            f.pretestDisk + QStringLiteral("/CVNPOST.DAT"));
                f.setDiskType(f.pretestDisk, "posttest");
            });
        } else {
            f.prompter.expect(question, Prompter::Answer::Cancel);
        }
        f.button(3)->click();

        VERIFY_PROMPTS(f.prompter);
        // The first question asked carries the fixed title, buttons and wording checked below.
        QCOMPARE(f.prompter.asked().size(), questions);
        const Prompter::Message& asked = f.prompter.asked().first();
        QCOMPARE(asked.title, QStringLiteral("Data Disk"));
        QCOMPARE(asked.buttons, Prompter::Buttons::YesNoCancel);
        QCOMPARE(asked.text,
                 QStringLiteral("A pretest data disk is in the selected drive. Would you like to "
                                "select a different drive?\r\r  - Press 'Yes' to select another "
                                "drive.\r  - Replace current disk with correct disk and press "
                                "'No' to try again. "));
        QCOMPARE(f.button(3)->text(), caption);
        QStringList trimmed;
        for (const QString& item : f.items())
            trimmed << item.trimmed();
        QCOMPARE(trimmed, names);
        // In every row the edit button ends up disabled after the switch.
        QVERIFY(!f.button(0)->isEnabled());
    }

    void switchToEmptyDiskLeavesNoNames()
    {
        MenuFixture f(clients(3));
        // The posttest disk is made with no clients.
        const QString empty = f.folder.makeDisk(QStringLiteral("empty"), "posttest");
        f.chooser.locations << empty;
        f.prompter.expect(QStringLiteral("A pretest data disk"), Prompter::Answer::Yes);
        f.button(3)->click();
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.list()->count(), 0);
        // An empty disk leaves no current client (0) and a tests-used count of 0.
        QCOMPARE(f.state.CurrentClient, 0);
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("txtTestsUsed"))->text(), QStringLiteral("0"));
    }

    void removedDiskDuringSwitchGoesToDriveDialog()
    {
        MenuFixture f(clients(1));
        // Deleting the pretest folder makes the switch go straight to the drive dialog without a
        // question. The dialog opens on the path that vanished.
        QDir(f.pretestDisk).removeRecursively();
        f.chooser.locations << f.posttestDisk;
        f.button(3)->click();
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.chooser.asked, 1);
        QCOMPARE(f.chooser.openedOn.first(), f.pretestDisk);
        QCOMPARE(f.state.DiskType, QStringLiteral("posttest"));
        QCOMPARE(f.items().size(), 1);
        QVERIFY(f.menu->isVisible());
    }

    void exchangedDiskIsReadUnderItsOwnSpelling()
    {
        MenuFixture f(clients(2));
        // The posttest disk put in was written elsewhere, in lower case.
        QVERIFY(QDir(f.pretestDisk).removeRecursively());
        QVERIFY(QDir().mkpath(f.pretestDisk));
        TestFolder::writeFile(f.pretestDisk + QStringLiteral("/tid"), "posttest\r\n");
        TestFolder::writeFile(
            f.pretestDisk + QStringLiteral("/cvnpost.dat"),
            TestFolder::readFile(f.posttestDisk + QStringLiteral("/CVNPOST.DAT")));
        f.button(3)->click();
        VERIFY_PROMPTS(f.prompter);
        // The disk is accepted without the drive dialog, and the client file keeps the lower-case
        // name found on disk.
        QCOMPARE(f.chooser.asked, 0);
        QCOMPARE(f.state.ClientFile, f.pretestDisk + QStringLiteral("/cvnpost.dat"));
        QCOMPARE(f.items().size(), 1);
        QCOMPARE(f.button(3)->text(), QStringLiteral("Switch to Pretest"));
    }

    void switchRefusesADiskOfNeitherKind_data()
    {
        QTest::addColumn<QByteArray>("typeLine");
        QTest::addColumn<QString>("message");
        QTest::newRow("type file names no kind")
            << QByteArray("garbage data disk") << "This is not a Corvane data disk.";
        // The folder's type file says posttest, but it holds a pretest's
        // client file only: the file missing is named.
        QTest::newRow("posttest without its client file")
            << QByteArray("posttest")
            << "The type file of this data disk says it is a posttest disk, but its client file "
               "is missing:\r%1/CVNPOST.DAT\r\rChoose another data disk, or copy the client "
               "file back into this folder.";
    }

    void switchRefusesADiskOfNeitherKind()
    {
        QFETCH(QByteArray, typeLine);
        QFETCH(QString, message);
        MenuFixture f(clients(2));
        // The pretest folder's type line is overwritten. The row that says posttest still holds
        // only CVNPRE.DAT.
        f.setDiskType(f.pretestDisk, typeLine);
        message = message.arg(f.pretestDisk);
        // The chooser first gives an empty answer and then the posttest disk, so the drive
        // selection fails once before it succeeds.
        f.chooser.locations << QString() << f.posttestDisk;
        bool waitPointerShown = true;
        f.prompter.expect(message);
        // The drive selection's questions come with the normal pointer.
        f.prompter.expect(QStringLiteral("Drive select unsuccessful"), Prompter::Answer::Yes,
                          [&] { waitPointerShown = QApplication::overrideCursor() != nullptr; });
        f.button(3)->click();

        VERIFY_PROMPTS(f.prompter);
        const Prompter::Message& refusal = f.prompter.asked().first();
        QCOMPARE(refusal.text, message);
        QCOMPARE(refusal.title, QStringLiteral("Data Disk Error"));
        QCOMPARE(refusal.icon, Prompter::Icon::Critical);
        // The refusal is critical and titled "Data Disk Error". No override cursor is left during
        // the question or at the end.
        QVERIFY(!waitPointerShown);
        QCOMPARE(f.chooser.openedOn.first(), f.pretestDisk);
        QCOMPARE(f.state.DataPath, f.posttestDisk);
        QCOMPARE(f.items().size(), 1);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void optionsArePersisted()
    {
        MenuFixture f;
        auto* numLock = f.menu->findChild<QAction*>(QStringLiteral("mnuOptionsNumLock"));
        auto* printDos = f.menu->findChild<QAction*>(QStringLiteral("mnuOptionsPrintDOS"));
        QVERIFY(!numLock->isChecked());
        // Each trigger of an option toggles it. The new value is written at once under Settings as
        // "True" or "False".
        numLock->trigger();
        QVERIFY(numLock->isChecked());
        QVERIFY(f.state.settings.ReadNumLock());
        QCOMPARE(f.state.settings.file().readString("Settings", "NumLock", {}),
                 QStringLiteral("True"));
        numLock->trigger();
        QVERIFY(!f.state.settings.ReadNumLock());
        printDos->trigger();
        QVERIFY(f.state.PrintDOSFlag);
        QCOMPARE(f.state.settings.file().readString("Settings", "PrintDOS", {}),
                 QStringLiteral("True"));
        printDos->trigger();
        QCOMPARE(f.state.settings.file().readString("Settings", "PrintDOS", {}),
                 QStringLiteral("False"));
        VERIFY_PROMPTS(f.prompter);
    }

    void nonDeviantSampleIsAddedSavedAndListed()
    {
        MenuFixture f(clients(2));
        auto* sample = f.find<QPushButton>(QStringLiteral("cmdNonDeviant"));
        // The non-deviant button is not visible, but click() still runs its handler.
        QVERIFY(!sample->isVisible());
        sample->click();
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.state.ClientCount, 3);
        QCOMPARE(f.state.CurrentClient, 3);
        const ClientRecord& r = f.state.Clients[3];
        QCOMPARE(r.Name.trimmed(), QStringLiteral("Nondeviant Test 3"));
        // The sample takes the next slot, 3. Its fields come from the slot number and the fixed
        // clock.
        QCOMPARE(r.SSN.str(), QStringLiteral("00000000003"));
        QCOMPARE(r.TodayDate.str(), QStringLiteral("12/01/2026"));
        QCOMPARE(r.StoredScore.str(), QStringLiteral("0 "));
        QCOMPARE(f.items().size(), 3);
        // The client file must hold exactly three records of ClientRecord::Size bytes each.
        QCOMPARE(TestFolder::readFile(f.state.ClientFile).size(), 3 * ClientRecord::Size);
        // The sample is also written as one row to the client database, and that row is counted as
        // a pretest.
        QCOMPARE(f.state.ClientDB.rowCount(), 1);
        QCOMPARE(f.state.PretestCount, 1);
    }

    // Other workstations add pretests while the menu is away: each showing
    // reads the count again, and one that cannot be read keeps the last,
    // without a message.
    void pretestCountIsReadWhenShown()
    {
        MenuFixture f(clients(2));
        QCOMPARE(f.state.PretestCount, 0);
        // Two rows are inserted behind the menu's back. The next Activate must count them.
        QVERIFY(f.state.ClientDB.insert(TestFolder::sampleRecord("Elsewhere", "900")).ok());
        QVERIFY(f.state.ClientDB.insert(TestFolder::sampleRecord("Elsewhere", "901")).ok());
        f.menu->Activate();
        QCOMPARE(f.state.PretestCount, 2);

        // Dropping the table on every open connection makes rowCount fail (a negative result).
        // Activate must then keep the last count, 2, and raise no prompt.
        for (const QString& name : QSqlDatabase::connectionNames())
            QSqlQuery(QSqlDatabase::database(name)).exec(QStringLiteral("DROP TABLE ClientTable"));
        QVERIFY(f.state.ClientDB.rowCount() < 0);
        f.menu->Activate();
        QCOMPARE(f.state.PretestCount, 2);
        VERIFY_PROMPTS(f.prompter);
    }

    void selectDriveFromMenuUpdatesCaption()
    {
        MenuFixture f(clients(2));
        // A row is selected first, to check that switching disks clears the selection and disables
        // edit.
        f.list()->setCurrentRow(0);
        f.chooser.locations << f.posttestDisk;
        f.menu->findChild<QAction*>(QStringLiteral("mnuDriveSelect"))->trigger();
        VERIFY_PROMPTS(f.prompter);
        QCOMPARE(f.button(3)->text(), QStringLiteral("Switch to Pretest"));
        QCOMPARE(f.items(),
                 QStringList{QStringLiteral("1-POST ONE") + QString(17, QLatin1Char(' '))});
        QVERIFY(!f.button(0)->isEnabled());
        // The settings file path must follow the new disk. It is compared with the posttest path
        // cut to 49 characters.
        QCOMPARE(f.state.settings.GetINIFilePath(), f.posttestDisk.left(49));
    }
};

// QTEST_MAIN supplies main with a QApplication. The moc include is needed because the Q_OBJECT
// test class is declared in this .cpp file.
QTEST_MAIN(TestMainMenu)
#include "test_mainmenu.moc"
