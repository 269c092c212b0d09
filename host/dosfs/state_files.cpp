// The small text files in which the host layer keeps what DOS would keep on its disks
// (volume labels, the short names chosen where generated names met) and the session's
// DOS state. Each is written whole beside itself and renamed over, so that a reader,
// another program of the session included, never sees half a file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/dosfs/internal.h"

namespace dosfs::detail {

std::string StateDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return std::string(state) + "/nx4";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/state/nx4";
}

std::string EscapeLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '%') out += "%25";
    else if (c == '\n') out += "%0A";
    else if (c == '\r') out += "%0D";
    else out += c;
  }
  return out;
}

std::string UnescapeLine(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      std::string_view code = text.substr(i + 1, 2);
      const char* decoded = code == "25" ? "%" : code == "0A" ? "\n" : code == "0D" ? "\r" : nullptr;
      if (decoded) {
        out += decoded;
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

bool WriteWhole(const std::string& path, std::string_view text) {
  // The directory and its parents are made as needed.
  for (size_t i = 1; i < path.size(); ++i)
    if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
  std::string temp = path + ".new" + std::to_string(getpid());
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  ok = std::fclose(out) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace dosfs::detail

namespace dosfs {

std::string ReadStateFile(std::string_view name) {
  std::ifstream in(detail::StateDirectory() + "/" + std::string(name), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteStateFile(std::string_view name, std::string_view text) {
  return detail::WriteWhole(detail::StateDirectory() + "/" + std::string(name), text);
}

}  // namespace dosfs
