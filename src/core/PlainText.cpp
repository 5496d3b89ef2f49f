/*
 * Plain-text helpers: splitting lines at whatever LineEndLength reports as a line end, trimming
 * spaces only, making a value fit for a CSV cell, and blanking, escaping or dropping control
 * characters. ReadTextFile turns each failure into a Status before DecodeTextFile sees the bytes.
 */
#include "PlainText.h"

#include "TextCodec.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // A nonzero length is taken as a line end and skipped. A line end at the very end adds no
        // empty line, because only text left after the last end is appended.
        const int end = LineEndLength(text, pos);
        if (end == 0) {
            ++pos;
            continue;
        }
        lines.append(text.mid(start, pos - start));
        pos += end;
        start = pos;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QString CsvField(QString value)
{
    while (value.endsWith(QLatin1Char(' ')))
        value.chop(1);
    // A spreadsheet would run such a value as a formula (a name typed as
    // =HYPERLINK(...) would be a live link); the apostrophe makes it text.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // Only the first character is checked, after trailing spaces are cut, so "-5" also becomes
    // '-5.
    if (!value.isEmpty() && formulaStarts.contains(value.front()))
        value.prepend(QLatin1Char('\''));
    // Inner quotes are doubled and the whole value is wrapped: a"b becomes "a""b".
    if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
        value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))) {
        value.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + value + QLatin1Char('"');
    }
    return value;
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return first == 0 && last == text.size() ? text : text.mid(first, last - first);
}

QString BlankControls(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return result;
}

namespace {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

} // namespace

QString Printable(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // Carriage return and line feed pass through; any other control character becomes \x and
        // two uppercase hex digits, so a tab shows as \x09.
        if (isControl(c) && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            result +=
                QStringLiteral("\\x") +
                QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            result += c;
    }
    return result;
}

QString DropControls(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // Unlike Printable, this also keeps form feed.
        if (!isControl(c) || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\f'))
            result += c;
    }
    return result;
}

Status ReadTextFile(const QString& path, const QString& name, QString* text)
{
    // An empty path means the file could not be found. The name is reported without its first
    // character, the leading backslash.
    if (path.isEmpty())
        return Status::error(ErrorNumber::PathNotFound, name.mid(1));
    const QFileInfo info(path);
    if (!info.exists())
        return Status::fromErrno(ENOENT, path);
    if (info.isDir())
        return Status::error(ErrorNumber::PathFileAccess, path);
    QFile file(path);
    // errno is cleared so that a failure which sets none falls back to EACCES on open or EIO on
    // read, rather than to a stale value.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return Status::fromErrno(errno ? errno : EACCES, path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Status::fromErrno(errno ? errno : EIO, path);
    *text = DecodeTextFile(bytes);
    return Status::success();
}
