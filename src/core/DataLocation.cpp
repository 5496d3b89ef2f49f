#include "DataLocation.h"

#include <QDir>
#include <QFileInfo>

namespace DataLocation {

QString ResolveFolder(const QString& location, const QString& programFolder)
{
    QString path = location.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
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
    while (bare.startsWith(QLatin1Char('\\')) || bare.startsWith(QLatin1Char('/')))
        bare.remove(0, 1);
    const QString exact =
        folder.endsWith(QLatin1Char('/')) ? folder + bare : folder + QLatin1Char('/') + bare;
    if (QFileInfo::exists(exact))
        return exact;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(bare, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return exact;
}

} // namespace DataLocation
