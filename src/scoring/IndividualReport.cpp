#include "IndividualReport.h"

#include "ReportChannel.h"
#include "app/RunState.h"

Status WriteIndividualReport(RunState& state, ReportOptions& options, ReportChannel& out)
{
    Q_UNUSED(state);
    Q_UNUSED(options);
    Q_UNUSED(out);
    return Status::success();
}
