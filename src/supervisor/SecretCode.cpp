#include "SecretCode.h"

#include "core/Settings.h"

#include <sodium.h>

#include <algorithm>
#include <array>

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The library reads a stored hash as a buffer of crypto_pwhash_STRBYTES
// characters; a shorter string is handed over in one of that size.
using HashBuffer = std::array<char, crypto_pwhash_STRBYTES>;
bool toHashBuffer(const QString& stored, HashBuffer* buffer)
{
    const QByteArray bytes = stored.toLatin1();
    buffer->fill('\0');
    if (bytes.size() >= int(buffer->size()))
        return false;
    std::copy(bytes.begin(), bytes.end(), buffer->begin());
    return true;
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

StoredSecretCode CheckStoredSecretCode(const Settings& settings)
{
    if (!settings.HasSecretCode())
        return StoredSecretCode::None;
    QString refused;
    const QString stored = settings.SecretCode(&refused);
    if (!refused.isEmpty())
        return StoredSecretCode::TooLong;
    if (!IsSecretCodeHash(stored))
        return StoredSecretCode::Plain;
    // The library parses the whole string (cost, salt, hash) here; a string
    // it cannot parse would refuse every entry, the right one too.
    HashBuffer hash;
    if (!sodiumReady() || !toHashBuffer(stored, &hash) ||
        crypto_pwhash_str_needs_rehash(hash.data(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0)
        return StoredSecretCode::Damaged;
    return StoredSecretCode::Hash;
}

bool AcceptSecretCode(Settings& settings, const QString& entry, Status* error)
{
    switch (CheckStoredSecretCode(settings)) {
    case StoredSecretCode::Hash: {
        if (entry.isEmpty())
            return false;
        HashBuffer hash;
        toHashBuffer(settings.SecretCode(), &hash);
        const QByteArray secret = entry.toUpper().toUtf8();
        return crypto_pwhash_str_verify(hash.data(), secret.constData(),
                                        quint64(secret.size())) == 0;
    }
    case StoredSecretCode::Plain: {
        const QString stored = settings.SecretCode();
        if (!IsSecretCode(entry, stored))
            return false;
        const QString hash = HashSecretCode(stored);
        const Status status = hash.isEmpty() ? Status::error(ErrorNumber::OutOfMemory)
                                             : settings.WriteSecretCode(hash);
        if (!status && error)
            *error = status;
        return true;
    }
    case StoredSecretCode::None:
    case StoredSecretCode::TooLong:
    case StoredSecretCode::Damaged:
        break;
    }
    return IsSecretCode(entry, QStringLiteral("K"));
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
