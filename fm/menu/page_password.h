// Page passwords of the user menu. A page's password lives in the 20-character hot-key
// field of its directory record. New passwords are kept there as a salted hash, never
// in the clear: "h", 4 characters of salt and 15 of the hash (90 bits of SHA-256 over
// the salt and the upper-cased password, strengthened by repetition), all from the
// alphabet "./0-9A-Za-z". An upper-cased password in the clear, as older menu files
// hold it, has no lower-case letter, so the two forms never mix up; it is still
// accepted.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The SHA-256 digest of the bytes.
std::array<uint8_t, 32> Sha256(std::string_view bytes);

// The field for `password` with the salt given (4 characters of the alphabet); the
// empty field for an empty password.
std::string PagePasswordField(std::string_view password, std::string_view salt);
// The field for `password` with a fresh random salt.
std::string NewPagePasswordField(std::string_view password);
// Whether the answer (letter case ignored) opens a page whose field is `field`; an
// empty field needs no password and matches only the empty answer.
bool PagePasswordMatches(std::string_view field, std::string_view answer);
