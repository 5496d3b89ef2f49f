#pragma once

#include <QString>

// The error numbers the screens catch by number. One table maps a system
// error to its number and description; every module reports through it.
namespace ErrorNumber {
constexpr int InvalidArgument = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int DeviceIO = 57;
constexpr int DiskFull = 61;
constexpr int InputPastEndOfFile = 62;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int DiskNotReady = 71;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int InvalidFileFormat = 321;
// A new pretest client's ID number is already in the pretest database.
constexpr int DbIdTaken = 3022;
constexpr int DbCouldNotFindFile = 3024;
constexpr int DbNotAValidPath = 3044;
constexpr int DbInUse = 3045;
constexpr int DbDamaged = 3049;
constexpr int DbCannotOpen = 3051;
} // namespace ErrorNumber

// Outcome of an operation that can fail. A default-constructed Status is
// success; a failure carries the error number, its fixed description and,
// optionally, a detail (usually the file concerned) for the message.
struct Status
{
    int number = 0;
    QString description;
    QString detail;
    // When set, what happened and what to do, in words a user can act on
    // (a database server that refused or could not be reached, named by its
    // host, port and database). Such a status says it all itself: a screen
    // shows its message() rather than a message of its own for the number,
    // which is meant for a disk or a file.
    QString explanation;

    bool ok() const { return number == 0; }
    explicit operator bool() const { return ok(); }

    static Status success() { return {}; }
    // The error with the standard description of its number.
    static Status error(int number, const QString& detail = {});
    // The errno of a failed system call on path, mapped by the table. A
    // missing file in a missing folder is 76, in an existing folder 53.
    static Status fromErrno(int err, const QString& path);
    // A failed SQLite call on the database file path, by its result code
    // (primary or extended): a full disk is 61, an I/O error 57, a locked or
    // busy file "in use" (3045), a corrupt one "damaged" (3049), a refused
    // write 70; anything else 3051.
    static Status fromSqlite(int resultCode, const QString& path);
    // A failed PostgreSQL call on the server named server, by its SQLSTATE
    // (empty when the connection itself failed): a lock or serialization
    // conflict is "in use" (3045), a full disk 61, a refused login or right
    // 70, data corruption 3049; anything else, a lost connection included,
    // 3051.
    static Status fromPostgres(const QString& sqlState, const QString& server);

    bool explained() const { return !explanation.isEmpty(); }

    // "Error " + number + ":" + description, as every generic message shows
    // it; an explained status gives its explanation with the number after it.
    QString message() const;
};

// The fixed description of an error number ("File not found" for 53).
QString ErrorDescription(int number);
