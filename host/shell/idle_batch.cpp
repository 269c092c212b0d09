/*
 * Finds the idle batch text inside a program file and completes it with the home directory.
 * IdleBatchFormOf reads the start of the file and hands it to IdleBatchFormIn, which walks the ELF
 * program headers to the note segments and the notes in them; IdleBatchText then fills in the
 * path. Failures come back as nullopt.
 */
#include "host/shell/idle_batch.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace shell {
namespace {

constexpr size_t kReadAtMost = 64 * 1024;

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#else
constexpr uint16_t kMachine = EM_NONE;  // never taken: every program gets its install run
#endif

// Testing `at` against the size first keeps the subtraction from wrapping round. The copy by
// memcpy lets the value sit at an unaligned offset.
template <typename T>
bool ReadAt(std::string_view bytes, uint64_t at, T& value) {
  if (at > bytes.size() || bytes.size() - at < sizeof value) return false;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return true;
}

// Rounds up to a multiple of align: 5 with 4 gives 8, and 8 stays 8.
uint64_t Padded(uint64_t size, uint64_t align) { return (size + align - 1) / align * align; }

}  // namespace

std::optional<std::string> IdleBatchFormIn(std::string_view start) {
  Elf64_Ehdr header;
  if (!ReadAt(start, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != (std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB) ||
      header.e_machine != kMachine || header.e_phentsize != sizeof(Elf64_Phdr))
    return std::nullopt;
  for (uint64_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    if (!ReadAt(start, header.e_phoff + i * sizeof segment, segment)) return std::nullopt;
    // A note segment reaching past the bytes read is passed over, and the search goes on with the
    // next one.
    if (segment.p_type != PT_NOTE || segment.p_offset > start.size() ||
        segment.p_filesz > start.size() - segment.p_offset)
      continue;
    const std::string_view notes = start.substr(segment.p_offset, segment.p_filesz);
    const uint64_t align = segment.p_align == 8 ? 8 : 4;
    for (uint64_t at = 0; at < notes.size();) {
      uint32_t sizes[3];  // name size, text size, type
      if (!ReadAt(notes, at, sizes)) break;
      const uint64_t nameAt = at + sizeof sizes;
      const uint64_t textAt = nameAt + Padded(sizes[0], align);
      const uint64_t next = textAt + Padded(sizes[1], align);
      // Checked before name and text are used, so both lie inside the segment.
      if (next > notes.size()) break;
      // The length 4 takes in the closing NUL, which an ELF note counts as part of its name.
      if (sizes[2] == 1 && notes.substr(nameAt, sizes[0]) == std::string_view("NX4", 4)) {
        const std::string_view text = notes.substr(textAt, sizes[1]);
        const size_t end = text.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(text.substr(0, end));
      }
      // Moves on by at least the 12 bytes of the note's head, so even empty notes cannot stall the
      // loop.
      at = next;
    }
  }
  return std::nullopt;
}

std::optional<std::string> IdleBatchFormOf(const std::string& hostPath) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string start(kReadAtMost, '\0');
  ssize_t n = pread(fd, start.data(), start.size(), 0);
  close(fd);
  if (n <= 0) return std::nullopt;
  // A file shorter than the buffer must not leave zero bytes behind its end that would pass for
  // contents.
  start.resize(static_cast<size_t>(n));
  return IdleBatchFormIn(start);
}

std::optional<std::string> IdleBatchText(std::string_view form, std::string_view homeDos) {
  const size_t at = form.find("%H");
  if (at == std::string_view::npos || homeDos.empty()) return std::nullopt;
  std::string text(form);
  // Only the first "%H" is replaced.
  return text.replace(at, 2, homeDos);
}

}  // namespace shell
