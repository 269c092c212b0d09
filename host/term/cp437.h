// Code page 437, the character set of the PC text screen, and its Unicode forms. The
// programs keep every text as code page 437 bytes; this is the one place where those
// bytes meet UTF-8 (the terminal, key input, screen dumps).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace term {

// The Unicode character the PC shows for a byte (the graphic forms of 1-31 and 127
// included; 0 shows as a blank, as on the screen).
char32_t Cp437ToUnicode(uint8_t byte);
// The byte that shows a Unicode character; nullopt when code page 437 has none.
std::optional<uint8_t> UnicodeToCp437(char32_t c);
// Appends the UTF-8 form of a character.
void AppendUtf8(std::string& out, char32_t c);
// Code page 437 text to UTF-8.
std::string Cp437ToUtf8(std::string_view text);
// UTF-8 text to code page 437; characters with no byte become "?".
std::string Utf8ToCp437(std::string_view text);
// Decodes one UTF-8 character from the front of `bytes`. Returns the number of bytes
// it takes (0 when the sequence is incomplete), and U+FFFD for a malformed one.
int DecodeUtf8(std::string_view bytes, char32_t& c);

}  // namespace term
