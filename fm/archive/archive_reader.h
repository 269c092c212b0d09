// The archive directory reader: walks the members of an archive file like a directory
// search. One archive is walked at a time; ArcFindFirst replaces any earlier walk and
// every caller ends its walk with ArcClose.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/dos_services.h"
#include "fm/archive/archive_walk.h"

// Opens `archiveName` (a name without "." is tried with the archive endings in turn),
// decides its kind and makes the first member matching `pattern` current. Returns a
// walk status (kArcFound, kArcNotArchive, kArcEndOfFile) or a DOS error.
int ArcFindFirst(std::string_view archiveName, std::string_view pattern);
// Makes the next matching member current.
int ArcFindNext();
// The current member's name as stored, directories included; empty when it has none
// that can be listed.
std::string ArcEntryName();
struct ArchiveSizes {
  uint32_t uncompressed = 0, compressed = 0;
};
ArchiveSizes ArcEntrySizes();
DosDate ArcEntryDate();
DosTime ArcEntryTime();
// The whole walk state, for listing the current member and telling why a walk ended.
const ArchiveState& ArcCurrent();
void ArcClose();

// 0 when the file is an archive with at least one member to list.
int IsArchive(std::string_view fileName);
