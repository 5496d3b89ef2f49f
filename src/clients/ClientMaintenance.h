#pragma once

#include "ClientDatabase.h"
#include "core/FileErrors.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct RunState;

// The supervisor's upkeep of client data: the pretest database's list, the
// deletion of one of its rows, the printed list, the export for the site's
// statistics, and the scrambling of the names on a data disk.

// The number of client lines on a page of the printed list.
inline constexpr int ClientListPageLines = 53;

// The printed list of rows (in stored order) as lines, date as
// "mm/dd/yyyy": a heading of three lines, then one line per row, the
// heading again (page number one higher) right after each full page.
// Columns never run into each other: text that would pass the next column
// is followed by a single blank instead.
QStringList ClientListLines(const QVector<ClientDatabase::ListRow>& rows, const QString& date);

// Reads every row of "ClientTable" and writes the printed list into
// REPORT.PRN in the program folder, replacing it in one step (UTF-8, lines
// ended by CR LF). Fails with the database's or the file's error; an older
// REPORT.PRN then stays as it was.
Status WriteClientList(RunState& state, const QString& date);

// Deletes the first row (stored order) whose ID number is ssn, 11
// characters, and recounts PretestCount. Nothing else is touched: the
// client's records on any data disk stay. *found tells whether a row went.
Status DeletePretestClient(RunState& state, const QString& ssn, bool* found);

// The steps of the scrambling, in their order.
enum class ScrambleStep { ClientFile, PairFile, Journal };

// Scrambles the name of every client on the data disk whose name is not yet
// deleted, marks it deleted and rewrites its record, then scrambles the
// names in the disk's pair file too, and the name in the journal of a test
// cut short on the disk (the pretest database is left alone). Stops at the
// first step that fails and returns its error, with *failedStep (when
// given) naming it: a step is never begun before the ones above it are
// done. In the client file a record that cannot be written is restored in
// memory, so the table matches the disk. *scrambled counts the records
// rewritten.
Status ScrambleClientNames(RunState& state, int* scrambled, ScrambleStep* failedStep = nullptr);

// Every row of "ClientTable" as CSV for the site's statistics: UTF-8 with a
// byte-order mark, a header line with the field names, one line per row in
// stored order, each value as CsvField writes it, lines ended by CR LF.
QByteArray ClientTableCsv(const QVector<ClientRecord>& rows);

// Writes ClientTableCsv of the whole table to path, replacing any file
// there in one step. *rows receives the number of rows written.
Status ExportClientTable(const ClientDatabase& db, const QString& path, int* rows);
