#pragma once

#include "FileErrors.h"

#include <QByteArray>
#include <QString>

// Creates or replaces the file at path with bytes in one step, synced to
// the medium: the bytes go into a new file beside it, renamed over it only
// once all of them are there. A refusal (a full disk, a read-only one)
// leaves the old file, or none, exactly as it was, and names the system's
// reason. Qt's QSaveFile is not used for this: on a full disk it can report
// success and leave an empty file. Every caller writes client data or the
// secret code's hash: a new file gets FileModes::Private, an existing one
// keeps its mode.
struct ReplaceOptions
{
    // The old file's bytes are overwritten with zeros once the new file has
    // taken its place, as RemoveOverwritten does: a rename alone leaves them
    // in the disk's free space.
    bool overwriteOld = false;
    // The new file gets the old one's mode FileModes::Tightened.
    bool tighten = false;
};
Status ReplaceFileWhole(const QString& path, const QByteArray& bytes, ReplaceOptions options = {});

// Removes the file at path after writing zeros over its bytes and syncing
// them, so that what it held is not left readable in the disk's free space.
// Best effort: flash media and journalling file systems may keep older
// copies of the blocks. A missing file is no error; a file that cannot be
// overwritten is still removed, and only a failed removal is an error.
Status RemoveOverwritten(const QString& path);
