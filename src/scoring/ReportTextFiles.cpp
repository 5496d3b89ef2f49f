#include "ReportTextFiles.h"

#include "core/DataLocation.h"
#include "core/PlainText.h"
#include "core/TextCodec.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

Status ReadTextLines(const QString& folder, const QString& name, QStringList* lines)
{
    const QString path = DataLocation::FilePath(folder, name);
    if (path.isEmpty())
        return Status::error(ErrorNumber::PathNotFound, name.mid(1));
    const QFileInfo info(path);
    if (!info.exists())
        return Status::fromErrno(ENOENT, path);
    if (info.isDir())
        return Status::error(ErrorNumber::PathFileAccess, path);
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return Status::fromErrno(errno ? errno : EACCES, path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Status::fromErrno(errno ? errno : EIO, path);
    *lines = SplitLines(DecodeTextFile(bytes));
    return Status::success();
}

Status ReportTextFiles::lines(const QString& folder, const QString& name, QStringList* lines) const
{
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
        m_files.remove(key);
        return status;
    }
    m_files.insert(key, Entry{stamp, *lines});
    return Status::success();
}
