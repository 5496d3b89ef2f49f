#include "SecretCode.h"

#include "core/ProfileFile.h"
#include "core/Settings.h"

#include <QStringList>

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

// Whether the cost a stored hash asks for stays within the library's
// moderate limits. The hash carries its own cost, and every try at the
// prompt pays it: a setting asking for gigabytes and seconds a try would
// stall the prompt or exhaust the computer. The library itself takes any
// cost it can parse. Nothing the program writes comes near these limits.
bool costWithinLimits(const QString& stored)
{
    // $argon2id$v=19$m=65536,t=2,p=1$salt$hash
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 6)
        return false;
    const QStringList costs = parts[3].split(QLatin1Char(','));
    if (costs.size() != 3 || !costs[0].startsWith(QLatin1String("m=")) ||
        !costs[1].startsWith(QLatin1String("t=")) || !costs[2].startsWith(QLatin1String("p=")))
        return false;
    bool memoryOk = false;
    bool timeOk = false;
    const qulonglong memoryKiB = costs[0].mid(2).toULongLong(&memoryOk);
    const qulonglong passes = costs[1].mid(2).toULongLong(&timeOk);
    return memoryOk && timeOk && memoryKiB <= crypto_pwhash_MEMLIMIT_MODERATE / 1024 &&
           passes <= crypto_pwhash_OPSLIMIT_MODERATE;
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
    if (!sodiumReady() || !costWithinLimits(stored) || !toHashBuffer(stored, &hash) ||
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

bool DefaultSecretCodeNoticeDue(Settings& settings)
{
    ProfileFile file(settings.path());
    const QString section = QStringLiteral("Settings");
    const QString key = QStringLiteral("DefaultCodeNoticed");
    if (file.readString(section, key, {}) == QLatin1String("True"))
        return false;
    // A plain "K" written by hand counts too, as does its hash.
    if (!AcceptSecretCode(settings, QStringLiteral("K")))
        return false;
    file.writeString(section, key, QStringLiteral("True"));
    return true;
}

Status ChangeSecretCode(Settings& settings, const QString& newCode)
{
    if (newCode.size() < SecretCodeMinLength || newCode.size() > SecretCodeMaxLength)
        return Status::error(ErrorNumber::InvalidArgument);
    const QString hash = HashSecretCode(newCode);
    if (hash.isEmpty())
        return Status::error(ErrorNumber::OutOfMemory);
    return settings.WriteSecretCode(hash);
}

int SecretCodeWaitAfter(int wrongInARow)
{
    if (wrongInARow < SecretCodeFreeTries)
        return 0;
    const int doublings = wrongInARow - SecretCodeFreeTries;
    return doublings >= 5 ? SecretCodeLongestWait
                          : std::min(SecretCodeLongestWait, 1 << doublings);
}

int SecretCodeWaitLeft(const Settings& settings, const QDateTime& now)
{
    const Settings::CodeTries tries = settings.ReadCodeTries();
    const int wait = SecretCodeWaitAfter(tries.wrong);
    if (wait == 0 || !tries.lastWrong.isValid())
        return 0;
    // A last wrong code in the future (the clock set back) would otherwise
    // lock the prompt until that time came: the wait is then over.
    const qint64 passed = tries.lastWrong.secsTo(now);
    if (passed < 0)
        return 0;
    return int(std::max<qint64>(0, wait - passed));
}

void CountWrongSecretCode(Settings& settings, const QDateTime& now)
{
    Settings::CodeTries tries = settings.ReadCodeTries();
    tries.wrong = std::min(tries.wrong + 1, 1000);
    tries.lastWrong = now;
    settings.WriteCodeTries(tries);
}

void EndWrongSecretCodes(Settings& settings)
{
    if (settings.ReadCodeTries().wrong > 0)
        settings.WriteCodeTries({});
}
