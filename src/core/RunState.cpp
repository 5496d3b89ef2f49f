/*
 * Builds the run-wide state, and joins file names to the program or site folder through
 * DataLocation.
 */
#include "RunState.h"

#include "DataLocation.h"

// settings is built from this->siteFolder, already defaulted, not from the possibly empty
// parameter; this works because siteFolder is declared before settings.
RunState::RunState(const QString& programFolder, Services services, const QString& siteFolder)
    : programFolder(programFolder), siteFolder(siteFolder.isEmpty() ? programFolder : siteFolder),
      services(services), settings(this->siteFolder)
{
}

QString RunState::siteFile(const QString& name) const
{
    return DataLocation::FilePath(siteFolder, name);
}

QString RunState::programFile(const QString& name) const
{
    return DataLocation::FilePath(programFolder, name);
}
