#pragma once

#include <QString>

// What tells that a file may have changed without reading it: its path, its
// size and its modification time. Files read again and again (the report
// texts, for every report) are parsed anew only when their stamp changes.
struct FileStamp
{
    QString path;
    qint64 size = -1;    // -1: no such file (or not a plain file)
    qint64 modified = 0; // nanoseconds since the epoch

    // The stamp of the file at path, from one look at the file system.
    static FileStamp of(const QString& path);
    // The stamp of the file name ("\\CVNB.TXT") in folder, its name matched
    // without regard to case as DataLocation::FilePath matches it; path is
    // then the file's own spelling. The usual case, a name spelled as
    // asked, costs one look at the file system.
    static FileStamp inFolder(const QString& folder, const QString& name);

    bool exists() const { return size >= 0; }
    bool operator==(const FileStamp& other) const
    {
        return path == other.path && size == other.size && modified == other.modified;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
