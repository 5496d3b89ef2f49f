#pragma once

#include "app/FileErrors.h"

struct RunState;
class ReportChannel;

// The pretest-versus-posttest comparison of the current (posttest) client
// and its linked pretest (PretestClients[1]).
Status WriteComparisonReport(RunState& state, ReportChannel& out);

// The comparison explanation page, from COMXPLAN.TXT.
Status WriteComparisonExplanation(RunState& state, ReportChannel& out);
