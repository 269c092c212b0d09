// The standard DOS extended-error messages, by error number.
#pragma once

#include <string>

// Only the low 8 bits of the number count; numbers without a message give the
// default text.
std::string ErrorText(int number);
