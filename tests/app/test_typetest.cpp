/*
 * Drives the type-choice dialog frmTypeTest through clicks, keys and closes, then checks what it
 * leaves in the fixture's shared state. That state includes the confirmed flag, the TAdmin mark on
 * a client slot, the counts and the pretest pick. Each test ends with VERIFY_PROMPTS, so the
 * scripted prompter's expected messages must all have been asked. NoChooser answers the drive
 * question with a preset location and counts how often it was asked.
 */
#include "ClientFixture.h"
#include "LitPanels.h"
#include "app/frmTypeTest.h"

#include <QListView>
#include <QPushButton>
#include <QtTest>

namespace {

// The drive dialog, answered with location (empty: nothing picked).
class NoChooser : public DriveChooser
{
public:
    // The argument is ignored; the preset location is returned as is, so an empty one means
    // nothing was picked. asked lets a test check how many times the dialog fell back to choosing
    // a drive.
    QString chooseDrive(const QString&) override
    {
        ++asked;
        return location;
    }
    QString location;
    int asked = 0;
};

// The constructor shows the dialog and processes pending events so its start-up work is done
// before a test clicks anything.
struct TypeScreen
{
    explicit TypeScreen(ClientFixture& fixture) : f(fixture)
    {
        dialog = std::make_unique<frmTypeTest>(f.state, chooser);
        dialog->show();
        QCoreApplication::processEvents();
    }
    QPushButton* button(const char* name) const
    {
        return dialog->findChild<QPushButton*>(QLatin1String(name));
    }
    QListView* names() const { return dialog->findChild<QListView*>(QStringLiteral("lbNames")); }

    ClientFixture& f;
    // Declared before dialog, so the chooser the dialog is given is built first and destroyed
    // after the dialog.
    NoChooser chooser;
    std::unique_ptr<frmTypeTest> dialog;
};

// Builds one client record from a name and an ssn, for the fixture's client or pretest lists.
ClientRecord pretestRow(const QString& name, const QString& ssn)
{
    return TestFolder::sampleRecord(name, ssn);
}

} // namespace

class TestTypeTest : public QObject
{
    Q_OBJECT

private slots:
    // With one client stored, Pretest closes the dialog, confirms entry and marks slot 2 (the one
    // after that client) with "1". ClientCount stays 1, so the marked slot is not yet counted.
    void pretestOnAPretestDiskMarksTheNewSlot()
    {
        ClientFixture f({pretestRow(QStringLiteral("ONE"), QStringLiteral("1"))});
        TypeScreen s(f);
        QTest::mouseClick(s.button("cmdPretest"), Qt::LeftButton);
        QVERIFY(!s.dialog->isVisible());
        QVERIFY(f.state.EntryConfirmed);
        QCOMPARE(f.state.Clients[2].TAdmin.str(), QStringLiteral("1"));
        QCOMPARE(f.state.ClientCount, 1);
        VERIFY_PROMPTS(f.prompter);
    }

    // The fixture's default disk is a pretest disk, so Posttest raises the insert-disk prompt.
    // Cancelling it keeps the dialog open and unconfirmed.
    void posttestOnAPretestDiskCancelledStaysOpen()
    {
        ClientFixture f;
        TypeScreen s(f);
        f.prompter.expect(QStringLiteral("A pretest data disk is in drive A. Please insert a "
                                         "posttest disk."),
                          Prompter::Answer::Cancel);
        QTest::mouseClick(s.button("cmdPosttest"), Qt::LeftButton);
        QVERIFY(s.dialog->isVisible());
        QVERIFY(!f.state.EntryConfirmed);
        VERIFY_PROMPTS(f.prompter);
    }

    // The disk is a folder: OK after the question lets the user pick the
    // right one instead of asking the same question for ever.
    void posttestOnAPretestDiskOkPicksAnotherDisk()
    {
        ClientFixture f({}, {pretestRow(QStringLiteral("ANN LEE"), QStringLiteral("A-1"))});
        const QString posttestDisk =
            f.folder.makeDisk(QStringLiteral("post"), "posttest", QList<ClientRecord>{});
        TypeScreen s(f);
        s.chooser.location = posttestDisk;
        f.prompter.expect(QStringLiteral("A pretest data disk is in drive A. Please insert a "
                                         "posttest disk."),
                          Prompter::Answer::Ok);
        QTest::mouseClick(s.button("cmdPosttest"), Qt::LeftButton);
        // OK on the prompt must lead to exactly one drive question. The posttest disk picked there
        // then becomes the disk type, and the dialog moves on to the name list.
        QCOMPARE(s.chooser.asked, 1);
        QCOMPARE(f.state.DiskType.trimmed(), QStringLiteral("posttest"));
        QCOMPARE(s.dialog->windowTitle(), QStringLiteral("Select Pretest Name"));
        QVERIFY(f.state.EntryConfirmed);
        VERIFY_PROMPTS(f.prompter);
    }

    void posttestWithAnEmptyPretestDatabaseIsRefused()
    {
        // The third argument makes the disk a posttest disk. With no pretest records, the refusal
        // comes under the "Pretest Database" title.
        ClientFixture f({}, {}, "posttest");
        TypeScreen s(f);
        f.prompter.expect(QStringLiteral("Database empty.\rCannot perform this function."));
        QTest::mouseClick(s.button("cmdPosttest"), Qt::LeftButton);
        QVERIFY(s.dialog->isVisible());
        QVERIFY(!f.state.EntryConfirmed);
        QCOMPARE(f.prompter.asked().last().title, QStringLiteral("Pretest Database"));
        VERIFY_PROMPTS(f.prompter);
    }

