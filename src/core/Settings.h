#pragma once

#include "ProfileFile.h"

// The settings file "\cvntest.ini" with the reading rules of the design:
// path values at most 49 characters with leading blanks removed; Boolean
// values true when their first three characters are "Tru".
class Settings
{
public:
    explicit Settings(const QString& programFolder);

    const QString& path() const { return m_file.path(); }
    ProfileFile& file() { return m_file; }

    QString GetINIFilePath() const; // [Path] FilePath, default "a:"
    QString GetININetPath() const;  // [Path] NetPath, default "c:"
    QString GetINISndPath() const;  // [Path] SndPath, default "c:"
    Status WriteINIFilePath(const QString& location);

    bool ReadNumLock() const;
    bool ReadPrintDOS() const;
    Status WriteNumLock(bool value);
    Status WritePrintDOS(bool value);

    // [Settings] SecretCode, default "K": the code that opens the staff
    // functions, kept out of the program so a site can change it. The value
    // as stored: a plain code or its hash (see supervisor/SecretCode).
    QString SecretCode() const;
    // Whether the file keeps a code of its own (not the default).
    bool HasSecretCode() const;
    Status WriteSecretCode(const QString& value);

    Status WriteSystemDB(const QString& workgroupPath);

private:
    QString readPath(const QString& key, const QString& defaultValue) const;
    bool readBool(const QString& key) const;

    ProfileFile m_file;
};
