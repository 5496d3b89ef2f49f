#include "ScoringTables.h"

Status LoadScoringTables(const QString& folder, ScoringTables* tables)
{
    Q_UNUSED(folder);
    Q_UNUSED(tables);
    return Status::error(ErrorNumber::FileNotFound, QStringLiteral("CVNB.TXT"));
}
