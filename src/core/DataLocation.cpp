/*
 * Maps the design's data locations and file names to real paths. ResolveFolder turns a location
 * into a folder, FilePath and ExistingPath find a file's spelling in it without regard to case,
 * DisplayName capitalizes a drive letter for messages, and VolumeRoot with MediumStatus turn a
 * device error into "disk not ready" when the medium is gone.
 */
#include "DataLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace DataLocation {

QString ResolveFolder(const QString& location, const QString& programFolder)
{
    QString path = location.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A drive-letter location: only C: is allowed and stands for the program folder. With program
    // folder "/opt/app", "c:\data" becomes "c:/data", then "/opt/app//data", and cleanPath gives
    // "/opt/app/data".
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter()) {
        if (path[0].toUpper() != QLatin1Char('C'))
            return {};
        path = programFolder + QLatin1Char('/') + path.mid(2);
    } else if (path.isEmpty() || QDir::isRelativePath(path)) {
        path = programFolder + QLatin1Char('/') + path;
    }
    return QDir::cleanPath(path);
}

QString FilePath(const QString& folder, const QString& name)
{
    if (folder.isNull())
        return {};
    QString bare = name;
    // Leading separators are removed, so "\TID" joins as "folder/TID".
    while (bare.startsWith(QLatin1Char('\\')) || bare.startsWith(QLatin1Char('/')))
        bare.remove(0, 1);
    const QString exact =
        folder.endsWith(QLatin1Char('/')) ? folder + bare : folder + QLatin1Char('/') + bare;
    if (QFileInfo::exists(exact))
        return exact;
    // Hidden and system entries are searched too; the first entry in the listing that matches
    // without regard to case is used.
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(bare, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return exact;
}

QString ExistingPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // A path without a slash, or one ending in a slash, is returned unchanged; "/TID" looks for
    // TID in the root folder "/".
    if (slash < 0 || slash == path.size() - 1)
        return path;
    return FilePath(slash == 0 ? QStringLiteral("/") : path.left(slash), path.mid(slash + 1));
}

QString DisplayName(const QString& location)
{
    QString shown = location;
    int start = 0;
    while (start < shown.size() && shown[start].isSpace())
        ++start;
    // Leading spaces are skipped only to find the drive letter and are kept in the result.
    if (shown.size() >= start + 2 && shown[start + 1] == QLatin1Char(':') &&
        shown[start].isLetter())
        shown[start] = shown[start].toUpper();
    return shown;
}

QString VolumeRoot(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return QStorageInfo(folder).rootPath();
}

Status MediumStatus(const Status& status, const QString& folder, const QString& volumeRoot)
{
    if (status.number != ErrorNumber::DeviceIO)
        return status;
    const QString now = VolumeRoot(folder);
    // With no recorded volumeRoot, only a vanished folder counts as a removed disk.
    if (now.isEmpty() || (!volumeRoot.isEmpty() && now != volumeRoot))
        return Status::error(ErrorNumber::DiskNotReady, status.detail);
    return status;
}

} // namespace DataLocation
