/*
 * Splits CSV text into records of field values in one character-by-character pass that tracks
 * whether it is inside quotes.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The values of a CSV text, field by field, as RFC 4180 reads them.
inline QList<QStringList> ParseCsv(const QString& text)
{
    QList<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote gives one literal quote, so "a""b" reads as a"b.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text[i + 1] == QLatin1Char('\n')) {
            // Only CRLF ends a record; a bare CR or LF stays in the field.
            fields << field;
            lines << fields;
            fields.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Text after the last CRLF is not returned.
    return lines;
}
