#include "RunState.h"

#include "DataLocation.h"

RunState::RunState(const QString& programFolder, Services services)
    : programFolder(programFolder), services(services), settings(programFolder)
{
}

QString RunState::programFile(const QString& name) const
{
    return DataLocation::FilePath(programFolder, name);
}
