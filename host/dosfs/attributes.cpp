// DOS attributes and packed dates over host files.
//
// Read-only on a file is the owner's write bit, so that Linux tools see the same
// protection; on a directory it lives in the extended attribute only, since a
// directory without write permission could not be filled by a copy. Hidden, system and
// archive live in the extended attribute "user.DOSATTRIB" as the text "0xNN", the form
// Linux file servers have long used for exactly this. A name beginning with "." reads
// hidden, as the shells hide it. Without an extended attribute a file reads as archive
// (as a new file on DOS does) and a directory as plain.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "host/dosfs/dosfs.h"
#include "host/dosfs/internal.h"

namespace dosfs {
namespace detail {
namespace {

constexpr const char* kAttrName = "user.DOSATTRIB";
constexpr uint8_t kRO = 1, kHidden = 2, kSystem = 4, kDirectory = 16, kArchive = 32;

// The stored attribute byte; nullopt when the entry has none (or the file system
// keeps no extended attributes).
std::optional<uint8_t> StoredAttributes(const std::string& hostPath) {
  char buffer[64];
  ssize_t n = getxattr(hostPath.c_str(), kAttrName, buffer, sizeof buffer);
  if (n < 3 || buffer[0] != '0' || (buffer[1] != 'x' && buffer[1] != 'X')) return std::nullopt;
  unsigned value = 0;
  int digits = 0;
  for (ssize_t i = 2; i < n && digits < 8; ++i, ++digits) {
    char c = buffer[i];
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) break;
    value = value * 16 + static_cast<unsigned>(v);
  }
  if (digits == 0) return std::nullopt;
  return static_cast<uint8_t>(value & 0xFF);
}

bool IsDotName(std::string_view name) { return !name.empty() && name[0] == '.' && name != "." && name != ".."; }

}  // namespace

uint8_t AttributesOf(const std::string& hostPath, const struct stat& st, std::string_view name) {
  bool directory = S_ISDIR(st.st_mode);
  auto stored = StoredAttributes(hostPath);
  uint8_t attributes = 0;
  if (directory) {
    attributes = kDirectory | (stored ? (*stored & (kRO | kHidden | kSystem | kArchive)) : 0);
  } else {
    attributes = stored ? (*stored & (kHidden | kSystem | kArchive)) : kArchive;
    if (!(st.st_mode & S_IWUSR)) attributes |= kRO;
  }
  if (IsDotName(name)) attributes |= kHidden;
  return attributes;
}

bool IsReadOnly(const std::string& hostPath, const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) return !(st.st_mode & S_IWUSR);
  auto stored = StoredAttributes(hostPath);
  return stored && (*stored & kRO);
}

PackedDateTime PackDateTime(const timespec& when) {
  struct tm t;
  time_t seconds = when.tv_sec;
  if (!localtime_r(&seconds, &t) || t.tm_year < 80) return {(1 << 5) | 1, 0};  // 1 January 1980
  if (t.tm_year > 207) return {static_cast<uint16_t>((127 << 9) | (12 << 5) | 31), static_cast<uint16_t>((23 << 11) | (59 << 5) | 29)};
  return {static_cast<uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday),
          static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2))};
}

std::optional<timespec> UnpackDateTime(uint16_t date, uint16_t time) {
  struct tm t {};
  t.tm_year = 80 + (date >> 9);
  t.tm_mon = ((date >> 5) & 15) - 1;
  t.tm_mday = date & 31;
  t.tm_hour = time >> 11;
  t.tm_min = (time >> 5) & 63;
  t.tm_sec = (time & 31) * 2;
  t.tm_isdst = -1;
  if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 59)
    return std::nullopt;
  // mktime reads the zone's description again on every call (a file look each time):
  // the zone's offset at the last time it gave is tried first, and taken where the
  // zone has that offset a day before and after too (no change of offset near, so
  // the local time names that one moment) and gives the local time back. The zone
  // itself is asked again at least once a second, and whenever TZ changes.
  struct Known {
    long offset = 0;
    int64_t untilNs = 0;
    std::string zone;
  };
  static Known known;
  const char* zone = getenv("TZ");
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const int64_t nowNs = int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
  if (nowNs < known.untilNs && known.zone == (zone ? zone : "")) {
    struct tm utc = t;
    const time_t guess = timegm(&utc) - known.offset;
    struct tm back, before, after;
    const time_t dayBefore = guess - 86400, dayAfter = guess + 86400;
    if (localtime_r(&guess, &back) && localtime_r(&dayBefore, &before) && localtime_r(&dayAfter, &after) &&
        back.tm_gmtoff == known.offset && before.tm_gmtoff == known.offset && after.tm_gmtoff == known.offset &&
        back.tm_year == t.tm_year && back.tm_mon == t.tm_mon && back.tm_mday == t.tm_mday &&
        back.tm_hour == t.tm_hour && back.tm_min == t.tm_min && back.tm_sec == t.tm_sec)
      return timespec{guess, 0};
  }
  struct tm check = t;
  time_t seconds = mktime(&check);
  if (seconds == static_cast<time_t>(-1) || check.tm_mday != t.tm_mday) return std::nullopt;
  known = Known{check.tm_gmtoff, nowNs + 1'000'000'000, zone ? zone : ""};
  return timespec{seconds, 0};
}

}  // namespace detail

