#include "SecretCode.h"

bool IsSecretCode(const QString& entry, const QString& code)
{
    return !code.isEmpty() && entry.toUpper() == code.toUpper();
}
