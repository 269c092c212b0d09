// The help launcher: the help viewer NX4HELP runs as a child program on a topic while
// the file manager waits, and the screen is put back as it was.
#pragma once

#include <string>
#include <string_view>

// The topics the file manager opens besides the contents (an empty topic).
inline constexpr std::string_view kHelpSystemInformation = "SYSTEM INFORMATION";
inline constexpr std::string_view kHelpMenu = "MENU";
inline constexpr std::string_view kHelpEnvironmentEditor = "ENVIRONMENT EDITOR";

// Runs HomeDir + "\NX4HELP " + topic and restores the screen afterwards. Says so on
// the screen when the viewer is missing or cannot be run.
void ShowHelp(std::string_view topic);
