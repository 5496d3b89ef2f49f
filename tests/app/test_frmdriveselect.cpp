/*
 * Tests the drive dialog frmDriveSelect and the IsOfferedVolume rule for which mounted volumes it
 * lists. DialogFixture builds a program folder holding two sample disks, opens the dialog on a
 * disk in use, and replaces the dialog's folder picker with a queue of answers that counts each
 * opening. Tests drive the list with key clicks, button clicks and emitted double-clicks, then
 * read the dialog's result, its single pick NewDrive, or in chooseSeveral mode the list NewDrives.
 * The list is expected to show posttest above pretest and to end with the "Other folder..." row.
 */
#include "ScriptedPrompter.h"
#include "TestFolder.h"
#include "app/frmDriveSelect.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// The drive dialog over a program folder with two sample disks.
struct DialogFixture
{
    DialogFixture()
    {
        // Two sample disks, which the dialog lists as "Sample ... disk (disks/...)".
        folder.makeDisk(QStringLiteral("disks/posttest"), "posttest");
        folder.makeDisk(QStringLiteral("disks/pretest"), "pretest");
    }
    // Opens the dialog at once on inUse.
    explicit DialogFixture(const QString& inUse) : DialogFixture() { open(inUse); }

    void open(const QString& inUse)
    {
        dialog = std::make_unique<frmDriveSelect>(folder.path(), inUse, prompter);
        // Replaces the folder dialog: each call counts one opening and returns the next queued
        // answer, or an empty string as a cancel.
        dialog->setFolderChooser([this](QWidget*) {
            ++folderDialogs;
            return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
        });
        dialog->show();
        // Key clicks in the tests go to the list.
        list()->setFocus();
    }

    QListWidget* list() const { return dialog->findChild<QListWidget*>(QStringLiteral("drDrive")); }
    QPushButton* done() const { return dialog->findChild<QPushButton*>(QStringLiteral("cmdDone")); }
    QString highlighted() const
    {
        const QListWidgetItem* item = list()->currentItem();
        // Empty unless the current row is also selected, so a current row without a selection
        // counts as no highlight.
        return item && item->isSelected() ? item->text() : QString();
    }
    int row(const QString& textStart) const
    {
        // Returns the first row whose text starts with textStart, or -1 when none does.
        for (int i = 0; i < list()->count(); ++i) {
            if (list()->item(i)->text().startsWith(textStart))
                return i;
        }
        return -1;
    }
    // The tests expect the "Other folder..." row to be last.
    int otherFolderRow() const { return list()->count() - 1; }

    TestFolder folder;
    ScriptedPrompter prompter;
    // Declared after folder, so the dialog is destroyed before the folder it lists.
    std::unique_ptr<frmDriveSelect> dialog;
    QStringList folderAnswers;
    int folderDialogs = 0;
};

} // namespace

