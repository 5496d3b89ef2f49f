#pragma once

#include "ScoringTables.h"
#include "core/FileErrors.h"
#include "core/PlainText.h"

#include <QString>

#include <utility>

// The field and line reading of the shipped table files (CVNB.TXT,
// CVNRPT.TXT, CVNREL.TXT): values separated by commas or line ends, quoted
// texts, heading lines. Each read either gives its value or fails once,
// leaving a Status that names the file, the line, the current block and
// what was expected, so a short or damaged table is reported and never read
// past its end.

inline bool IsTableBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

inline QString QuotedTableValue(const QString& value)
{
    const QString shown = value.size() > 30 ? value.left(30) + QStringLiteral("...") : value;
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// Reads one decoded text file; path names it in the errors.
class TableReader
{
public:
    // What a reading step expects, kept as a format and its numbers: the text is
    // only built when the step fails, since a table file has thousands of fields.
    struct Expect
    {
        const char* format;
        int a = 0;
        int b = 0;

        QString text() const
        {
            const QString s = QString::fromLatin1(format);
            if (s.contains(QLatin1String("%2")))
                return s.arg(a).arg(b);
            return s.contains(QLatin1String("%1")) ? s.arg(a) : s;
        }
    };

    TableReader(const QString& path, QString text) : m_path(path), m_text(std::move(text))
    {
        if (m_text.startsWith(QChar(0xFEFF)))
            m_text.remove(0, 1);
    }

    void setBlock(const QString& block) { m_block = block; }
    const Status& status() const { return m_status; }

    bool readText(QString* value, const Expect& what)
    {
        int line = 0;
        return readField(value, &line, what);
    }

    bool readNumber(int* value, const Expect& what)
    {
        QString field;
        int line = 0;
        if (!readField(&field, &line, what))
            return false;
        return toNumber(field, line, value, what);
    }

    // A count from 0 to limit.
    bool readCount(int* value, int limit, const Expect& what)
    {
        return readBounded(value, 0, limit, what);
    }

    bool readItem(int* value, const Expect& what)
    {
        return readBounded(value, 1, ScoringTables::ItemCount, what);
    }

    // One of choices, compared without regard to case; *value gets it as
    // listed.
    bool readChoice(QString* value, const QStringList& choices, const Expect& what)
    {
        QString field;
        int line = 0;
        if (!readField(&field, &line, what))
            return false;
        for (const QString& choice : choices) {
            if (field.compare(choice, Qt::CaseInsensitive) == 0) {
                *value = choice;
                return true;
            }
        }
        return fail(ErrorNumber::InvalidFileFormat, line, what, QuotedTableValue(field));
    }

    // A text of 1 to limit characters.
    bool readShortText(QString* value, int limit, const Expect& what)
    {
        QString field;
        int line = 0;
        if (!readField(&field, &line, what))
            return false;
        if (field.trimmed().isEmpty() || field.size() > limit)
            return fail(ErrorNumber::SubscriptOutOfRange, line, what,
                        QStringLiteral("%1 of %2 characters")
                            .arg(QuotedTableValue(field))
                            .arg(field.size()));
        *value = field;
        return true;
    }

    // Whether nothing but blanks and line ends is left.
    bool atEnd()
    {
        for (;;) {
            skipBlanks();
            if (m_pos >= m_text.size() || LineEndLength(m_text, m_pos) == 0)
                break;
            consumeLineEnd();
        }
        return m_pos >= m_text.size();
    }

    // A decimal number such as "6.5", ".82" or "12" from low to high.
    bool readDecimal(double* value, double low, double high, const Expect& what)
    {
        QString field;
        int line = 0;
        if (!readField(&field, &line, what))
            return false;
        if (field.isEmpty())
            return fail(ErrorNumber::TypeMismatch, line, what, QStringLiteral("an empty field"));
        // Digits with at most one point and an optional sign; the locale's
        // comma or an exponent would read differently on another system.
        qsizetype i = field[0] == QLatin1Char('-') || field[0] == QLatin1Char('+') ? 1 : 0;
        int digits = 0;
        int points = 0;
        for (; i < field.size(); ++i) {
            if (field[i] == QLatin1Char('.'))
                ++points;
            else if (field[i] >= QLatin1Char('0') && field[i] <= QLatin1Char('9'))
                ++digits;
            else
                break;
        }
        bool ok = i == field.size() && digits > 0 && points <= 1;
        const double number = ok ? field.toDouble(&ok) : 0;
        if (!ok)
            return fail(ErrorNumber::TypeMismatch, line, what, QuotedTableValue(field));
        if (number < low || number > high)
            return fail(ErrorNumber::SubscriptOutOfRange, line, what,
                        QStringLiteral("%1, outside %2 to %3")
                            .arg(field, QString::number(low), QString::number(high)));
        *value = number;
        return true;
    }

    // The rest of the current line, as it stands.
    bool readLine(QString* line, const Expect& what)
    {
        if (m_pos >= m_text.size())
            return fail(ErrorNumber::InputPastEndOfFile, m_line, what, endOfFile());
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && LineEndLength(m_text, m_pos) == 0)
            ++m_pos;
        *line = m_text.mid(start, m_pos - start);
        consumeLineEnd();
        return true;
    }

    // A heading line; blank lines before it are not taken for the heading,
    // so that a blank line between blocks does not shift the table.
    // *heading, when given, receives the line.
    bool skipHeading(QString* heading = nullptr)
    {
        const Expect what{"a heading line"};
        QString line;
        do {
            if (!readLine(&line, what))
                return false;
        } while (line.trimmed().isEmpty());
        if (heading)
            *heading = line.trimmed();
        return true;
    }

private:
    static QString endOfFile() { return QStringLiteral("the end of the file"); }

    bool fail(int number, int line, const Expect& what, const QString& found)
    {
        // One pass over the pattern: a path may itself hold "%1".
        m_status = Status::error(
            number, QStringLiteral("%1, line %2: %3: expected %4, found %5")
                        .arg(m_path, QString::number(line), m_block, what.text(), found));
        return false;
    }

    void consumeLineEnd()
    {
        const int end = LineEndLength(m_text, m_pos);
        if (end == 0)
            return;
        m_pos += end;
        ++m_line;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && IsTableBlank(m_text[m_pos]))
            ++m_pos;
    }

    bool readField(QString* value, int* line, const Expect& what)
    {
        // Values are separated by commas or line ends; blank lines between
        // values separate nothing.
        for (;;) {
            skipBlanks();
            if (m_pos >= m_text.size() || LineEndLength(m_text, m_pos) == 0)
                break;
            consumeLineEnd();
        }
        if (m_pos >= m_text.size())
            return fail(ErrorNumber::InputPastEndOfFile, m_line, what, endOfFile());
        *line = m_line;

        if (m_text[m_pos] == QLatin1Char('"')) {
            const qsizetype start = m_pos + 1;
            qsizetype end = start;
            while (end < m_text.size() && m_text[end] != QLatin1Char('"') &&
                   LineEndLength(m_text, end) == 0)
                ++end;
            if (end >= m_text.size() || m_text[end] != QLatin1Char('"'))
                return fail(ErrorNumber::InvalidFileFormat, m_line, what,
                            QStringLiteral("a quoted text without its closing quote"));
            *value = m_text.mid(start, end - start);
            m_pos = end + 1;
            skipBlanks();
            if (m_pos < m_text.size() && m_text[m_pos] != QLatin1Char(',') &&
                LineEndLength(m_text, m_pos) == 0)
                return fail(ErrorNumber::InvalidFileFormat, m_line, what,
                            QStringLiteral("more text after the closing quote of %1")
                                .arg(QuotedTableValue(*value)));
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] != QLatin1Char(',') &&
                   LineEndLength(m_text, m_pos) == 0)
                ++m_pos;
            *value = m_text.mid(start, m_pos - start).trimmed();
        }

        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(',')) {
            ++m_pos;
            // A comma at the end of a line ends the line too, so that a
            // heading or text line read next is the following line.
            skipBlanks();
            if (m_pos < m_text.size() && LineEndLength(m_text, m_pos) > 0)
                consumeLineEnd();
        } else {
            consumeLineEnd();
        }
        return true;
    }

    bool toNumber(const QString& field, int line, int* value, const Expect& what)
    {
        if (field.isEmpty())
            return fail(ErrorNumber::TypeMismatch, line, what, QStringLiteral("an empty field"));
        qsizetype i = 0;
        const bool negative = field[0] == QLatin1Char('-');
        if (negative || field[0] == QLatin1Char('+'))
            ++i;
        if (i >= field.size())
            return fail(ErrorNumber::TypeMismatch, line, what, QuotedTableValue(field));
        qint64 number = 0;
        for (; i < field.size(); ++i) {
            const QChar c = field[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return fail(ErrorNumber::TypeMismatch, line, what, QuotedTableValue(field));
            if (number <= 1000000)
                number = number * 10 + (c.unicode() - '0');
        }
        if (negative)
            number = -number;
        if (number < -32768 || number > 32767)
            return fail(
                ErrorNumber::Overflow, line, what,
                QStringLiteral("%1, outside the 16-bit range").arg(QuotedTableValue(field)));
        *value = int(number);
        return true;
    }

    bool readBounded(int* value, int low, int high, const Expect& what)
    {
        QString field;
        int line = 0;
        int number = 0;
        if (!readField(&field, &line, what) || !toNumber(field, line, &number, what))
            return false;
        if (number < low || number > high)
            return fail(ErrorNumber::SubscriptOutOfRange, line, what,
                        QStringLiteral("%1, outside %2 to %3").arg(number).arg(low).arg(high));
        *value = number;
        return true;
    }

    QString m_path;
    QString m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    QString m_block;
    Status m_status;
};
