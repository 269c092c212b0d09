// The program's command line, upper-cased: a word "is present" when it occurs anywhere
// in that text (so SET is present in C:\SETUP).
#pragma once

#include <string>
#include <string_view>

void SetCommandLine(std::string_view text);  // stored upper-cased
const std::string& CommandLine();
bool CommandWordPresent(std::string_view word);
