#pragma once

#include "AuditTrail.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// The audit trail as the supervisor reads it on paper and takes it away:
// the printed list, the CSV export, and the dates a supervisor types.

// The number of lines under a page's heading in the printed list.
inline constexpr int AuditListPageLines = 56;

// A day as typed: "yyyy-mm-dd" or "mm/dd/yyyy", blanks around it ignored.
// An empty text is no day (a null date) and valid; *ok (when given) is
// false only for a text that is not a day.
QDate ParseAuditDate(const QString& text, bool* ok = nullptr);

// What a filter lets through, in words: "all entries", "client ID 123,
// from 2026-01-01", "to 2026-03-31".
QString AuditFilterText(const AuditTrail::Filter& filter);

// Every entry the filter lets through, newest first, read a page at a time
// (each page after the last place read, so a trail growing meanwhile
// neither repeats nor skips an entry).
Status ReadAuditEntries(const AuditTrail& trail, const AuditTrail::Filter& filter,
                        QVector<AuditEntry>* entries);

// What a check of the trail found, in a supervisor's words: "The trail is
// intact." or where it is not, and whether its oldest entries were made
// before it had a key.
QString AuditCheckText(const AuditTrail::Check& check);
// The newest entry the trail's anchor keeps, with its whole hash, so that
// a later check can compare: "Newest entry recorded: 36, hash 3f…".
QString AuditNewestText(const AuditTrail::Check& check);

// The printed list of entries (in the order given), no line longer than 80
// columns: each page starts with a heading (the title with date as
// "mm/dd/yyyy" and the page number, then `listed`, then the column names)
// and pages are separated by a form feed; lines end with CR LF. Each entry
// takes a line with its place, local time, client no., ID and action, then
// its detail and where it was done (host, user, disk) wrapped over lines
// of their own; nothing is cut, and an entry is never split over two
// pages. Control characters print as blanks.
QString AuditTrailPrintout(const QVector<AuditEntry>& entries, const QString& date,
                           const QString& listed);

// A value of the CSV export: as the client export writes it (quoted when
// it holds a comma, a quote or a line break), except that the apostrophe
// that keeps a spreadsheet from running a value as a formula (one that
// begins with =, +, -, @, a tab or a carriage return) is also put before a
// value that begins with an apostrophe, and trailing blanks are kept: so
// removing one leading apostrophe, where there is one, always gives the
// value back, and the export can be checked against its hashes.
QString AuditCsvField(const QString& value);

// The entries of a CSV export as ExportAuditTrail writes it (and as a
// spreadsheet program saves it again as CSV, quoting as it likes), each
// value with its leading apostrophe removed. Fails when the file cannot be
// read; *problem names the first line that is not an export's.
Status ReadAuditExport(const QString& path, QVector<AuditEntry>* entries, QString* problem);

// The header line of the CSV export: the table's field names.
QByteArray AuditTrailCsvHeader();
// Entries as lines of CSV, in the order given, each value as CsvField
// writes it, lines ended by CR LF.
QByteArray AuditTrailCsvLines(const QVector<AuditEntry>& entries);

// Writes the entries the filter lets through, newest first, to path as the
// client export writes its file: UTF-8 with a byte-order mark, the header
// line, then AuditTrailCsvLines, replacing any file there in one step.
// *rows receives the number of entries written. Fails with the database's
// or the file's error; the file is then as it was.
Status ExportAuditTrail(const AuditTrail& trail, const AuditTrail::Filter& filter,
                        const QString& path, int* rows);
