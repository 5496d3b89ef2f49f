#pragma once

#include "core/FileErrors.h"

struct RunState;

// The scoring check-out sample: adds the fixed "Nondeviant Test n" client
// to the disk in use as slot ClientCount + 1, saves it, makes it current and
// counts it. On a failed save nothing is counted.
Status AddNonDeviantSample(RunState& state);