    void posttestPicksItsPretestFromTheList()
    {
        ClientFixture f({}, {pretestRow(QStringLiteral("ANN LEE"), QStringLiteral("A-1"))},
                        "posttest");
        TypeScreen s(f);
        QTest::mouseClick(s.button("cmdPosttest"), Qt::LeftButton);
        QCOMPARE(s.dialog->windowTitle(), QStringLiteral("Select Pretest Name"));
        // On a posttest disk with no clients, slot 1 is marked "2" before a name is chosen.
        QCOMPARE(f.state.Clients[1].TAdmin.str(), QStringLiteral("2"));
        QListView* list = s.names();
        QCOMPARE(list->model()->rowCount(), 1);
        // Each row shows its number, the id and then the name, padded to fixed widths.
        QCOMPARE(list->model()->index(0, 0).data().toString(),
                 QStringLiteral("1-A-1         ANN LEE                  "));
        // OK stays disabled until Return on a row copies that pretest client into
        // PretestClients[1].
        QVERIFY(!s.button("cmdNamesOK")->isEnabled());

        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(s.button("cmdNamesOK")->isEnabled());
        QCOMPARE(f.state.PretestClients[1].Name.trimmed(), QStringLiteral("ANN LEE"));
        // The pick leaves the focus on OK, and Enter there takes the client.
        QTRY_VERIFY(s.button("cmdNamesOK")->hasFocus());
        QTest::keyClick(s.button("cmdNamesOK"), Qt::Key_Return);
        QVERIFY(!s.dialog->isVisible());
        QVERIFY(f.state.EntryConfirmed);
        QVERIFY(f.state.PretestChosen);
        VERIFY_PROMPTS(f.prompter);
    }

    // The type buttons sit on their panels sspMenuItem0..2 and keep the
    // button conventions: only the focused one is lit, the arrows move,
    // other keys do nothing, Enter presses.
    void typeButtonsFollowThePanelConventions()
    {
        ClientFixture f({pretestRow(QStringLiteral("ONE"), QStringLiteral("1"))});
        TypeScreen s(f);
        // Focus and the key clicks below need the dialog to be the active window.
        QApplication::setActiveWindow(s.dialog.get());
        QVERIFY(QTest::qWaitForWindowActive(s.dialog.get()));
        const QStringList names{QStringLiteral("cmdPretest"), QStringLiteral("cmdPosttest"),
                                QStringLiteral("cmdCancel")};
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(s.dialog->findChild<QPushButton*>(names[i])->parentWidget()->objectName(),
                     QStringLiteral("sspMenuItem%1").arg(i));
        }
        // LitPanels gives one character per button, with X for a lit panel. The first button
        // starts focused.
        QCOMPARE(LitPanels(*s.dialog, names), QStringLiteral("X.."));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(LitPanels(*s.dialog, names), QStringLiteral(".X."));
        // P is not a shortcut here, so the next Down still moves from Posttest to Cancel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(LitPanels(*s.dialog, names), QStringLiteral("..X"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        // Up and Down return to Cancel, so Return presses Cancel, which marks the slot "0" instead
        // of "1".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!s.dialog->isVisible());
        QCOMPARE(f.state.Clients[2].TAdmin.str(), QStringLiteral("0"));
        VERIFY_PROMPTS(f.prompter);
    }

    // Runs the cancel test twice, once with the Cancel button and once with the window's close
    // box.
    void cancelMarksTheSlotAndKeepsTheCount_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel button") << false;
        QTest::newRow("close box") << true;
    }

    void cancelMarksTheSlotAndKeepsTheCount()
    {
        QFETCH(bool, closeBox);
        ClientFixture f({pretestRow(QStringLiteral("ONE"), QStringLiteral("1"))});
        // Set in advance so the test shows that cancelling clears it.
        f.state.EntryConfirmed = true;
        TypeScreen s(f);
        if (closeBox)
            s.dialog->close();
        else
            QTest::mouseClick(s.button("cmdCancel"), Qt::LeftButton);
        QVERIFY(!s.dialog->isVisible());
        QVERIFY(!f.state.EntryConfirmed);
        QCOMPARE(f.state.Clients[2].TAdmin.str(), QStringLiteral("0"));
        QCOMPARE(f.state.ClientCount, 1);
        VERIFY_PROMPTS(f.prompter);
    }

    void nameOnlyModeOpensOnTheListAndItsCloseBoxCancels()
    {
        ClientFixture f({}, {pretestRow(QStringLiteral("ANN"), QStringLiteral("A1")),
                             pretestRow(QStringLiteral("BOB"), QStringLiteral("B2"))});
        // Name-only mode opens straight on the list. PretestChosen is set in advance to show that
        // closing the list clears it.
        f.state.SelectPretestOnly = true;
        f.state.PretestChosen = true;
        TypeScreen s(f);
        QCOMPARE(s.dialog->windowTitle(), QStringLiteral("Select Pretest Name"));
        QVERIFY(s.names()->isVisible());
        QVERIFY(!s.button("cmdPretest")->isVisible());
        QCOMPARE(s.names()->model()->rowCount(), 2);
        QCOMPARE(f.state.PretestCount, 2);
        s.dialog->close();
        QVERIFY(!f.state.EntryConfirmed);
        QVERIFY(!f.state.PretestChosen);
        VERIFY_PROMPTS(f.prompter);
    }
};

// A full QApplication is created, since the tests need widgets, focus and active windows.
QTEST_MAIN(TestTypeTest)
#include "test_typetest.moc"
