/*
 * Switches the program to the data disk of the other kind after the user exchanges the disk.
 * SwitchDataDisk runs one pass of switchOnce, which rereads the type file until the disk is no
 * longer the kind being left, or the user picks another drive or cancels, and then loads the
 * clients of the disk in place. The pass reports what must follow through a Next value and returns
 * its failure as a Status. SwitchDataDisk classifies that Status: medium, path and access errors
 * lead to the drive selection, and any other error ends the program. selectDrive wraps DriveSelect
 * so the wait pointer is off while the user answers questions.
 */
#include "DiskSwitch.h"

#include "DriveSelect.h"
#include "clients/ClientFiles.h"
#include "clients/ClientStore.h"
#include "core/DataLocation.h"
#include "core/Prompter.h"
#include "core/RunState.h"

namespace {

using Answer = Prompter::Answer;

// Load: the disk's clients were loaded. DriveSelected: the user already went through the drive
// selection inside the pass. SelectDrive: the drive selection is still to run. EndProgram: the
// drive selection gave up.
enum class Next { Load, DriveSelected, SelectDrive, EndProgram };

// The drive selection with the normal pointer, the wait pointer back after.
DriveSelectOutcome selectDrive(RunState& state, DriveChooser& chooser, const WaitPointer& pointer)
{
    // The wait pointer may be empty, since the header defaults it to {}, so it is tested before
    // each call.
    if (pointer)
        pointer(false);
    // Passing startup as false means the location always comes from the chooser, not from the
    // saved ini.
    const DriveSelectOutcome outcome = DriveSelect(state, false, chooser);
    if (pointer)
        pointer(true);
    return outcome;
}

Status readType(RunState& state)
{
    // The path is rebuilt from DataFolder on every read, because the disk in the drive may have
    // been exchanged between reads.
    state.TypeFile = DataLocation::FilePath(state.DataFolder, DiskFiles::TypeFile);
    return ClientFiles::ReadFirstLine(state.TypeFile, &state.DiskType);
}

// One pass of the switch; a failure comes back as the error it met.
Status switchOnce(RunState& state, bool toPosttest, DriveChooser& chooser,
                  const WaitPointer& pointer, Next* next)
{
    Prompter& prompter = *state.services.prompter;
    *next = Next::Load;
    if (Status status = readType(state); !status)
        return status;
    for (;;) {
        if (Status status = readType(state); !status)
            return status;
        const QString kind = state.DiskType.trimmed();
        // sameKind is true while the disk is still the kind being left. Switching to posttest with
        // a type file reading "pretest" keeps asking, and one reading "posttest" ends the loop.
        const bool sameKind =
            toPosttest ? kind == QLatin1String("pretest") : kind == QLatin1String("posttest");
        if (!sameKind)
            break;
        // Yes leads to another drive, No loops and rereads the type file after the user swaps
        // disks, and Cancel keeps whatever disk is in place.
        const Answer answer = prompter.ask(
            QStringLiteral("A %1 data disk is in the selected drive.").arg(kind) +
                QStringLiteral(" Would you like to select a different drive?\r\r"
                               "  - Press 'Yes' to select another drive.\r"
                               "  - Replace current disk with correct disk and press 'No' to "
                               "try again. "),
            QStringLiteral("Data Disk"), Prompter::Buttons::YesNoCancel);
        // The drive selection does its own validating and loading, so this pass loads nothing
        // more.
        if (answer == Answer::Yes) {
            *next = selectDrive(state, chooser, pointer) == DriveSelectOutcome::EndProgram
                        ? Next::EndProgram
                        : Next::DriveSelected;
            return Status::success();
        }
        if (answer == Answer::Cancel) {
            // The type file is reread so DiskType describes the disk now in the drive. That may
            // still be the old kind, which is then reloaded.
            if (Status status = readType(state); !status)
                return status;
            break;
        }
    }
    const QString clientFile = ClientFileFor(state, state.DiskType);
    if (clientFile.isNull()) {
        // The disk put in is no data disk: nothing of it is loaded, and the
        // clients in memory are not taken to belong to it.
        prompter.ask(QStringLiteral("This is not a Corvane data disk."),
                     QStringLiteral("Data Disk Error"), Prompter::Buttons::Ok,
                     Prompter::Icon::Critical);
        *next = Next::SelectDrive;
        return Status::success();
    }
    state.ClientFile = clientFile;
    state.PairFile = DataLocation::FilePath(state.DataFolder, DiskFiles::PairFile);
    state.EntryConfirmed = true;
    QString notice;
    // Only a client file missing from an existing folder is handled here. Every other load error
    // goes back to SwitchDataDisk to be classified.
    if (Status status = LoadClients(state, &notice); !status) {
        if (!ClientFileMissing(state, status))
            return status;
        prompter.ask(MissingClientFileText(state), QStringLiteral("Data Disk Error"),
                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
        *next = Next::SelectDrive;
        return Status::success();
    }
    // LoadClients can hand back a notice even when it succeeds, and the notice is shown as a
    // warning.
    if (!notice.isEmpty())
        prompter.ask(notice, QStringLiteral("Data Disk"), Prompter::Buttons::Ok,
                     Prompter::Icon::Exclamation);
    return Status::success();
}

} // namespace

DiskSwitchOutcome SwitchDataDisk(RunState& state, bool toPosttest, DriveChooser& chooser,
                                 const WaitPointer& waitPointer)
{
    Next next = Next::Load;
    const Status status =
        DataLocation::MediumStatus(switchOnce(state, toPosttest, chooser, waitPointer, &next),
                                   state.DataFolder, state.DataVolume);
    // The drive selection's decision to end wins. In that case the pass itself returned success.
    if (next == Next::EndProgram)
        return DiskSwitchOutcome::EndProgram;
    bool selectAgain = next == Next::SelectDrive;
    if (!status) {
        // These are the medium gone, missing path and access errors named in the header. They are
        // treated like a refused disk.
        switch (status.number) {
        case ErrorNumber::DiskNotReady:
        case ErrorNumber::PathNotFound:
        case ErrorNumber::PathFileAccess:
            selectAgain = true;
            break;
        default:
            // The pointer is turned off first, so the error box is shown with the normal pointer.
            if (waitPointer)
                waitPointer(false);
            state.services.prompter->ask(QStringLiteral("Unexpected Error:\r%1: %2")
                                             .arg(status.number)
                                             .arg(status.description));
            state.ClientDB.close();
            return DiskSwitchOutcome::EndProgram;
        }
    }
    // selectAgain is true for a disk that is not a data disk, a missing client file, or a medium
    // error. Every drive selection outcome other than EndProgram, including Reverted and Left,
    // ends as Done.
    if (selectAgain && selectDrive(state, chooser, waitPointer) == DriveSelectOutcome::EndProgram)
        return DiskSwitchOutcome::EndProgram;
    return DiskSwitchOutcome::Done;
}
