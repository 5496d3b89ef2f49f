#pragma once

#include "ClientRecord.h"
#include "core/FileErrors.h"
#include "core/WholeFile.h"

#include <QVector>

// The data disk's record files: the client file (206-byte records, record n
// is slot n) and the pair file (349-byte records, appended).
namespace ClientFiles {

struct ClientFileContent
{
    QVector<ClientRecord> records; // the whole records read, in file order
    qint64 length = 0;             // bytes in the file
    bool partialTail() const { return length % ClientRecord::Size != 0; }
    qint64 wholeRecords() const { return length / ClientRecord::Size; }
};

// Reads the whole records of the client file, the first maxRecords of them
// when maxRecords is not negative: a file of any length then costs no more
// memory than those. A trailing partial record is not loaded (and the file
// is not touched); the caller decides what to say.
Status ReadClientFile(const QString& path, ClientFileContent* content, int maxRecords = -1);

// The writes below take from a file that exists the rights of other users
// (FileModes::TightenOpen): they all write client data.

// Writes record as record number index (1-based) in place, creating the
// file when needed, and flushes it to the medium before returning. A write
// the disk refuses part way is taken back: the file keeps its old bytes and
// length (a file this call created goes again).
Status WriteClientRecord(const QString& path, int index, const ClientRecord& record);

// Appends record after the last whole record of the pair file and flushes
// it. A partial record at the end is written over: the file then ends in
// whole records again.
Status AppendPairRecord(const QString& path, const PairRecord& record);

// Rewrites the 25-character name at the start of pair record index
// (1-based) in place and flushes it; the rest of the record stays.
Status WritePairRecordName(const QString& path, int index, const QString& name);

// Appends bytes to the file at path and flushes them. A write the disk
// refuses part way is taken back: the file keeps exactly its old bytes.
Status AppendToFile(const QString& path, const QByteArray& bytes);

// Creates or replaces the file at path with bytes, flushed, in one step: a
// refused write leaves the old file (or none) as it was.
Status ReplaceFile(const QString& path, const QByteArray& bytes, ReplaceOptions options = {});

// Writes bytes at offset in place and flushes them; a write the disk
// refuses part way is taken back.
Status WriteBytesAt(const QString& path, qint64 offset, const QByteArray& bytes);

// Creates or replaces a text file holding the single line text, flushed.
Status WriteTextFile(const QString& path, const QByteArray& text);

// The first line of a text file, without its line ending.
Status ReadFirstLine(const QString& path, QString* line);

} // namespace ClientFiles
