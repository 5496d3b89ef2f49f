#pragma once

#include <functional>

struct RunState;
class DriveChooser;

enum class DiskSwitchOutcome {
    Done,       // the clients of the disk now in use are loaded
    EndProgram, // an unexpected error was shown; the database is closed
};

// Turns the wait pointer on (true) or off (false); the switch runs under it
// and turns it off before the drive selection, whose questions need the
// normal pointer.
using WaitPointer = std::function<void(bool wait)>;

// Switches to the data disk of the other kind after the user exchanged the
// disk in the drive. toPosttest tells which way the switch button points
// ("Switch to Posttest"). While the same kind of disk is still in place the
// user is asked to pick another drive, try again, or keep the disk in use.
// The disk's file names are looked up afresh, and a type file that names
// neither kind is refused as validation refuses it, then the drive
// selection follows. A medium gone (71), a missing path (76) or an access
// error (75) also lead to the drive selection.
DiskSwitchOutcome SwitchDataDisk(RunState& state, bool toPosttest, DriveChooser& chooser,
                                 const WaitPointer& waitPointer = {});