class TestFrmDriveSelect : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheDiskInUse_data()
    {
        QTest::addColumn<QString>("inUse"); // "%1": the program folder
        QTest::addColumn<QString>("highlighted");
        QTest::addColumn<QString>("picked"); // what Done then returns
        // A relative path highlights its sample row and comes back relative.
        QTest::newRow("a sample disk") << "disks/pretest"
                                       << "Sample pretest disk (disks/pretest)"
                                       << "disks/pretest";
        // A full path to a sample disk is matched to its sample row, and Done returns the relative
        // form.
        QTest::newRow("the same sample disk by its full path")
            << "%1/disks/posttest"
            << "Sample posttest disk (disks/posttest)"
            << "disks/posttest";
        // A folder that is not a sample disk gets its own "Disk in use" row and comes back as
        // spelled.
        QTest::newRow("a folder picked earlier") << "%1/elsewhere"
                                                 << "Disk in use (%1/elsewhere)"
                                                 << "%1/elsewhere";
        // With no disk in use nothing is highlighted, and Done rejects with an empty pick.
        QTest::newRow("no disk in use yet") << ""
                                            << ""
                                            << "";
    }
    void opensOnTheDiskInUse()
    {
        QFETCH(QString, inUse);
        QFETCH(QString, highlighted);
        QFETCH(QString, picked);
        DialogFixture f;
        for (QString* text : {&inUse, &highlighted, &picked})
            text->replace(QStringLiteral("%1"), f.folder.path());
        f.open(inUse);

        QCOMPARE(f.highlighted(), highlighted);
        QCOMPARE(f.list()->item(f.otherFolderRow())->text(), QStringLiteral("Other folder..."));
        f.done()->click();
        // Accepted only when Done had a row to take.
        QCOMPARE(f.dialog->result(),
                 picked.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted));
        QCOMPARE(f.dialog->NewDrive, picked);
    }

    void leavingWithoutAPickIsNoNewLocation_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
    }
    void leavingWithoutAPickIsNoNewLocation()
    {
        QFETCH(QString, how);
        DialogFixture f(QStringLiteral("disks/pretest"));
        // Moving the highlight has no effect when the dialog is left without Done.
        f.list()->setCurrentRow(f.row(QStringLiteral("Sample posttest")));
        if (how == QLatin1String("esc"))
            QTest::keyClick(f.list(), Qt::Key_Escape);
        else
            f.dialog->close();
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
        QVERIFY(f.dialog->NewDrive.isEmpty());
    }

    void doneTakesTheHighlightedRow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Done") << "done";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("double-click") << "double";
    }
    void doneTakesTheHighlightedRow()
    {
        QFETCH(QString, how);
        DialogFixture f(QStringLiteral("disks/pretest"));
        // From pretest, Up reaches posttest, the row above it.
        QTest::keyClick(f.list(), Qt::Key_Up);
        QCOMPARE(f.highlighted(), QStringLiteral("Sample posttest disk (disks/posttest)"));
        if (how == QLatin1String("done"))
            f.done()->click();
        else if (how == QLatin1String("enter"))
            QTest::keyClick(f.list(), Qt::Key_Return);
        else
            emit f.list()->itemDoubleClicked(f.list()->currentItem());
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(f.dialog->NewDrive, QStringLiteral("disks/posttest"));
        // Taking a sample row never opens the folder dialog.
        QCOMPARE(f.folderDialogs, 0);
    }

    void otherFolderOpensOnlyWhenTakenAndEveryTime()
    {
        DialogFixture f(QStringLiteral("disks/pretest"));
        const QString picked = f.folder.file(QStringLiteral("stick"));
        // Arriving on the row by arrow keys opens nothing.
        while (f.list()->currentRow() != f.otherFolderRow())
            QTest::keyClick(f.list(), Qt::Key_Down);
        QCOMPARE(f.folderDialogs, 0);

        // Enter opens it; a cancel leaves the dialog up, and it opens again.
        QTest::keyClick(f.list(), Qt::Key_Return);
        QCOMPARE(f.folderDialogs, 1);
        QVERIFY(f.dialog->isVisible());
        f.done()->click();
        QCOMPARE(f.folderDialogs, 2);
        QVERIFY(f.dialog->isVisible());
        QVERIFY(f.dialog->NewDrive.isEmpty());

        f.folderAnswers << picked;
        // With an answer queued, the picked folder is accepted and becomes the highlighted row,
        // named by its path.
        emit f.list()->itemDoubleClicked(f.list()->item(f.otherFolderRow()));
        QCOMPARE(f.folderDialogs, 3);
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(f.dialog->NewDrive, picked);
        QCOMPARE(f.highlighted(), picked);
        VERIFY_PROMPTS(f.prompter);
    }

    // Several disks at once: ticks, a folder added ticked, and Done taking
    // them all in list order; with no tick, the highlighted row; with
    // neither, nothing.
    void severalDisksAreTickedAndTakenTogether()
    {
        // Opened with no disk in use.
        DialogFixture f{QString()};
        f.dialog->chooseSeveral(QStringLiteral("Tick each disk."));
        const QString stick = f.folder.file(QStringLiteral("stick"));
        f.list()->item(f.row(QStringLiteral("Sample pretest")))->setCheckState(Qt::Checked);
        // In this mode a double-click ticks posttest rather than ending the choice.
        emit f.list()->itemDoubleClicked(f.list()->item(f.row(QStringLiteral("Sample posttest"))));
        QVERIFY(f.dialog->isVisible()); // a double-click ticks, it does not end the choice

        f.folderAnswers << stick;
        // Done on "Other folder..." with a queued answer adds that folder as a ticked row.
        f.list()->setCurrentRow(f.otherFolderRow());
        f.done()->click();
        QCOMPARE(f.folderDialogs, 1);
        QVERIFY(f.dialog->isVisible()); // the folder is added, the choice goes on
        QCOMPARE(f.list()->item(f.row(stick))->checkState(), Qt::Checked);

        f.done()->click();
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        // In list order: posttest, pretest, then the added folder.
        QCOMPARE(f.dialog->NewDrives, QStringList({"disks/posttest", "disks/pretest", stick}));
        QVERIFY(f.dialog->NewDrive.isEmpty());

        // With nothing ticked, the highlighted row is taken.
        DialogFixture one{QString()};
        one.dialog->chooseSeveral(QStringLiteral("Tick each disk."));
        one.list()->setCurrentRow(one.row(QStringLiteral("Sample pretest")));
        one.done()->click();
        QCOMPARE(one.dialog->NewDrives, QStringList{"disks/pretest"});

        // The last choice offered again: listed disks ticked, a folder not
        // listed added ticked.
        DialogFixture again{QString()};
        // Passing the last result ticks the listed disks again and adds the folder that is not
        // listed, so Done returns the same list.
        again.dialog->chooseSeveral(QStringLiteral("Tick each disk."), f.dialog->NewDrives);
        again.done()->click();
        QCOMPARE(again.dialog->NewDrives, f.dialog->NewDrives);

        DialogFixture none{QString()};
        none.dialog->chooseSeveral(QStringLiteral("Tick each disk."));
        // No tick and no highlight: Done rejects and returns nothing.
        none.list()->clearSelection();
        none.done()->click();
        QCOMPARE(none.dialog->result(), int(QDialog::Rejected));
        QVERIFY(none.dialog->NewDrives.isEmpty());
        VERIFY_PROMPTS(f.prompter);
    }

    void offersUserVolumesNotSystemMounts_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<bool>("offered");
        // Mounts under /media, /run/media and /mnt are offered whether or not they are removable.
        QTest::newRow("stick under /media") << "/media/ann/STICK" << false << true;
        QTest::newRow("stick under /run/media") << "/run/media/ann/STICK" << false << true;
        QTest::newRow("share under /mnt") << "/mnt/clients" << false << true;
        // A removable volume is offered anywhere except at system places.
        QTest::newRow("removable mounted elsewhere") << "/srv/card" << true << true;
        // /, /boot, /run/user and /proc are never offered, even when removable.
        QTest::newRow("system root") << "/" << false << false;
        QTest::newRow("system root on a removable disk") << "/" << true << false;
        QTest::newRow("boot") << "/boot" << true << false;
        QTest::newRow("run") << "/run/user/1000" << true << false;
        // A fixed disk outside those user places is not offered.
        QTest::newRow("fixed disk elsewhere") << "/home" << false << false;
        QTest::newRow("proc") << "/proc" << false << false;
    }
    void offersUserVolumesNotSystemMounts()
    {
        QFETCH(QString, root);
        QFETCH(bool, removable);
        QFETCH(bool, offered);
        QCOMPARE(IsOfferedVolume(root, removable), offered);
    }
};

QTEST_MAIN(TestFrmDriveSelect)
#include "test_frmdriveselect.moc"
