#pragma once

#include "FileErrors.h"

#include <QString>

// An INI settings file with the semantics of the Windows private-profile
// calls: a missing file, section or key gives the default; section and key
// names match without regard to case; a write changes only the one line it
// concerns (adding the section or key when absent) and keeps every other
// line, comment and section byte for byte. Values are returned with leading
// blanks removed; a value in matching quotes loses them, as the Windows calls do.
class ProfileFile
{
public:
    explicit ProfileFile(QString path = {});

    const QString& path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    // The value of [section] key, or defaultValue. The first of duplicate
    // sections or keys wins. bufferSize mimics the caller's buffer: at most
    // bufferSize - 1 characters are returned.
    QString readString(const QString& section, const QString& key, const QString& defaultValue,
                       int bufferSize = 256) const;

    // Writes [section] key=value. The new file replaces the old in one step,
    // so a failed write leaves the file as it was and reports why.
    Status writeString(const QString& section, const QString& key, const QString& value);

    // No settings file is anywhere near this long. A longer file is not
    // read (every key has its default) and never written: it is something
    // else, or damaged, and reading it at every look-up would stall the
    // program for minutes.
    static constexpr qint64 MaxSize = 1024 * 1024;
    bool tooLarge() const;

private:
    QString m_path;
};
