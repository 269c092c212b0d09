// The walk that the tree scan and the global search share: every directory below a
// start, in pre-order, subdirectories in ascending name order; never through a link,
// never into the kernel's virtual file systems (/proc, /sys, /dev), into another file
// system only when "Scan Other File Systems" ("General") is 1 (else its mount point is
// entered as a directory without entries). A directory that cannot
// be read is counted and left out; one whose path would not fit a tree file or a pane
// entry (80 characters with its "\") is counted as too deep. The walk shows how far it
// has come now and then, and ESC stops it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/dir_walk.h"
#include "common/dos_services.h"

struct TreeWalkCounts {
  int directories = 0;  // entered and listed
  int unreadable = 0;   // could not be listed
  int tooDeep = 0;      // paths longer than a tree file or pane entry holds
  int linksSkipped = 0, otherFileSystems = 0, virtualSkipped = 0;
  bool stopped = false;  // ESC, or the visitor, ended the walk
};

struct TreeWalk {
  bool otherFileSystems = false;
  // A directory entered: its path ("C:\DOS", the root "C:"); a mount point not walked
  // is told here too. False ends the walk.
  std::function<bool(const std::string& directory)> enter;
  // Each entry of that directory that is no directory ("." and ".." never come): its
  // name is `listing.Name(index)`, its record (attributes, date, size) is read only when
  // asked for with `listing.Record`.
  std::function<void(const std::string& directory, const WalkDirectory& listing, size_t index)> file;
  // Told now and then (a few times a second) how far the walk has come; returns false
  // to stop it. Given: the counts and the directory being listed.
  std::function<bool(const TreeWalkCounts& counts, const std::string& directory)> progress;
};

// Whether the configuration asks the walk into other file systems.
bool WalkOtherFileSystems();

// Walks `start` ("C:\WORK", "C:" or "C:\") and everything below it.
void WalkTree(std::string_view start, const TreeWalk& walk, TreeWalkCounts& counts);

// Reads a waiting key without waiting: true when it was ESC (any other key is dropped).
bool EscapePressed();
