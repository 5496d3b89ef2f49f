#pragma once

#include "core/FileErrors.h"
#include "core/FileStamp.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Every line of the text file name ("\\CVNINVAL.TXT") of folder (the name
// matched without regard to case), without line ends: a line ends at CR LF,
// LF or a lone CR. A file that is not UTF-8 is read as Windows-1252. Fails,
// naming the file, with 53 when it is missing, 76 when the folder is, and
// the file's own error when it cannot be read.
Status ReadTextLines(const QString& folder, const QString& name, QStringList* lines);

// The explanation files, CVNINVAL.TXT and COMXPLAN.TXT as the reports read
// them: each file is read once and its lines kept while its size and
// modification time stay the same, so a batch reads each file once and an
// edited file still takes effect with the next report. Reading does not
// change what the owner sees, so it works on a const cache.
class ReportTextFiles
{
public:
    // ReadTextLines through the cache.
    Status lines(const QString& folder, const QString& name, QStringList* lines) const;

private:
    struct Entry
    {
        FileStamp stamp;
        QStringList lines;
    };
    mutable QHash<QString, Entry> m_files; // by folder and name
};