using namespace detail;

bool CanWriteInto(std::string_view directory) {
  std::string host;
  struct stat st {};
  return HostPathOf(directory, host) == 0 && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         (st.st_mode & S_IWUSR) && access(host.c_str(), W_OK) == 0;
}

int GetAttributes(std::string_view path, uint8_t& attributes) {
  attributes = 0;
  Resolved target;
  int error = Resolve(path, NameForm::Short, target);
  if (error) return error;
  if (target.isRoot) return 2;  // DOS has no directory entry for a root
  const HostAt at = At(target);
  struct stat st;
  if (fstatat(at.dir, at.c_str(), &st, 0) != 0) {
    if (fstatat(at.dir, at.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return DosErrorOf(errno, false);
  }
  attributes = AttributesOf(ReachPathOf(target), st, HostNameOf(target.host));
  return 0;
}

int SetAttributes(std::string_view path, uint8_t attributes) {
  Resolved target;
  int error = Resolve(path, NameForm::Short, target);
  if (error) return error;
  if (target.isRoot) return 5;
  ShownAs shownAs;
  if (int mismatch = CheckShown(target, NameForm::Short, shownAs)) return mismatch;
  if (int failed = StoreAttributes(ReachPathOf(target), attributes)) return failed;
  return WriteThrough({{MirrorStep::Attributes, target.host, ""}});
}

int detail::StoreAttributes(const std::string& host, uint8_t attributes) {
  ++OwnFileChanges();
  int error = 0;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return DosErrorOf(errno, false);
  bool directory = S_ISDIR(st.st_mode);
  uint8_t keep = directory ? (kRO | kHidden | kSystem | kArchive) : (kHidden | kSystem | kArchive);
  uint8_t stored = attributes & keep;
  uint8_t plain = directory ? 0 : kArchive;
  auto writeStored = [&]() -> int {
    if (stored == plain && !StoredAttributes(host)) return 0;
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", stored);
    if (setxattr(host.c_str(), kAttrName, text, 4, 0) == 0) return 0;
    // A file system without extended attributes keeps the plain attributes, silently.
    if (errno == ENOTSUP || errno == EOPNOTSUPP) return 0;
    return DosErrorOf(errno, true);
  };
  if (directory) return writeStored();
  // The owner cannot change the extended attribute of a file without write permission,
  // so the write bit is given first and taken last.
  bool readOnly = attributes & kRO;
  if (!readOnly && !(st.st_mode & S_IWUSR) && chmod(host.c_str(), st.st_mode | S_IWUSR) != 0)
    return DosErrorOf(errno, true);
  error = writeStored();
  if (readOnly && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) &&
      chmod(host.c_str(), st.st_mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && !error)
    error = DosErrorOf(errno, true);
  return error;
}

void detail::ClearStoredAttributes(const std::string& hostPath) {
  ++OwnFileChanges();
  removexattr(hostPath.c_str(), kAttrName);
}

void detail::MarkArchive(const std::string& hostPath) {
  auto stored = StoredAttributes(hostPath);
  if (!stored || (*stored & kArchive)) return;
  ++OwnFileChanges();
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", *stored | kArchive);
  setxattr(hostPath.c_str(), kAttrName, text, 4, 0);
}

}  // namespace dosfs
