#pragma once

#include "FileErrors.h"

#include <QString>

// How the design's locations map onto folders here. A location is what the
// settings file or the drive dialog holds ("a:", "c:\data", "/media/usb",
// "disks/pretest"); file names are the design's ("\TID").
namespace DataLocation {

// The folder a location stands for, or a null string when it names none (a
// drive letter other than C:). Backslashes read as "/"; "C:" at the start is
// the program folder; a relative location is taken from the program folder.
QString ResolveFolder(const QString& location, const QString& programFolder);

// The path of name ("\TID") in folder. An existing entry whose name differs
// only in letter case is found (disks move between systems); otherwise the
// design's spelling is used. A null folder gives a null path.
QString FilePath(const QString& folder, const QString& name);

// The spelling under which path exists: path itself when it exists; otherwise the entry of its
// folder whose name differs only in letter case; otherwise path unchanged (a file to be created
// keeps the spelling given). Looked up afresh on every call, since a disk can be exchanged under
// the same folder.
QString ExistingPath(const QString& path);

// A location as messages show it "in capital letters": a drive letter in
// capitals, a folder path as it is spelled (upper-casing it would name
// another folder here). "q:\data" shows as "Q:\data".
QString DisplayName(const QString& location);

// The root of the mounted volume that holds folder; empty when folder does
// not exist.
QString VolumeRoot(const QString& folder);

// A device I/O error (57) on a data disk whose folder no longer exists, or
// no longer lies on the volume it was accepted on (volumeRoot), is the
// removable medium gone: 71, "Disk not ready". Any other status is
// returned as it is.
Status MediumStatus(const Status& status, const QString& folder, const QString& volumeRoot);

} // namespace DataLocation
