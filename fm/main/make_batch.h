// The batch command for tagged files (CTRL+B): one command template, expanded for every
// tagged entry of the pane, written as a batch file in the pane's directory and run
// through the relaunch when it has the name offered for running it directly.
#pragma once

#include <string>
#include <string_view>

// The name MakeBatch writes and runs when no name is given.
inline constexpr std::string_view kDirectBatchName = "NXBATCH.BAT";

// Writes the batch file `batchName` (empty: NXBATCH.BAT; ".BAT" added to a name without
// extension) with `command` expanded for each tagged entry of the pane, in order. Runs
// it when it is NXBATCH.BAT. A file that cannot be written is reported and nothing runs;
// a cancelled answer writes and runs nothing. Returns only when nothing runs.
void MakeBatch(int pane, std::string_view command, std::string batchName);
