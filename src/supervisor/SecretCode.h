#pragma once

// Folder supervisor: the secret code and its prompt, the general input
// box, the about and splash screen and the supervisor options. Uses core
// and the other subsystems (screens also use app's conventions).

#include "core/FileErrors.h"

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
    Damaged, // begins as a hash but the library cannot read it: the default applies
};
StoredSecretCode CheckStoredSecretCode(const Settings& settings);

// Whether entry opens the code kept in the settings file. A plain code
// found there (written by hand or by an older version) is replaced by its
// hash once it has been entered rightly; if that write fails the entry
// still opens and *error says why. Where the default "K" applies (no code,
// or one refused as TooLong or Damaged) it is never written: the setting
// stays as the site left it.
bool AcceptSecretCode(Settings& settings, const QString& entry, Status* error = nullptr);

// Keeps a new code (1 to SecretCodeMaxLength characters) as its hash; the old
// code stops opening at once. Fails when the code is empty or too long, or
// the settings file cannot be written (the old code then stays).
Status ChangeSecretCode(Settings& settings, const QString& newCode);
