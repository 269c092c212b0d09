// The questions and the gauge that the copy engine and the delete share: the yes/no
// and abort questions, the question about a marked (read-only, hidden, system) file
// and the progress bar of the copy and delete panels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Asks a question on one line and tells whether the answer was Y.
bool AskYesNo(std::string_view question);
// True when ESC was pressed and the user answered Y to `question`. The keyboard is
// looked at now and then (`step` counts the caller's steps), never for every step.
bool AskAbort(std::string_view question, int64_t step);

// A bar of "█" and "░": kind 0 20 wide centred on column 20, 1 on column 60, other
// kinds 74 wide on columns 4 to 77; row 11 for kind -2, else 12.
void ProgressGauge(int64_t value, int64_t maximum, int kind);

// The question asked before a marked file is deleted or replaced: "READ ONLY ",
// "HIDDEN ", "SYSTEM " as the attributes have them.
std::string MarksText(uint8_t attributes);
// Asks about a marked file in delete mode 0 (and sets the mode by the answer); true
// when the file is to be deleted. Modes 1 and 3 delete, 2 and 4 skip.
bool ConfirmMarkedDelete(std::string_view path, std::string_view marks, int& mode);
