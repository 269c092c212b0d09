/*
 * Turns the words after the file name into fields of PlayerOptions, and prints the usage text when
 * asked. Each word is put in upper case and then searched for every option's letters at any
 * position, so one word can carry several options and the slash itself is not needed. Words are
 * taken from left to right, so a later R: or P: replaces an earlier one.
 */
#include "player/command_line.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "player/playback.h"

namespace {

// Changes only ASCII a to z, whatever the locale; the tests below look for capitals alone.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The number after "R:" or "P:" as the C library's scanf reads it: blanks, a sign,
// then digits in `base` (0: a leading 0X reads hexadecimal, a leading 0 octal). False
// when no digit follows; the setting then keeps its value.
bool ScanNumber(std::string_view text, int base, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (base == 0) {
    base = 10;
    if (i < text.size() && text[i] == '0') {
      base = 8;
      // The X counts only with a hexadecimal digit after it. "0X1F" gives 31 and "010" gives 8,
      // while "0X" alone stays octal and reads as 0.
      if (i + 2 < text.size() && text[i + 1] == 'X' && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        base = 16;
        i += 2;
      }
    }
  }
  uint32_t number = 0;
  bool any = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    // The 99 given to other characters exceeds every base, so the first one ends the number:
    // "22050HZ" reads as 22050.
    if (digit >= base) break;
    // Unsigned arithmetic makes a number that is too long wrap modulo 2^32 instead of overflowing
    // a signed type.
    number = number * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    any = true;
  }
  if (!any) return false;
  value = static_cast<int32_t>(negative ? 0u - number : number);
  return true;
}

void TakeOption(const std::string& arg, PlayerOptions& options) {
  auto has = [&](std::string_view text) { return arg.find(text) != std::string::npos; };
  if (has("S")) options.info = false;
  if (has("!")) options.magnitude = 1;
  if (has("&")) options.magnitude = -1;
  if (has("#")) options.signedness = -8;
  if (has("$")) options.speakerTable = 0;
  if (has("X")) options.messages = true;
  if (has("D:1")) SelectTandyDac(options);
  if (has("D:2")) SelectPrinterDac(1, options);
  if (has("D:3")) SelectPrinterDac(2, options);
  if (has("D:4")) SelectPrinterDac(3, options);
  if (has("D:5")) SelectSoundBlaster(options);
  if (size_t at = arg.find("R:"); at != std::string::npos) {
    int32_t rate = 0;
    // Without a digit the old rate stays, and the message below shows that one. The cast keeps the
    // low 16 bits: 70000 becomes 4464.
    if (ScanNumber(std::string_view(arg).substr(at + 2), 10, rate))
      options.defaultRate = static_cast<uint16_t>(rate);
    if (options.messages) std::printf("Default Playback Rate changed to %u hz\n", options.defaultRate);
  }
  if (size_t at = arg.find("P:"); at != std::string::npos) {
    int32_t pitch = 0;
    // Base 0 lets the pitch be written in hexadecimal or octal, with a sign: "P:-0X10" gives -16.
    if (ScanNumber(std::string_view(arg).substr(at + 2), 0, pitch))
      options.pitch = static_cast<int16_t>(pitch);
    if (options.messages) std::printf("Default Playback Pitch adjusted by %i\n", options.pitch);
  }
}

}  // namespace

void PrintUsage() {
  std::printf(
      "\n"
      "Plays Tandy SND, VOC, WAV, & IFF sound files on PC Speaker \n"
      "\n"
      "SNDOUT [drive:][path] filename [/S][/!][/&] [R:xxxxx] [P:xxx] [D:n]\n"
      "\n"
      "/S Suppress File Information \n"
      "/! Amplify \n"
      "/& Silence \n"
      "R:xxxxx Set Default Playback Rate\n"
      "P:xxx   Set Default Playback Pitch\n"
      "D:n Select Sound Output 0 = Speaker, 1 = Tandy DAC, 2 = LP1 DAC\n"
      "    3 = LP2, 4 = LP3, 5 = Sound Blaster\n"
      "\n"
      "SNDOUT ver 1.2\n");
}

bool AsksForUsage(std::span<const std::string> args) {
  // "/?" counts only as part of a sole argument; with more words, the first is left to be taken as
  // a file name.
  if (!args.empty() && (args.size() > 1 || args[0].find("/?") == std::string::npos)) return false;
  PrintUsage();
  return true;
}

void TakeOptions(std::span<const std::string> words, PlayerOptions& options) {
  for (const std::string& word : words) TakeOption(Upper(word), options);
}
