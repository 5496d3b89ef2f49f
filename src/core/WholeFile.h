#pragma once

#include "FileErrors.h"

#include <QByteArray>
#include <QString>

// Creates or replaces the file at path with bytes in one step, synced to
// the medium: the bytes go into a new file beside it, renamed over it only
// once all of them are there. A refusal (a full disk, a read-only one)
// leaves the old file, or none, exactly as it was, and names the system's
// reason. Qt's QSaveFile is not used for this: on a full disk it can report
// success and leave an empty file.
Status ReplaceFileWhole(const QString& path, const QByteArray& bytes);
