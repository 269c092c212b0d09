// The view, edit and print launcher: V, E and P run the viewer, editor or printer
// command of the configuration on the file under the cursor (or the tagged files), the
// ALT forms set the command up, CTRL+E edits the tagged files, CTRL+ALT+E starts the
// editor without a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct LoopState;

// The three commands, by the key's last letter.
enum class LaunchKind { Editor, Printer, Viewer };
LaunchKind LaunchKindOf(std::string_view key);
// The setting in "General" that holds the kind's command template: "editor",
// "printer", "viewer".
std::string_view LaunchSetting(LaunchKind kind);

// The launcher for a key ("E", "ALT+E", "CTRL+E", "CTRL+ALT+E", "V", "ALT+V", "FROMARC+V",
// "P", "ALT+P"). Leaves the program through the relaunch when it runs a command.
void ViewEditPrint(LoopState& loop, const std::string& key);

// The kind's command template run for the files (names as a template gets them, or
// full paths), expanded once, after `beforehand` and then `afterwards` (commands that
// are already command lines, such as the extraction of an archive member that is viewed
// and the removal of that copy). A viewer or editor comes back
// without a pause; the printer as "Pause After Execution" says. Returns only when
// nothing runs.
void Launch(LaunchKind kind, std::string_view templateText, const std::vector<std::string>& files,
            const std::vector<std::string>& afterwards = {}, const std::vector<std::string>& beforehand = {});
