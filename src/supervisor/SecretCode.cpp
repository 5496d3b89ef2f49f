#include "SecretCode.h"

#include "core/Settings.h"

#include <sodium.h>

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

bool IsSecretCode(const QString& entry, const QString& code)
{
    return !code.isEmpty() && entry.toUpper() == code.toUpper();
}

QString HashSecretCode(const QString& code)
{
    if (!sodiumReady())
        return {};
    const QByteArray secret = code.toUpper().toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, secret.constData(), quint64(secret.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool IsSecretCodeHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(SecretCodeHashPrefix));
}

bool AcceptSecretCode(Settings& settings, const QString& entry, Status* error)
{
    const QString stored = settings.SecretCode();
    if (IsSecretCodeHash(stored)) {
        if (!sodiumReady() || entry.isEmpty())
            return false;
        const QByteArray hash = stored.toLatin1();
        const QByteArray secret = entry.toUpper().toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), secret.constData(),
                                        quint64(secret.size())) == 0;
    }
    if (!IsSecretCode(entry, stored))
        return false;
    if (settings.HasSecretCode()) {
        const QString hash = HashSecretCode(stored);
        const Status status = hash.isEmpty() ? Status::error(ErrorNumber::OutOfMemory)
                                             : settings.WriteSecretCode(hash);
        if (!status && error)
            *error = status;
    }
    return true;
}

Status ChangeSecretCode(Settings& settings, const QString& newCode)
{
    if (newCode.isEmpty() || newCode.size() > SecretCodeMaxLength)
        return Status::error(ErrorNumber::InvalidArgument);
    const QString hash = HashSecretCode(newCode);
    if (hash.isEmpty())
        return Status::error(ErrorNumber::OutOfMemory);
    return settings.WriteSecretCode(hash);
}
