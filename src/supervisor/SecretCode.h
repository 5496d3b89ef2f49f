#pragma once

// Folder supervisor: the secret code and its prompt, the general input
// box, the about and splash screen and the supervisor options. Uses core
// and the other subsystems (screens also use app's conventions).

#include <QString>

// Whether an entry is the secret code: compared after upper-casing the
// entry, so "k" opens a code of "K"; nothing else is forgiven.
bool IsSecretCode(const QString& entry, const QString& code);
