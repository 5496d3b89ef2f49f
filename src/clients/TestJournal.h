#pragma once

#include "clients/ClientRecord.h"
#include "core/FileErrors.h"

#include <QString>

#include <array>

// A test in progress as its journal holds it: whose it is and the answers
// accepted so far. The client file itself is written only when the test is
// completed; the journal lets a test cut short by a crash or a power cut be
// taken up again at the next unanswered item.
struct JournalContent
{
    QString clientFileName;             // the file name of the client file the test belongs to
    QString language;                   // "English" or "Spanish"
    ClientRecord record;                // the client as entered before the test
    std::array<int, 149> AnswerCodes{}; // [item], 0 = not answered

    // Items with an answer.
    int answeredCount() const;
    // The item after the last one answered: 1 when none was, 149 when the
    // last item was.
    int nextItem() const;
};

namespace TestJournal {

// The journal's path beside the client file ("CVNTEST.JNL" in the same
// folder, found whatever its letter case). Null for a null client file.
QString PathFor(const QString& clientFile);

// Creates or replaces the journal with content's header and answers, flushed
// to the medium, in one step: when the disk refuses, the journal there
// before (or none) stays as it was.
Status Begin(const QString& path, const JournalContent& content);

// Appends one accepted answer and flushes it to the medium; a refused
// append leaves the journal as it was. A later line for the same item
// replaces the earlier answer.
Status Append(const QString& path, int item, int code);

// Deletes the journal; a missing journal is no error.
Status Remove(const QString& path);

enum class ReadResult { Missing, Usable, Damaged };

// Reads a journal. A last line cut short by the crash (no line end) is
// left out: that answer had not been made safe yet. Anything else that does
// not parse, a header that is not the journal's, an unknown language, an
// answer out of range or one that skips ahead of the answers before it
// makes the journal Damaged, with *problem saying what was found. The file
// is never changed.
ReadResult Read(const QString& path, JournalContent* content, QString* problem);

} // namespace TestJournal
