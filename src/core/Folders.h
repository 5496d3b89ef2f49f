#pragma once

#include "FileErrors.h"

#include <QString>

// Where Corvane reads its own files and where it writes.
//
// The program folder holds what the program reads and never changes: the
// item bank, the tables and report texts, the recorded voice, the empty
// client database, the sample disks. Built or unpacked by hand, it is the
// folder of the executable, and the program writes there too, as it always
// has. Installed as a package, it is the package's data folder, which is
// not the user's to write: the site folder then takes what the program
// writes (the settings file, the client database, the reports and their
// copies, the disks a user works on).
namespace Folders {

// The program folder for an executable in applicationDir: that folder,
// unless it is the folder the package installs the commands in (/usr/bin);
// then the installed data folder.
QString ProgramFolder(const QString& applicationDir);

// The installed data folder and module folder, as the build configured them.
QString InstalledDataFolder();
QString InstalledModuleFolder();

// The site folder for programFolder: the folder named by CORVANE_SITE when
// set; otherwise the program folder itself unless it is the installed data
// folder; otherwise the folder named on the first line of systemConfig
// (/etc/corvane/site, so that the users of one computer share one folder);
// otherwise $XDG_DATA_HOME/corvane (~/.local/share/corvane), the user's own.
QString SiteFolder(const QString& programFolder,
                   const QString& systemConfig = QStringLiteral("/etc/corvane/site"));

// Makes a site folder ready for its first use: creates it and copies in the
// sample disks and the first settings file from the program folder. What
// is there already is left alone. Nothing is done when the two are the same.
Status PrepareSiteFolder(const QString& siteFolder, const QString& programFolder);

} // namespace Folders
