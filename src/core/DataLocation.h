#pragma once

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

} // namespace DataLocation
