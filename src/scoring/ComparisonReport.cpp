#include "ComparisonReport.h"

#include "ReportChannel.h"
#include "app/RunState.h"

Status WriteComparisonReport(RunState& state, ReportChannel& out)
{
    Q_UNUSED(state);
    Q_UNUSED(out);
    return Status::success();
}

Status WriteComparisonExplanation(RunState& state, ReportChannel& out)
{
    Q_UNUSED(state);
    Q_UNUSED(out);
    return Status::success();
}
