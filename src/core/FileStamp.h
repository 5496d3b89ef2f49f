#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QString>

// What tells that a file may have changed without reading it: its path, its
// size and its modification time. Files read again and again (the report
// texts, for every report) are parsed anew only when their stamp changes.
struct FileStamp
{
    QString path;
    qint64 size = -1; // -1: no such file, or not read yet
    QDateTime modified;

    static FileStamp of(const QString& path)
    {
        const QFileInfo info(path);
        if (path.isEmpty() || !info.isFile())
            return {path, -1, {}};
        return {path, info.size(), info.lastModified()};
    }

    bool exists() const { return size >= 0; }
    bool operator==(const FileStamp& other) const
    {
        return path == other.path && size == other.size && modified == other.modified;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
