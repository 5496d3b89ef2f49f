#include "ProgramOutcomes.h"

Status ComputeProgramOutcomes(RunState&, const OutcomeRequest&, ProgramOutcomes*)
{
    return Status::error(ErrorNumber::DbCannotOpen, QStringLiteral("program outcomes"));
}

QByteArray OutcomeSummaryText(const ProgramOutcomes&, bool)
{
    return {};
}

QByteArray OutcomeCsv(const ProgramOutcomes&, bool)
{
    return {};
}
