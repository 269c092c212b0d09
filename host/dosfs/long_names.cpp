// Long names in code page 437 for host names, and back.
//
// The programs keep every text in code page 437, while a host name is any bytes (UTF-8
// as a rule). The exact long form keeps every host name whole, so that a file whose
// name holds a character code page 437 lacks, or bytes that are no UTF-8, can still be
// copied, moved and renamed under its own name: what the form cannot hold as itself is
// written as "<" + the hexadecimal digits of its host bytes + ">" ("en<e28093>dash.txt").
// The characters DOS reserves in paths ("\", "?", "*", ...) and "<", ">" themselves
// are written that way too, so the form reads back as exactly one host name.
#include <string_view>

#include "host/dosfs/internal.h"
#include "host/term/cp437.h"

namespace dosfs::detail {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// A code page 437 byte that stands for itself in the exact form.
bool KeepsItself(uint8_t byte) {
  if (byte < 0x20 || byte == 0x7F) return false;
  return std::string_view("\"*/:<>?\\|").find(static_cast<char>(byte)) == std::string_view::npos;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  out += '<';
  for (char c : bytes) {
    auto b = static_cast<uint8_t>(c);
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 15];
  }
  out += '>';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of "<hh..>" at the front of `text`; the count of characters it takes, 0
// when the front is no such form.
size_t ReadEscape(std::string_view text, std::string& bytes) {
  size_t close = text.find('>');
  if (close == std::string_view::npos || close < 3 || close % 2 == 0) return 0;
  bytes.clear();
  for (size_t i = 1; i < close; i += 2) {
    int high = HexValue(text[i]), low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) return 0;
    bytes += static_cast<char>(high * 16 + low);
  }
  return close + 1;
}

// The host bytes of a text in the exact form; strict: a "<" or ">" outside a "<hex>"
// piece is refused.
std::optional<std::string> DecodeLong(std::string_view longName, bool strict) {
  std::string host;
  while (!longName.empty()) {
    std::string bytes;
    size_t taken = longName[0] == '<' ? ReadEscape(longName, bytes) : 0;
    if (taken > 0) {
      host += bytes;
      longName.remove_prefix(taken);
      continue;
    }
    if (strict && (longName[0] == '<' || longName[0] == '>')) return std::nullopt;
    host += term::Cp437ToUtf8(longName.substr(0, 1));
    longName.remove_prefix(1);
  }
  return host;
}

}  // namespace

std::string ExactLongName(std::string_view hostName) {
  std::string out;
  while (!hostName.empty()) {
    char32_t c = 0;
    int length = term::DecodeUtf8(hostName, c);
    size_t taken = length > 0 ? static_cast<size_t>(length) : 1;
    std::string_view bytes = hostName.substr(0, taken);
    hostName.remove_prefix(taken);
    // Only a character that comes back as the same bytes stands for itself.
    std::string again;
    term::AppendUtf8(again, c);
    auto byte = term::UnicodeToCp437(c);
    if (length > 0 && again == bytes && byte && KeepsItself(*byte) && term::Cp437ToUnicode(*byte) == c) {
      out += static_cast<char>(*byte);
    } else {
      AppendEscaped(out, bytes);
    }
  }
  return out;
}

std::optional<std::string> HostNameOfLong(std::string_view longName, bool strict) {
  std::optional<std::string> host = DecodeLong(longName, strict);
  // No host entry has such a name: "/" would reach into another directory, "." and
  // ".." are the directory and its parent.
  if (!host || host->find_first_of(std::string_view("/\0", 2)) != std::string::npos || *host == "." || *host == "..")
    return std::nullopt;
  return host;
}

}  // namespace dosfs::detail

namespace dosfs {

std::string HostTextOfLong(std::string_view exactLong) {
  return detail::DecodeLong(exactLong, false).value_or(std::string());
}

}  // namespace dosfs
