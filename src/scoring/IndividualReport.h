#pragma once

#include "ReportOptions.h"
#include "app/FileErrors.h"

struct RunState;
class ReportChannel;

// Writes the current client's reports into out, as REPORT.PRN holds them:
// the individual report (when the disk holds pretests, or posttests with
// chkPostReport), then the one-page report, the comparison report and the
// comparison explanation page as options select; clears options as it
// goes. The client must have been scored (LoadClientForScoring,
// ScoreScales, ComputePercentiles) for its administration. Fails, with the
// file and label named, when an explanation file or block is missing; the
// text written so far must then be discarded.
Status WriteIndividualReport(RunState& state, ReportOptions& options, ReportChannel& out);
