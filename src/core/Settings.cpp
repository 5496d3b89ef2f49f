/*
 * Reads and writes the named keys of "\cvntest.ini" through one ProfileFile, whose path profile()
 * sets again before every access. Each reader gives its own default and buffer size, so
 * readString's cut and blank stripping shape the value. Booleans are written as "True" or "False"
 * and read back by their first three letters. The wrong-code count is also kept in memory, so a
 * failed write does not reset it for the run.
 */
#include "Settings.h"

#include "ClientServer.h"
#include "DataLocation.h"

#include <limits>

namespace {
const QString kPath = QStringLiteral("Path");
const QString kSettings = QStringLiteral("Settings");
// At most 9 characters come back, more than the three the "Tru" test looks at.
constexpr int kBoolBuffer = 10;
// Folder names and the server's settings are read whole: a name cut to the
// old 49 characters would open another folder, or another server.
constexpr int kWhole = std::numeric_limits<int>::max();

// Written in the spelling that the "Tru" prefix test reads back as true.
QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

// Gives m_file a path at once, so path() is right before any read or write.
Settings::Settings(const QString& programFolder) : m_programFolder(programFolder)
{
    profile();
}

// Although const, this sets the path of the mutable m_file on each call, so every read and write
// uses the path FilePath gives at that moment.
ProfileFile& Settings::profile() const
{
    m_file.setPath(DataLocation::FilePath(m_programFolder, QStringLiteral("\\cvntest.ini")));
    return m_file;
}

QString Settings::readPath(const QString& key, const QString& defaultValue) const
{
    return profile().readString(kPath, key, defaultValue, kWhole);
}

// A missing key reads as true. The test is case-sensitive: "Truly" is true, while "TRUE" and
// "true" are false.
bool Settings::readBool(const QString& key) const
{
    return profile()
        .readString(kSettings, key, QStringLiteral("True"), kBoolBuffer)
        .startsWith(QLatin1String("Tru"));
}

QString Settings::GetINIFilePath() const
{
    return readPath(QStringLiteral("FilePath"), QStringLiteral("a:"));
}
QString Settings::GetININetPath() const
{
    return readPath(QStringLiteral("NetPath"), QStringLiteral("c:"));
}
// An empty "NetPath=" line returns "", not none, so it counts as a named path.
bool Settings::HasNetPath() const
{
    // No path is a NUL: the default comes back only for a missing key.
    const QString none(1, QChar(0));
    return readPath(QStringLiteral("NetPath"), none) != none;
}
QString Settings::GetINISndPath() const
{
    return readPath(QStringLiteral("SndPath"), QStringLiteral("c:"));
}

Status Settings::WriteINIFilePath(const QString& location)
{
    return profile().writeString(kPath, QStringLiteral("FilePath"), location);
}

bool Settings::ReadNumLock() const
{
    return readBool(QStringLiteral("NumLock"));
}
bool Settings::ReadPrintDOS() const
{
    return readBool(QStringLiteral("PrintDOS"));
}

Status Settings::WriteNumLock(bool value)
{
    return profile().writeString(kSettings, QStringLiteral("NumLock"), boolText(value));
}

Status Settings::WritePrintDOS(bool value)
{
    return profile().writeString(kSettings, QStringLiteral("PrintDOS"), boolText(value));
}

// Unlike readBool, a missing key reads as false.
bool Settings::ReadPrintChart() const
{
    return profile()
        .readString(kSettings, QStringLiteral("PrintChart"), QStringLiteral("False"), kBoolBuffer)
        .startsWith(QLatin1String("Tru"));
}

Status Settings::WritePrintChart(bool value)
{
    return profile().writeString(kSettings, QStringLiteral("PrintChart"), boolText(value));
}

// readString has already dropped the leading blanks, and trimmed() drops the trailing ones. " 60 "
// gives 60, while "0", "-5" or "abc" give 300.
int Settings::ReadLockSeconds() const
{
    bool ok = false;
    const int seconds =
        profile().readString(kSettings, QStringLiteral("LockSeconds"), {}).trimmed().toInt(&ok);
    return ok && seconds >= 1 ? seconds : 300;
}

// The hash prefix is checked before the length, so a stored hash longer than 8 characters is
// returned as it stands.
QString Settings::SecretCode(QString* refused) const
{
    const QString code = profile().readString(kSettings, QStringLiteral("SecretCode"), {});
    // Cleared first, so the caller finds a non-empty value only when a code was refused.
    if (refused)
        refused->clear();
    if (code.startsWith(QLatin1String(SecretCodeHashPrefix)))
        return code;
    // Example: "ABCDEFGHI" (9 characters) returns "K" and sets *refused to "ABCDEFGHI". An empty
    // value also returns "K", but leaves *refused empty.
    if (code.size() > SecretCodeMaxLength && refused)
        *refused = code;
    if (code.isEmpty() || code.size() > SecretCodeMaxLength)
        return QStringLiteral("K");
    return code;
}

// Only the stored value is checked, so a value too long to be used still counts as a code of its
// own.
bool Settings::HasSecretCode() const
{
    return !profile().readString(kSettings, QStringLiteral("SecretCode"), {}).isEmpty();
}

Status Settings::WriteSecretCode(const QString& value)
{
    return profile().writeString(kSettings, QStringLiteral("SecretCode"), value);
}

// "2 100" gives 2 wrong codes, the last 100 seconds after 1970. "0", "2" alone, or "2  100" (two
// spaces, three parts) give no tries.
Settings::CodeTries Settings::ReadCodeTries() const
{
    // "count seconds-since-1970"; anything else counts as no wrong code.
    const QStringList parts =
        profile().readString(kSettings, QStringLiteral("CodeTries"), {}).split(QLatin1Char(' '));
    CodeTries tries;
    bool countOk = false;
    bool timeOk = false;
    const int wrong = parts.value(0).toInt(&countOk);
    const qint64 seconds = parts.value(1).toLongLong(&timeOk);
    if (parts.size() == 2 && countOk && timeOk && wrong > 0) {
        tries.wrong = wrong;
        tries.lastWrong = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    }
    // A count the file could not keep still holds for this run.
    if (m_triesKept.wrong > tries.wrong)
        return m_triesKept;
    return tries;
}

// m_triesKept is set before the write, so the count survives a failed write. A reset to zero also
// resets it, so it stops overriding the file.
Status Settings::WriteCodeTries(const CodeTries& tries)
{
    m_triesKept = tries;
    // Zero is written as the single field "0", which ReadCodeTries reads as no tries.
    const QString value =
        tries.wrong > 0
            ? QStringLiteral("%1 %2").arg(tries.wrong).arg(tries.lastWrong.toSecsSinceEpoch())
            : QStringLiteral("0");
    return profile().writeString(kSettings, QStringLiteral("CodeTries"), value);
}

Status Settings::WriteSystemDB(const QString& workgroupPath)
{
    return profile().writeString(QStringLiteral("Options"), QStringLiteral("SystemDB"),
                                 workgroupPath);
}

// Returns true even when Port is unusable: the port is then 0 and settingProblem explains why.
bool Settings::ReadDatabaseServer(ClientServer* server) const
{
    const QString section = QStringLiteral("Database");
    const auto read = [&](const char* key, const QString& defaultValue = {}) {
        return profile().readString(section, QLatin1String(key), defaultValue, kWhole).trimmed();
    };
    const QString host = read("Server");
    if (host.isEmpty())
        return false;
    server->host = host;
    bool ok = false;
    const QString portText = read("Port");
    const int port = portText.toInt(&ok);
    // "" gives 5432 and "5433" gives 5433, while "70000" or "x" give 0.
    server->port = portText.isEmpty() ? 5432 : ok && port > 0 && port < 65536 ? port : 0;
    // Cleared so that a message from an earlier read does not outlive a corrected setting.
    server->settingProblem.clear();
    if (server->port == 0)
        server->settingProblem =
            QStringLiteral("The setting Port in the [Database] section of %1 is \"%2\", which is "
                           "not a port number from 1 to 65535. Correct it (the usual port is "
                           "5432); the database server is not reached until then.")
                .arg(path(), portText.left(40));
    server->name = read("Name", QStringLiteral("corvane"));
    server->user = read("User");
    server->sslMode = read("SSLMode");
    return true;
}
