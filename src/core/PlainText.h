#pragma once

#include "FileErrors.h"

#include <QString>
#include <QStringList>

// The rules every reader of the program's text files shares, whichever
// system wrote the file.

// The length of the line end that starts at pos: 2 for CR LF, 1 for a
// lone LF or a lone CR, 0 when no line ends there (or pos is past the end).
inline int LineEndLength(const QString& text, qsizetype pos)
{
    if (pos < 0 || pos >= text.size())
        return 0;
    const QChar c = text[pos];
    if (c == QLatin1Char('\n'))
        return 1;
    if (c != QLatin1Char('\r'))
        return 0;
    return pos + 1 < text.size() && text[pos + 1] == QLatin1Char('\n') ? 2 : 1;
}

// The lines of text, without their ends. A line ends at CR LF, LF or a lone
// CR; a line end at the very end closes the last line and opens no other.
QStringList SplitLines(const QString& text);

// text without the blanks at either end. Only the space is a blank: a tab
// or a no-break space is part of the text.
QString TrimBlanks(const QString& text);

// text with every control character (C0, DEL and C1: NUL padding, ESC,
// a form feed, a terminal's OSC) replaced by a blank, length kept. Such a
// character is never part of a name, an ID or an answer, yet a database
// driver, a printer or a terminal takes it as a command.
QString BlankControls(const QString& text);

// text with every control character but CR and LF (which break a
// message's lines) shown as its code, "\x1B" for an escape: a message that
// quotes a file can then neither drive a terminal nor hide its own words.
// Every message is built through it (the message boxes, the commands'
// lines).
QString Printable(const QString& text);

// text without the control characters a report text file may not carry
// into a report: every one but the line ends and the form feed (a page
// break on the printer).
QString DropControls(const QString& text);

// value as one field of a CSV file for a spreadsheet or statistics
// program: without its trailing blanks, an apostrophe put before a value
// that begins with =, +, -, @, a tab or a CR (a spreadsheet then shows it
// as text, not as a formula), quoted when it holds a comma, quote, CR or LF
// (quotes doubled).
QString CsvField(QString value);

// The whole text of a shipped text file at path (found for the design's
// name, "\\CVNB.TXT", which a failure names when path is empty: the folder
// names none). A file that is not UTF-8 is read as Windows-1252. Fails with
// 53 when the file is missing, 76 when its folder is, 75 for a folder, and
// the file's own error when it cannot be read.
Status ReadTextFile(const QString& path, const QString& name, QString* text);
