/*
 * Turns a failure into a list of text lines, shows it through the shared pick list and reduces the
 * key or click that closed it to a short answer. The lines are title, wrapped message, an empty
 * line and then the choices, and the box finds its choices by counting back from the end, so that
 * order must hold. One splitter of the choice text serves the layout, the clicks and the check of
 * an answer, which keeps them in step.
 */
#include "fm/fileops/error_box.h"

#include <utility>

#include "common/error_text.h"
#include "common/pick_list.h"
#include "fm/config/sound_events.h"

namespace {

std::vector<std::string> Choices(std::string_view choices) {
  std::vector<std::string> words;
  if (choices.empty()) return words;
  size_t start = 0;
  while (true) {
    size_t comma = choices.find(',', start);
    // Without a further comma the length is far too large, and substr stops at the end of the
    // text.
    words.emplace_back(choices.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return words;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr std::string_view kPressEscape = "Press ESCape to continue";

}  // namespace

// Width must be at least 1, or a pass could remove nothing and the loop would not end.
std::vector<std::string> WrapMessage(std::string_view message, size_t width) {
  std::vector<std::string> lines;
  while (message.size() > width) {
    // After the last blank that fits, else after the last backslash (a long path),
    // else where the line is full.
    size_t cut = message.rfind(' ', width);
    // The blank may sit just past a full line: "HELLO WORLD" at width 5 is cut at 5 into "HELLO"
    // and "WORLD".
    size_t next = cut + 1;
    if (cut == std::string_view::npos || cut == 0) {
      // The backslash stays on the line, so it has to lie within the width: "C:\DOS\LONGNAME" at
      // width 8 gives "C:\DOS\" and "LONGNAME".
      cut = message.rfind('\\', width - 1);
      cut = cut == std::string_view::npos || cut == 0 ? width : cut + 1;
      next = cut;
    }
    lines.emplace_back(message.substr(0, cut));
    message.remove_prefix(next);
  }
  lines.emplace_back(message);
  return lines;
}

std::vector<std::string> ErrorBoxLines(std::string_view message, std::string_view choices) {
  std::vector<std::string> lines{"[ ERROR ]"};
  for (std::string& line : WrapMessage(message, kErrorBoxWidth)) lines.push_back(std::move(line));
  lines.emplace_back();
  std::vector<std::string> words = Choices(choices);
  if (words.empty()) words.emplace_back(kPressEscape);
  lines.insert(lines.end(), words.begin(), words.end());
  return lines;
}

std::vector<std::string> ErrorDetailLines(std::string_view module, std::string_view routine,
                                          int code) {
  std::string number = std::to_string(code);
  if (code >= 0) number = " " + number;
  return {"",
          "Code    :" + number,
          "Message : " + ErrorText(code),
          "Module  : " + std::string(module),
          "Routine : " + std::string(routine)};
}

std::string ErrorBox(std::string_view module, std::string_view routine, std::string_view message,
                     int code, std::string_view choices) {
  PlaySound(kSoundOnError);
  const std::vector<std::string> lines = ErrorBoxLines(message, choices);
  const int count = static_cast<int>(lines.size()) - 1;
  // The choices follow the empty line after the message.
  const int firstChoice = count - static_cast<int>(choices.empty() ? 1 : Choices(choices).size()) + 1;
  // The keys that answer stand out: each choice's letter, or ESC.
  std::vector<PickListMark> marks;
  for (int line = firstChoice; line <= count; ++line)
    marks.push_back(choices.empty() ? PickListMark{line, 6, 3} : PickListMark{line, 0, 1});
  while (true) {
    PickListState state = StartPickList(lines, count, 1, {.labelMode = -1, .marks = marks});
    std::string keyName;
    ShowPickList(lines, state, 25, keyName);
    if (keyName == "ESC") return "A";
    if (keyName == "F1") {
      const std::vector<std::string> details = ErrorDetailLines(module, routine, code);
      PickListState detailState = StartPickList(details, 4, 1, {.labelMode = -1});
      std::string ignored;
      ShowPickList(details, detailState, 25, ignored, true);
      // The box is built afresh after the details, without the sound.
      continue;
    }
    if (state.clickedEntry >= firstChoice && !choices.empty()) {
      const std::string& choice = lines[static_cast<size_t>(state.clickedEntry)];
      if (!choice.empty()) return std::string(1, Upper(choice[0]));
    }
    return keyName;
  }
}

char ChoiceOfAnswer(std::string_view answer, std::string_view choices) {
  if (answer.starts_with("SHIFT+")) answer.remove_prefix(6);
  // Key names such as "ENTER" are longer than one letter and match no choice.
  if (answer.size() != 1) return 0;
  char letter = Upper(answer[0]);
  for (const std::string& word : Choices(choices))
    if (!word.empty() && Upper(word[0]) == letter) return letter;
  return 0;
}

// Choices must not be empty, since no answer could then end the loop; ESC ends it only when a
// choice begins with A.
char AskErrorChoice(std::string_view module, std::string_view routine, std::string_view message,
                    int code, std::string_view choices) {
  while (true) {
    char choice = ChoiceOfAnswer(ErrorBox(module, routine, message, code, choices), choices);
    if (choice != 0) return choice;
  }
}
