#pragma once

#include "DriveSelect.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class ModalRunner;
class Prompter;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Whether the drive list offers a mounted volume: removable ones and those
// the user mounts (under /media, /run/media, /mnt), never the system's own
// mounts ("/", /boot, /proc...).
bool IsOfferedVolume(const QString& rootPath, bool removable);

// The drive dialog: the sample data disks, the removable and user-mounted
// volumes, the disk in use and any folder picked with a folder dialog.
// It opens with the disk in use highlighted. "Done" (or Enter, or a
// double-click) takes the highlighted row: NewDrive then holds its location
// as a plain folder prefix and the dialog is accepted; on "Other folder..."
// the folder dialog opens instead, and a folder picked there is taken.
// Esc, the close box and "Done" with no row highlighted reject the dialog
// and leave NewDrive empty.
class frmDriveSelect : public QDialog
{
    Q_OBJECT

public:
    // Picks a folder; returns an empty string when the user cancels.
    using FolderChooser = std::function<QString(QWidget* parent)>;

    // inUse is the location of the disk in use, empty when there is none.
    frmDriveSelect(const QString& programFolder, const QString& inUse, Prompter& prompter,
                   QWidget* parent = nullptr);

    QString NewDrive;
    // In the mode for several disks: the locations ticked, in list order.
    QStringList NewDrives;

    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // Turns the dialog into a choice of several disks at once: each row has
    // a tick box, "Other folder..." adds the folder picked there as a ticked
    // row and leaves the dialog open, and "Done" takes every ticked row into
    // NewDrives (the highlighted row alone when none is ticked). Done with
    // neither rejects the dialog.
    // Ticks are offered on every disk, those of ticked (locations as
    // NewDrives gives them, folders not listed added) already set.
    void chooseSeveral(const QString& instructions, const QStringList& ticked = {});

private:
    QListWidgetItem* addLocation(const QString& label, const QString& location);
    QListWidgetItem* findLocation(const QString& location) const;
    void takeHighlighted();
    void takeTicked();
    void addOtherFolder();

    QString m_programFolder;
    bool m_several = false;
    Prompter& m_prompter;
    FolderChooser m_chooseFolder;
    QListWidget* drDrive = nullptr;
    QPushButton* cmdhelp = nullptr;
    QPushButton* cmdDone = nullptr;
};

// The production DriveChooser: shows frmDriveSelect through a runner.
class DialogDriveChooser : public DriveChooser
{
public:
    DialogDriveChooser(const QString& programFolder, Prompter& prompter, ModalRunner& runner,
                       QWidget* parent = nullptr);
    void setParent(QWidget* parent) { m_parent = parent; }
    QString chooseDrive(const QString& inUse) override;
    // The dialog in its mode for several disks: the locations ticked, none
    // when the user gave up.
    QStringList chooseDisks(const QString& instructions, QWidget* parent,
                            const QStringList& ticked = {}) override;
    // Offers the pretests the disk holds without a row (OfferMissingPretests).
    void diskLoaded(RunState& state) override;

private:
    QString m_programFolder;
    Prompter& m_prompter;
    ModalRunner& m_runner;
    QWidget* m_parent;
};
