// Associations: a file extension tied to a command template, kept in the section
// "Associations" of the configuration file. Files whose extension has one are
// coloured in the panes and run through it on ENTER.
#pragma once

#include <string>
#include <string_view>

// The key of an extension (or of a key): "." and the extension upper-cased, trailing
// blanks removed, cut to 4 characters (".TXT", ".C", ".HTM" for HTML).
std::string AssociationKey(std::string_view extension);
// The command of the extension's association, or an empty text.
std::string AssociationOf(std::string_view extension);
// Rebuilds the association list from the configuration file: the keys of the section's
// lines (at most 100), each followed by ",".
void LoadAssociationList();
// Whether the extension's key is a whole key of the association list (".C" is not
// ".COM").
bool IsAssociated(std::string_view extension);
