// The line editor: edits one fixed-length text field in place, with insert and
// overwrite modes, a selection, a clipboard kept in the configuration file and a
// password mode; and the input box built on it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/text_screen.h"

// The editor's state between keys; positions are 1-based.
struct LineEditState {
  std::string text;  // always padded or cut to maxLength
  int maxLength = 1;
  int visibleWidth = 0;  // the field shows visibleWidth + 1 positions
  int cursor = 1;
  int windowStart = 1;
  int windowEnd = 0;
  bool insertMode = true;
  int selectionStart = 0;  // a selection exists while 0 < start < end; it is inclusive
  int selectionEnd = 0;
  bool passwordMode = false;
  bool firstKey = true;
};

// What the editor asks of the configuration file.
struct LineEditServices {
  std::function<std::string()> readClipboard;
  std::function<void(const std::string&)> writeClipboard;
  // The "Master Password" setting; empty when none is set.
  std::function<std::string()> masterPassword;
};

enum class LineEditOutcome { kContinue, kDone, kCancelled };

// The state at the start of editing. Visible width -1 selects password mode and -2
// overwrite mode (both then show the whole field); above 74 counts as 74. Cursor 0
// puts the cursor one blank behind the text. Leading blanks are dropped unless kept
// (a value whose blanks belong to it).
LineEditState StartLineEdit(std::string_view text, int maxLength, int visibleWidth, int cursor,
                            bool keepLeadingBlanks = false);

// Keeps the cursor in the field and the window over the cursor (before each drawing).
void ScrollLineEdit(LineEditState& state);

// Applies one key (its name and the character it typed). kDone: the key ended editing
// and the caller reads its name; kCancelled: ESC.
LineEditOutcome LineEditKey(LineEditState& state, std::string_view keyName, char typed,
                            const LineEditServices& services);

// Whether a key keeps the selection (the selecting, copying and deleting keys).
bool IsSelectionKey(std::string_view keyName);

// The characters shown for positions from..to: "*" for the text in password mode,
// blanks beyond the field.
std::string ShownPositions(const LineEditState& state, int from, int to);

// The key line written over the top screen row while a field is edited.
std::string LineEditKeyLine(const LineEditState& state);

// The clipboard and master password of the configuration file ("General").
LineEditServices ConfigLineEditServices();

// Edits `text` in place at the screen cursor and returns it (padded to maxLength), or
// the empty text after ESC; `text` holds the edited text whatever key ended it.
std::string LineEdit(std::string& text, int maxLength, int visibleWidth, int cursor,
                     std::string& keyName, bool keepLeadingBlanks = false);

// A framed box with a prompt, one field and a bottom line. Maximum length -1 asks for a
// password of up to 20 characters. Returns the answer without trailing blanks, or
// `cancelText` after ESC.
std::string InputBox(std::string_view prompt, std::string_view defaultText, int maxLength,
                     std::string& keyName, std::string_view cancelText,
                     std::string_view bottomText, bool keepLeadingBlanks = false);
// The same with a prompt that shows a host name as the terminal shows it.
std::string InputBox(const ShownText& prompt, std::string_view defaultText, int maxLength,
                     std::string& keyName, std::string_view cancelText,
                     std::string_view bottomText, bool keepLeadingBlanks = false);
