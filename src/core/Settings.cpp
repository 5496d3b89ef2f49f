#include "Settings.h"

namespace {
const QString kPath = QStringLiteral("Path");
const QString kSettings = QStringLiteral("Settings");
constexpr int kPathBuffer = 50;
constexpr int kBoolBuffer = 10;

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

Settings::Settings(const QString& programFolder)
    : m_file(programFolder + QStringLiteral("/cvntest.ini"))
{
}

QString Settings::readPath(const QString& key, const QString& defaultValue) const
{
    return m_file.readString(kPath, key, defaultValue, kPathBuffer);
}

bool Settings::readBool(const QString& key) const
{
    return m_file.readString(kSettings, key, QStringLiteral("True"), kBoolBuffer)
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
QString Settings::GetINISndPath() const
{
    return readPath(QStringLiteral("SndPath"), QStringLiteral("c:"));
}

Status Settings::WriteINIFilePath(const QString& location)
{
    return m_file.writeString(kPath, QStringLiteral("FilePath"), location);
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
    return m_file.writeString(kSettings, QStringLiteral("NumLock"), boolText(value));
}

Status Settings::WritePrintDOS(bool value)
{
    return m_file.writeString(kSettings, QStringLiteral("PrintDOS"), boolText(value));
}

QString Settings::SecretCode() const
{
    // An empty code could never be entered, and the screen locked after a
    // test would stay locked: it falls back to the default.
    const QString code = m_file.readString(kSettings, QStringLiteral("SecretCode"), {});
    return code.isEmpty() ? QStringLiteral("K") : code;
}

bool Settings::HasSecretCode() const
{
    return !m_file.readString(kSettings, QStringLiteral("SecretCode"), {}).isEmpty();
}

Status Settings::WriteSecretCode(const QString& value)
{
    return m_file.writeString(kSettings, QStringLiteral("SecretCode"), value);
}

Status Settings::WriteSystemDB(const QString& workgroupPath)
{
    return m_file.writeString(QStringLiteral("Options"), QStringLiteral("SystemDB"), workgroupPath);
}
