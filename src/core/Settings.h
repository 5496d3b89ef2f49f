#pragma once

#include "ProfileFile.h"

#include <QDateTime>

// The longest secret code the Secret Code prompt lets the user type.
constexpr int SecretCodeMaxLength = 8;
// How a stored secret code that is a hash of the code begins.
inline constexpr char SecretCodeHashPrefix[] = "$argon2id$";

// The settings file "\cvntest.ini" with the reading rules of the design:
// path values whole (whatever their length) with leading blanks removed;
// Boolean values true when their first three characters are "Tru". The file is
// looked up in the program folder without regard to letter case on every
// read and write, and written under the spelling it already has.
struct ClientServer;

class Settings
{
public:
    explicit Settings(const QString& programFolder);

    const QString& path() const { return profile().path(); }
    ProfileFile& file() { return profile(); }

    QString GetINIFilePath() const; // [Path] FilePath, default "a:"
    QString GetININetPath() const;  // [Path] NetPath, default "c:"
    bool HasNetPath() const;        // whether the file names a NetPath
    QString GetINISndPath() const;  // [Path] SndPath, default "c:"
    Status WriteINIFilePath(const QString& location);

    bool ReadNumLock() const;
    bool ReadPrintDOS() const;
    Status WriteNumLock(bool value);
    Status WritePrintDOS(bool value);

    // [Settings] PrintChart: whether reports carry the profile chart page,
    // as a supervisor last chose on the Reports tab. Off unless the file
    // says "True".
    bool ReadPrintChart() const;
    Status WritePrintChart(bool value);

    // [Settings] LockSeconds: how long Supervisor Options stays unlocked
    // without input before it asks for the code again; 300 (5 minutes)
    // unless the file gives a whole number of seconds from 1 up.
    int ReadLockSeconds() const;

    // [Settings] SecretCode, default "K": the code that opens the staff
    // functions, kept out of the program so a site can change it. The value
    // as stored: a hash of the code (it starts with SecretCodeHashPrefix) or
    // a plain code. A plain code that cannot be typed into the prompt (longer
    // than SecretCodeMaxLength) would keep a locked screen locked for good:
    // the default applies, and *refused (when given) holds the value refused.
    QString SecretCode(QString* refused = nullptr) const;
    // Whether the file keeps a code of its own (not the default).
    bool HasSecretCode() const;
    Status WriteSecretCode(const QString& value);

    // [Settings] CodeTries: the wrong secret codes entered in a row, and
    // when the last of them was. Kept here so that neither closing the
    // prompt nor restarting the program starts the count afresh. When the
    // file cannot be written the count is still kept for the run.
    struct CodeTries
    {
        int wrong = 0;
        QDateTime lastWrong; // UTC
    };
    CodeTries ReadCodeTries() const;
    Status WriteCodeTries(const CodeTries& tries);

    Status WriteSystemDB(const QString& workgroupPath);

    // [Database] Server, Port (default 5432), Name (default "corvane"),
    // User (default: the login's own name), SSLMode (default: the client
    // library's): the PostgreSQL database a site's workstations share.
    // False, *server untouched, when Server is empty: the client database is
    // then the file in NetPath. No password is ever read from here.
    bool ReadDatabaseServer(ClientServer* server) const;

private:
    QString readPath(const QString& key, const QString& defaultValue) const;
    bool readBool(const QString& key) const;
    ProfileFile& profile() const;

    QString m_programFolder;
    mutable ProfileFile m_file;
    CodeTries m_triesKept;
};
