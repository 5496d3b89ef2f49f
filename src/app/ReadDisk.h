#pragma once

#include <QString>

class DriveChooser;
struct RunState;

enum class DiskCheck {
    Confirmed,  // the disk in use is of the requested kind; ClientFile names its client file
    Cancelled,  // the user gave up, or an error was reported
    EndProgram, // no data disk can be had: the program must end
};

// Checks that the data disk in use is of the requested kind ("pretest" or
// "posttest"), reading its type file afresh each time. While it is not, the
// user is asked to exchange the disk: OK opens the drive dialog to pick the
// right one and checks again, Cancel gives up. A
// disk that is not ready or a folder that is gone opens the drive dialog
// and checks again. Sets EntryConfirmed; every question goes through the
// state's prompter.
DiskCheck ReadDisk(RunState& state, const QString& requested, DriveChooser& chooser);
