// The full stored names of the members a pane lists, by record number. A pane record
// holds a member's name cut to 8.3; the archivers are given the whole name, so that
// "index.html" is never taken for "index.htm".
#pragma once

#include <string>
#include <string_view>

// Forgets the pane's names (before its list is read again).
void ClearMemberNames(int pane);
// Keeps the stored name of record `record` (1-based) of the pane.
void KeepMemberName(int pane, int record, std::string_view storedName);
// The stored name of the record; "" when none was kept.
std::string MemberNameOf(int pane, int record);
