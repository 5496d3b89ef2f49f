#pragma once

// Folder supervisor: the secret code and its prompt, the general input
// box, the about and splash screen and the supervisor options. Uses core
// and the other subsystems (screens also use app's conventions).

#include "core/FileErrors.h"

#include <QDateTime>
#include <QString>

class Settings;

// Whether an entry is the secret code: compared after upper-casing the
// entry, so "k" opens a code of "K"; nothing else is forgiven.
bool IsSecretCode(const QString& entry, const QString& code);

// A salted, slow hash of the upper-cased code (libsodium's Argon2id at its
// interactive limits), as one printable string that carries its own salt
// and cost. Empty when the library cannot hash (out of memory).
QString HashSecretCode(const QString& code);
// Whether a stored [Settings] "SecretCode" value is such a hash rather
// than a plain code.
bool IsSecretCodeHash(const QString& stored);

// What [Settings] "SecretCode" of the settings file holds, as the prompt
// uses it.
enum class StoredSecretCode {
    None,    // nothing: the default "K" applies
    Plain,   // a code of 1 to SecretCodeMaxLength characters
    Hash,    // a hash the library can check
    TooLong, // a plain code that could never be typed: the default applies
    Damaged, // begins as a hash but the library cannot read it, or it asks for a
             // cost above the library's moderate limits: the default applies
};
StoredSecretCode CheckStoredSecretCode(const Settings& settings);

// Whether entry opens the code kept in the settings file. A plain code
// found there (written by hand or by an older version) is replaced by its
// hash once it has been entered rightly; if that write fails the entry
// still opens and *error says why. Where the default "K" applies (no code,
// or one refused as TooLong or Damaged) it is never written: the setting
// stays as the site left it.
bool AcceptSecretCode(Settings& settings, const QString& entry, Status* error = nullptr);

// Whether to tell the supervisor who has just entered the code that it is
// the published default "K": true the first time only. [Settings]
// DefaultCodeNoticed in the settings file records that it was said; a file
// that cannot be written has it said again next time.
bool DefaultSecretCodeNoticeDue(Settings& settings);

// The fewest characters a new code may have: the default "K" is published,
// and a code of one or two letters is found by trying.
constexpr int SecretCodeMinLength = 4;

// Keeps a new code (SecretCodeMinLength to SecretCodeMaxLength characters)
// as its hash; the old code stops opening at once. Fails when the code is
// too short or too long, or the settings file cannot be written (the old
// code then stays). A code of fewer characters written by hand into the
// settings file still opens: it was the site's choice.
Status ChangeSecretCode(Settings& settings, const QString& newCode);

// Guessing: the first SecretCodeFreeTries wrong codes in a row cost
// nothing; each one after them makes the next try wait, 1 second after the
// first, doubling, at most SecretCodeLongestWait seconds. The count lives in
// the settings file (Settings::CodeTries), so it holds across prompts and
// restarts, and the right code ends it.
constexpr int SecretCodeFreeTries = 3;
constexpr int SecretCodeLongestWait = 30;
// The wait that follows the given number of wrong codes in a row.
int SecretCodeWaitAfter(int wrongInARow);
// Seconds still to wait, at now, before the next try may be made. A clock
// set back before the last wrong code ends the wait rather than lock the
// prompt until that time comes again.
int SecretCodeWaitLeft(const Settings& settings, const QDateTime& now);
// Counts a wrong code made at now; ends the count after the right one.
// A settings file that cannot be written still keeps the count for the run.
void CountWrongSecretCode(Settings& settings, const QDateTime& now);
void EndWrongSecretCodes(Settings& settings);
