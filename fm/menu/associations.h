// Associations: a file extension tied to a command template, kept in the section
// "Associations" of the configuration file. Files whose extension has one are
// coloured in the panes and run through it on ENTER.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The key of an extension (or of a key): "." and the extension upper-cased, trailing
// blanks removed, cut to 4 characters (".TXT", ".C", ".HTM" for HTML).
std::string AssociationKey(std::string_view extension);
// The key of a file name's extension ("prog.c" gives ".C", a name without "." gives
// "."); nullopt when it holds "=", which no key line can hold (it would read back as
// another key with another command).
std::optional<std::string> AssociationKeyOfFile(std::string_view fileName);
// The command of the extension's association, or an empty text.
std::string AssociationOf(std::string_view extension);
// Rebuilds the association list from the configuration file: the keys of the section's
// lines (at most 100), each followed by ",".
void LoadAssociationList();
// Whether the extension's key is a whole key of the association list (".C" is not
// ".COM").
bool IsAssociated(std::string_view extension);

// CTRL+ENTER on a file: asks for the command of the association of the file's
// extension (up to 200 characters, the current one offered) and keeps an answer that is
// not empty. A key holding "=" cannot be kept (it would read back as another key) and
// is refused with a message. True when the section changed.
bool EditAssociationOfFile(std::string_view fileName);
// SHIFT+ENTER: the section's lines in a list (up to 30); ENTER edits the command of the
// line (up to 250 characters; empty removes it), DEL removes the line, ESC ends. The
// association list is rebuilt at the end.
void EditAssociations();
