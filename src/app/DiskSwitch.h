#pragma once

struct RunState;
class DriveChooser;

enum class DiskSwitchOutcome {
    Done,       // the clients of the disk now in use are loaded
    EndProgram, // an unexpected error was shown; the database is closed
};

// Switches to the data disk of the other kind after the user exchanged the
// disk in the drive. toPosttest tells which way the switch button points
// ("Switch to Posttest"). While the same kind of disk is still in place the
// user is asked to pick another drive, try again, or keep the disk in use.
DiskSwitchOutcome SwitchDataDisk(RunState& state, bool toPosttest, DriveChooser& chooser);
