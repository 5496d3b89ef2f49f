#pragma once

#include "ClientRecord.h"
#include "core/FileErrors.h"

#include <QString>
#include <QVector>

struct RunState;

// The older DOS version's pretest data. Its database ("CVNY.MDB") is turned
// into a flat file, "DATA.CVN", by a conversion script in the program folder
// ("importDB.sh", which a site may replace); the file's records are then
// appended to "ClientTable".

// One record of "DATA.CVN": 204 bytes, one byte a character (Windows-1252).
struct LegacyRecordFile
{
    static constexpr int RecordSize = 204;

    // The whole records in file order, empty ones (first byte 0) left out.
    QVector<ClientRecord> records;
    // Each record's place in the file, counted from 1 (empty ones counted).
    QVector<int> positions;
    // Bytes after the last whole record (a file cut short); not loaded.
    int strayBytes = 0;
};

// Decodes the records of a "DATA.CVN" image.
LegacyRecordFile ParseLegacyRecords(const QByteArray& bytes);

struct LegacyImportResult
{
    // False when the script failed or left no "DATA.CVN": nothing was
    // imported and reason says why in one line.
    bool converted = false;
    QString reason;
    int rowsAdded = 0;
    int strayBytes = 0;
};

// Runs the conversion script with the platform's shell in the program
// folder and waits for it, giving the event loop its turns meanwhile; then
// appends the records of "DATA.CVN" to "ClientTable", in one transaction:
// on the database server when the settings name one, otherwise in the
// client database in the program folder, which becomes ClientDBPath for
// the rest of the run. A script that fails or leaves no
// "DATA.CVN" is not an error: result->converted is false and nothing is
// changed. Errors of the client database or of reading "DATA.CVN" are
// returned (nothing is added then either).
Status ImportLegacyData(RunState& state, LegacyImportResult* result);
