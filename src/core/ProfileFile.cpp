#include "ProfileFile.h"

#include "TextCodec.h"
#include "WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>

namespace {

// The file as it stands: raw lines and their own endings (kept byte for
// byte on a rewrite, as a file edited on both kinds of system mixes them),
// and their decoded text for matching. eol ends the lines a write adds.
struct Lines
{
    QList<QByteArray> raw;
    QList<QByteArray> ends;
    QStringList lines;
    QByteArray eol = "\n";
    bool utf8 = true;

    // A line is added after line index: one that ended the file unterminated
    // now needs an ending, added to what it had.
    void insert(int index, const QByteArray& line)
    {
        if (index > 0 && !ends[index - 1].endsWith('\n'))
            ends[index - 1] = ends[index - 1].isEmpty() ? eol : QByteArray("\r\n");
        raw.insert(index, line);
        ends.insert(index, eol);
    }
};

Lines readLines(const QString& path)
{
    Lines result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > ProfileFile::MaxSize)
        return result;
    const QByteArray bytes = file.read(ProfileFile::MaxSize + 1);
    if (bytes.size() > ProfileFile::MaxSize)
        return {};
    if (bytes.isEmpty())
        return result;
    if (bytes.contains("\r\n"))
        result.eol = "\r\n";
    result.utf8 = DecodeTextFile(bytes) == QString::fromUtf8(bytes);
    result.raw = bytes.split('\n');
    // A final line ending leaves an empty last piece, which is not a line.
    const bool terminated = result.raw.last().isEmpty();
    if (terminated)
        result.raw.removeLast();
    for (QByteArray& line : result.raw) {
        QByteArray end = "\n";
        if (line.endsWith('\r')) {
            line.chop(1);
            end.prepend('\r');
        }
        result.ends << end;
        // Each line on its own: a hand edit may mix encodings, and a write
        // that replaces one line must not change how the others read.
        result.lines << DecodeTextFile(line);
    }
    if (!terminated)
        result.ends.last().chop(1);
    return result;
}

// The section name of a "[name]" line, or a null string.
QString sectionName(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return {};
    const int close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    return trimmed.mid(1, close - 1).trimmed();
}

bool isKeyLine(const QString& line, const QString& key, QString* value)
{
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    const QString name = line.left(equals).trimmed();
    if (name.compare(key, Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = line.mid(equals + 1);
    return true;
}

// [first, end) lines of the first section named section; first = -1 if none.
std::pair<int, int> findSection(const QStringList& lines, const QString& section)
{
    int first = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i]);
        if (name.isNull())
            continue;
        if (first >= 0)
            return {first, i};
        if (name.compare(section, Qt::CaseInsensitive) == 0)
            first = i + 1;
    }
    return {first, int(lines.size())};
}

QString cleanValue(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

QString ProfileFile::readString(const QString& section, const QString& key,
                                const QString& defaultValue, int bufferSize) const
{
    const Lines file = readLines(m_path);
    QString result = defaultValue;
    const auto [first, end] = findSection(file.lines, section);
    if (first >= 0) {
        for (int i = first; i < end; ++i) {
            QString value;
            if (isKeyLine(file.lines[i], key, &value)) {
                result = cleanValue(value);
                break;
            }
        }
    }
    result = result.left(qMax(0, bufferSize - 1));
    // Leading blanks are dropped after the cut, as the buffer was filled first.
    int start = 0;
    while (start < result.size() && result[start] == QLatin1Char(' '))
        ++start;
    return result.mid(start);
}

bool ProfileFile::tooLarge() const
{
    return QFileInfo(m_path).size() > MaxSize;
}

Status ProfileFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (tooLarge()) {
        Status refused = Status::error(ErrorNumber::PathFileAccess, m_path);
        refused.explanation =
            QStringLiteral("The settings file %1 is larger than 1 MB, which no settings file "
                           "is: it was left as it is, and nothing was written to it.")
                .arg(m_path);
        return refused;
    }
    Lines file = readLines(m_path);
    const QString text = key + QLatin1Char('=') + value;
    const QByteArray keyLine = file.utf8 ? text.toUtf8() : Cp1252::encode(text);
    const auto [first, end] = findSection(file.lines, section);
    if (first < 0) {
        const QString header = QLatin1Char('[') + section + QLatin1Char(']');
        file.insert(int(file.raw.size()), file.utf8 ? header.toUtf8() : Cp1252::encode(header));
        file.insert(int(file.raw.size()), keyLine);
    } else {
        int found = -1;
        int lastContent = first - 1;
        for (int i = first; i < end; ++i) {
            if (isKeyLine(file.lines[i], key, nullptr)) {
                found = i;
                break;
            }
            if (!file.lines[i].trimmed().isEmpty())
                lastContent = i;
        }
        if (found >= 0)
            file.raw[found] = keyLine;
        else
            file.insert(lastContent + 1, keyLine);
    }

    QByteArray bytes;
    for (int i = 0; i < file.raw.size(); ++i)
        bytes += file.raw[i] + file.ends[i];
    // It holds the secret code's hash.
    ReplaceOptions options;
    options.tighten = true;
    return ReplaceFileWhole(m_path, bytes, options);
}
