#pragma once

#include <QString>

// Whether an entry is the secret code: compared after upper-casing the
// entry, so "k" opens a code of "K"; nothing else is forgiven.
bool IsSecretCode(const QString& entry, const QString& code);
