#pragma once

struct RunState;

// Delete Names: after the user confirms the warning, scrambles the name of
// every client on the data disk that still has one (ScrambleClientNames)
// and says when it is done. A failure is reported through the state's
// prompter with what was done and what was not (the client file, the pair
// file, the journal); the names scrambled before it stay so.
void DeleteClientNames(RunState& state);
