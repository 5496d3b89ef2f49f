#pragma once

#include <QByteArray>
#include <QString>

// The report's output line by line, with the conventions of the report
// layouts: columns counted from 1, Spc(n) and Tab(n) as the report's
// printing statements have them, numbers in list format, and the page and
// line counters every section keeps up to date. Text collects in memory
// (lines ended by CR LF); the caller writes it out as UTF-8.
class ReportChannel
{
public:
    // Lines written on the current page, and pages started in this report;
    // the sections set and advance them themselves.
    int LineCount = 0;
    int PageNumber = 0;

    // n blanks.
    ReportChannel& Spc(int n);
    // On to column n; past it already, to column n of the next line.
    ReportChannel& Tab(int n);
    // Text as it stands.
    ReportChannel& Text(const QString& text);
    // A number in list format: a blank or a minus sign, the digits, a blank.
    ReportChannel& Number(int value);
    // Ends the current line (an empty line when nothing was written on it).
    ReportChannel& EndLine();
    // A line holding only the form-feed character.
    ReportChannel& FormFeedLine();

    // The column the next character goes to (1 at the start of a line).
    int column() const { return m_column; }
    // The text as UTF-8, as the report file holds it.
    QByteArray bytes() const { return m_text.toUtf8(); }
    const QString& text() const { return m_text; }
    void clear();

    // A number in list format, as Number writes it.
    static QString ListNumber(int value);

private:
    QString m_text;
    int m_column = 1;
};
