/*
 * Takes a file's size and modification time from a single stat call, or leaves size at -1 when the
 * path is empty, missing or not a regular file. inFolder first tries the name joined to the folder
 * as spelled, and calls DataLocation's lookup only when that misses.
 */
#include "FileStamp.h"

#include "DataLocation.h"

#include <QFile>

#include <sys/stat.h>

FileStamp FileStamp::of(const QString& path)
{
    FileStamp stamp{path, -1, 0};
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return stamp;
    stamp.size = info.st_size;
    // Seconds and nanoseconds are folded into one count, so two writes within one second still
    // give different stamps.
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

FileStamp FileStamp::inFolder(const QString& folder, const QString& name)
{
    if (folder.isNull())
        return {};
    QString bare = name;
    while (bare.startsWith(QLatin1Char('\\')) || bare.startsWith(QLatin1Char('/')))
        bare.remove(0, 1);
    const QString exact =
        folder.endsWith(QLatin1Char('/')) ? folder + bare : folder + QLatin1Char('/') + bare;
    FileStamp stamp = of(exact);
    if (stamp.exists())
        return stamp;
    const QString found = DataLocation::FilePath(folder, name);
    return found == exact ? stamp : of(found);
}
