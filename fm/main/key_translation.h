// What a key name means in the main loop before it is dispatched: the SHIFT+CTRL form
// of a key, keys that change meaning in archive and global-list panes, the aliases of
// the plus and minus keys, and the speed search that follows every key.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// "SHIFT+CTRL+C" acts as "C": a key held with both modifiers acts as the plain key.
std::string WithoutShiftCtrl(std::string_view key);

// Keys that mean something else, or nothing (the empty name), when the current or the
// other pane lists an archive (source neither empty nor "[GLOBAL]") or a global list.
std::string TranslateForSources(std::string_view key, std::string_view currentSource,
                                std::string_view otherSource);

// "PLUS", "=" and "SHIFT+=" are "+"; "ALT+PLUS" and "ALT+=" are "ALT++"; "MINUS" is "-"
// and "ALT+MINUS" "ALT+-".
std::string KeyAlias(std::string_view key);

// The speed search after a key: a SHIFT key that typed a printable character adds that
// character, upper-cased, to `searchText` and moves the cursor to the first entry from
// the cursor on (wrapping once) whose "NAME.EXT" name starts with the text; the cursor
// stays when none does. Any other key empties the text. `nameAt` gives the upper-case
// "NAME.EXT" name at a position 1..count.
void SpeedSearch(std::string_view key, char typed, std::string& searchText, int& cursor,
                 int count, const std::function<std::string(int)>& nameAt);
// The search step of SpeedSearch for one character (also each character of a paste at
// the panes, which goes to the speed search rather than to the commands).
void SpeedSearchAdd(char typed, std::string& searchText, int& cursor, int count,
                    const std::function<std::string(int)>& nameAt);

// Whether a pane's source is an archive (neither a directory nor a global list).
bool IsArchiveSource(std::string_view source);
