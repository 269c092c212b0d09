// Reads arbitrary bytes as the archiver adapters read their input: a command line for
// each archiver (words split at NUL bytes), a response file, and member names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archivers/adapter_request.h"
#include "archivers/member_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  using archivers::Archiver;
  for (Archiver a : {Archiver::Arj, Archiver::Lha, Archiver::Pkzip, Archiver::Pkunzip, Archiver::Zip2exe}) {
    archivers::ParseRequest(a, words, size % 2 == 0);
  }
  const std::vector<std::string> names = archivers::ReadNameList(text);
  for (const std::string& n : names) {
    archivers::HostileReason(n);
    archivers::DosViewOf(n);
  }
  const archivers::MemberIndex index = archivers::IndexMembers(names);
  for (const std::string& w : words) archivers::MembersMeant(w, index);
  return 0;
}
