#pragma once

#include "core/FileErrors.h"

#include <QString>
#include <QStringList>

class QWidget;
struct RunState;

// Shows the drive dialog modally, opened on inUse (the location of the
// disk in use, empty when there is none), and returns the location picked
// (its NewDrive). An empty string is "no new location": Esc, the close box,
// or Done with nothing picked.
class DriveChooser
{
public:
    virtual ~DriveChooser() = default;
    virtual QString chooseDrive(const QString& inUse) = 0;
    // A data disk has just been loaded with the pretest database open: the
    // screen side settles what a crash left between the two.
    virtual void diskLoaded(RunState&) {}
    // The drive dialog for several disks at once, with instructions on top,
    // over parent (the screen that asks), the locations of ticked already
    // ticked: the locations chosen, none when the user gave up.
    virtual QStringList chooseDisks(const QString& /*instructions*/, QWidget* /*parent*/,
                                    const QStringList& /*ticked*/ = {})
    {
        return {};
    }
};

enum class DriveSelectOutcome {
    Accepted,    // a location validated, was saved and its clients loaded
    KeptUnsaved, // write protection answered Cancel: the new location is current, not saved
    Reverted,    // the user gave up and the previous disk was reloaded
    Left,        // an unexpected error was shown; the state is as the error left it
    EndProgram,  // no data disk can be had: the program must end
};

// Chooses and checks the data disk: at start-up from the saved location
// first, otherwise (and after each failure) from the drive dialog. No new
// location from the dialog counts as an unsuccessful selection. Every
// question and message goes through state.services.prompter. A disk
// accepted while the pretest database is open is handed to the chooser's
// diskLoaded.
DriveSelectOutcome DriveSelect(RunState& state, bool startup, DriveChooser& chooser);

// Checks one location and makes it current: sets DataPath, TypeFile,
// PairFile, DiskType and ClientFile, loads the clients and proves the disk
// writable. *valid is false when the type file names neither kind of disk
// (after telling the user). A failure is returned as the error it met.
Status ValidateDataDisk(RunState& state, const QString& location, bool* valid);

// The file names of a data disk.
namespace DiskFiles {
inline const QString TypeFile = QStringLiteral("\\TID");
inline const QString PretestFile = QStringLiteral("\\CVNPRE.DAT");
inline const QString PosttestFile = QStringLiteral("\\CVNPOST.DAT");
inline const QString PairFile = QStringLiteral("\\CVN.DAT");
inline const QString WriteTestFile = QStringLiteral("\\checkWriteTest");
} // namespace DiskFiles

// The client file for a disk kind ("pretest" or "posttest", trimmed), or a
// null string for any other text.
QString ClientFileFor(const RunState& state, const QString& diskType);

// Whether status, met loading state.ClientFile, is that file missing from
// a folder whose type file names its kind. Such a folder is treated as no
// data disk, with MissingClientFileText said first.
bool ClientFileMissing(const RunState& state, const Status& status);
QString MissingClientFileText(const RunState& state);
