// Text functions on DOS names and paths that the file operations share: the target
// name of a wildcard copy, the parts of a filespec, the last occurrence of
// a text. None of them touches the disk.
#pragma once

#include <string>
#include <string_view>

// The name a file gets when it is copied or moved to `pattern`, as COPY forms it:
// *.BAK with REPORT.TXT gives REPORT.BAK, A?C.* with XYZ.TXT gives AYC.TXT. A name
// without extension keeps a final dot (*.* with README gives "README.").
std::string ForceMatch(std::string_view pattern, std::string_view name);

struct FileSpecParts {
  char drive = 0;          // the drive letter as written; 0 without one
  bool hasDrive = false;
  std::string directory;   // "" when the filespec names no directory; "\" for the root
  int directoryLength = 0;
  std::string name;
  int nameLength = 0;
};
// Splits an archive member's path or a filespec: C:\DIR\FILE.TXT gives
// drive C, directory \DIR and name FILE.TXT.
FileSpecParts SplitFileSpec(std::string_view fileSpec);

// The 1-based position of the last occurrence of `part` in `text`; 0 when it does not
// occur (and for an empty part).
int LastIndexOf(std::string_view text, std::string_view part);

// Helpers of the archive readers.
void ReverseText(std::string& text);
// Removes every occurrence of each of `characters` from `text`; returns the new length.
int RemoveChars(std::string& text, std::string_view characters);
// The code (0-255) of the character at the 1-based position; -1 outside the text.
int CharAt(std::string_view text, int position);
