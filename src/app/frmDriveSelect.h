#pragma once

#include "DriveSelect.h"

#include <QDialog>

#include <functional>

class ModalRunner;
class Prompter;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The drive dialog: the sample data disks, the mounted volumes and any
// folder picked with a folder dialog. NewDrive holds the location last
// picked in the list, as a plain folder prefix.
class frmDriveSelect : public QDialog
{
    Q_OBJECT

public:
    // Picks a folder; returns an empty string when the user cancels.
    using FolderChooser = std::function<QString(QWidget* parent)>;

    frmDriveSelect(const QString& programFolder, Prompter& prompter, QWidget* parent = nullptr);

    QString NewDrive;

    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

private:
    void addLocation(const QString& label, const QString& location);
    void itemChosen(QListWidgetItem* item);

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
    QString chooseDrive() override;

private:
    QString m_programFolder;
    Prompter& m_prompter;
    ModalRunner& m_runner;
    QWidget* m_parent;
};
