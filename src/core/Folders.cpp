/*
 * Decides which folder the program reads from and which it writes to, and seeds the write folder
 * on first start. ProgramFolder maps an executable in the install's command folder to the
 * installed data folder. SiteFolder then picks the folder for writes. PrepareSiteFolder, given
 * both, creates that folder, copies in the sample disk files it lacks and writes a first settings
 * file. Folders are compared by canonical path, so a link or a trailing slash does not make one
 * folder look like two.
 */
#include "Folders.h"

#include "FileModes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef CORVANE_INSTALL_DATADIR
// Used only when the build does not define the install folders.
#define CORVANE_INSTALL_DATADIR "/usr/share/corvane"
#endif
#ifndef CORVANE_INSTALL_BINDIR
#define CORVANE_INSTALL_BINDIR "/usr/bin"
#endif
#ifndef CORVANE_INSTALL_MODULEDIR
#define CORVANE_INSTALL_MODULEDIR "/usr/lib/corvane"
#endif

namespace Folders {

namespace {

QString clean(const QString& path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

bool sameFolder(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist, so a site folder not yet created
    // falls back to comparing cleaned absolute paths.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return clean(a) == clean(b);
}

// Copies the tree at source into target, file by file, leaving every file
// already in target as it is.
Status copyMissing(const QString& source, const QString& target)
{
    // Takes files only, hidden ones included. Each target directory is made only when a file needs
    // it, so an empty source folder is not reproduced.
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = target + QLatin1Char('/') + QDir(source).relativeFilePath(from);
        if (QFileInfo::exists(to))
            continue;
        if (!QDir().mkpath(QFileInfo(to).path()))
            return Status::error(ErrorNumber::PathFileAccess, QFileInfo(to).path());
        if (!QFile::copy(from, to))
            return Status::error(ErrorNumber::PathFileAccess, to);
        // The sample disks hold clients: the copy is its owner's alone, and
        // writable though the installed file is not.
        if (Status status = FileModes::MakePrivate(to); !status)
            return status;
    }
    return Status::success();
}

} // namespace

QString InstalledDataFolder()
{
    return QStringLiteral(CORVANE_INSTALL_DATADIR);
}

QString InstalledModuleFolder()
{
    return QStringLiteral(CORVANE_INSTALL_MODULEDIR);
}

QString ProgramFolder(const QString& applicationDir)
{
    if (sameFolder(applicationDir, QStringLiteral(CORVANE_INSTALL_BINDIR)))
        return InstalledDataFolder();
    return applicationDir;
}

QString SiteFolder(const QString& programFolder, const QString& systemConfig)
{
    // The environment variable wins over everything, even a hand-built program folder.
    const QString named = qEnvironmentVariable("CORVANE_SITE").trimmed();
    if (!named.isEmpty())
        return clean(named);
    if (!sameFolder(programFolder, InstalledDataFolder()))
        return programFolder;
    QFile config(systemConfig);
    if (config.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Only the first line is read. A blank line, like a missing file, falls through to the
        // user's own data folder.
        const QString shared = QString::fromUtf8(config.readLine()).trimmed();
        if (!shared.isEmpty())
            return clean(shared);
    }
    return clean(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/corvane"));
}

Status PrepareSiteFolder(const QString& siteFolder, const QString& programFolder)
{
    // A hand-built program folder is its own site folder, so there is nothing to create or copy.
    if (sameFolder(siteFolder, programFolder))
        return Status::success();
    if (!QDir().mkpath(siteFolder))
        return Status::error(ErrorNumber::PathFileAccess, siteFolder);
    const QString disks = programFolder + QStringLiteral("/disks");
    if (QFileInfo(disks).isDir()) {
        if (Status status = copyMissing(disks, siteFolder + QStringLiteral("/disks")); !status)
            return status;
    }
    // A first start opens on the demo disk, as a first start of a program
    // folder built by hand does.
    const QString settings = siteFolder + QStringLiteral("/cvntest.ini");
    if (!QFileInfo::exists(settings)) {
        // Prefers the demo disk when the program folder ships one. The path is written relative to
        // the site folder.
        const QString demo = QFileInfo::exists(disks + QStringLiteral("/demo-pretest"))
                                 ? QStringLiteral("disks/demo-pretest")
                                 : QStringLiteral("disks/pretest");
        QFile file(settings);
        // NewOnly fails if the file appeared since the exists check, so an existing settings file
        // is never overwritten.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return Status::error(ErrorNumber::PathFileAccess, settings);
        file.write(QStringLiteral("[Path]\r\nFilePath=%1\r\n").arg(demo).toUtf8());
        // A flush that fails is reported as a full disk.
        if (!file.flush())
            return Status::error(ErrorNumber::DiskFull, settings);
        file.close();
        // The settings file will hold the secret code's hash.
        if (Status status = FileModes::MakePrivate(settings); !status)
            return status;
    }
    return Status::success();
}

} // namespace Folders
