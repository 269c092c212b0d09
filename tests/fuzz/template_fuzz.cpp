// Command templates as a user may write them, with answers as a user may type them:
// the expansion ends, asks at most once for each "%" the template holds (an answer or an
// inserted name never asks again), runs at most one "%S" command, and gives no more
// commands than the template has ";" parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fm/main/expand_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input: the template, then after a NUL the text every question is answered with
  // (ESC when there is none), and after a second NUL the file's long name.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t first = input.find('\0');
  const std::string templateText = input.substr(0, first);
  std::optional<std::string> answer;
  std::string longName = "notes.txt";
  if (first != std::string::npos) {
    const size_t second = input.find('\0', first + 1);
    answer = input.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) longName = input.substr(second + 1);
  }
  size_t asked = 0, ran = 0;
  TemplateDialogs dialogs{
      .chooseDrive = [&](std::string_view) -> std::optional<std::string> {
        ++asked;
        if (!answer) return std::nullopt;
        return std::string("A:");
      },
      .chooseOption = [&](std::string_view, const std::vector<std::string>& shown, int preselected) -> std::optional<int> {
        ++asked;
        if (shown.empty() || shown.size() > 50 || preselected < 0 || preselected >= static_cast<int>(shown.size()))
          std::abort();
        if (!answer) return std::nullopt;
        return static_cast<int>(answer->size() % shown.size());
      },
      .askText = [&](std::string_view, std::string_view, int maxLength) {
        ++asked;
        if (maxLength < 1 || maxLength > 200) std::abort();
        return answer;
      },
      .runNow = [&](std::string_view) { ++ran; },
      .syntaxError = [&](std::string_view) { ++asked; },
  };
  TemplateValues v;
  v.file = "NOTES.TXT";
  v.base = "NOTES";
  v.ext = "TXT";
  v.drive = "C:";
  v.path = "\\DIR\\";
  v.other = "D:\\";
  v.fullPath = "C:\\DIR\\NOTES.TXT";
  v.home = "C:\\NX4\\";
  v.longName = longName;
  const std::vector<std::string> commands = ExpandTemplate(templateText, {v}, dialogs);
  size_t percents = 0, parts = 1;
  for (char c : templateText) {
    percents += c == '%';
    parts += c == ';';
  }
  if (asked + ran > percents || ran > 1 || commands.size() > parts) std::abort();
  return 0;
}
