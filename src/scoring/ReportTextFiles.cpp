/*
 * Reads a folder's text file as lines with control characters dropped, and lets
 * ReportTextFiles::lines reuse kept lines while the file's stamp matches, reading afresh
 * otherwise.
 */
#include "ReportTextFiles.h"

#include "core/DataLocation.h"
#include "core/PlainText.h"

Status ReadTextLines(const QString& folder, const QString& name, QStringList* lines)
{
    QString text;
    if (Status status = ReadTextFile(DataLocation::FilePath(folder, name), name, &text); !status)
        return status;
    *lines = SplitLines(DropControls(text));
    return Status::success();
}

Status ReportTextFiles::lines(const QString& folder, const QString& name, QStringList* lines) const
{
    // A line break joins folder and name, so the same name in two folders keeps two entries.
    const QString key = folder + QLatin1Char('\n') + name;
    // Taken before the file is read: a change made while it is read shows
    // as a changed stamp next time.
    const FileStamp stamp = FileStamp::inFolder(folder, name);
    const auto cached = m_files.constFind(key);
    if (stamp.exists() && cached != m_files.constEnd() && cached->stamp == stamp) {
        *lines = cached->lines;
        return Status::success();
    }
    if (Status status = ReadTextLines(folder, name, lines); !status) {
        // A failed read forgets the old entry, so the next call reads the file again.
        m_files.remove(key);
        return status;
    }
    m_files.insert(key, Entry{stamp, *lines});
    return Status::success();
}
