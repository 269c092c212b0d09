// The interpreter's environment. DOS programs see PATH (and TEMP, TMP) as DOS paths;
// host programs need host paths there, so the forms are turned at the door.
#include <cstdlib>

#include "host/dosfs/dosfs.h"
#include "host/shell/interpreter.h"
#include "host/shell/line.h"

namespace shell {
namespace {

bool IsListVariable(std::string_view upperName) {
  return upperName == "PATH" || upperName == "TEMP" || upperName == "TMP";
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// "/usr/bin:/bin" -> "C:\USR\BIN;C:\BIN"; directories no drive reaches are left out.
std::string DosList(std::string_view hostList) {
  std::string out;
  for (const std::string& dir : Split(hostList, ':')) {
    auto dos = dosfs::DosPathOf(dir);
    if (!dos) continue;
    if (!out.empty()) out += ';';
    out += *dos;
  }
  return out;
}

std::string HostList(std::string_view dosList) {
  std::string out;
  for (const std::string& dir : Split(dosList, ';')) {
    std::string host;
    if (dosfs::HostPathOf(TrimBlanks(dir), host) != 0) continue;
    if (!out.empty()) out += ':';
    out += host;
  }
  return out;
}

}  // namespace

Session NewSession(char** hostEnvironment, std::string homeHost) {
  Session session;
  session.homeHost = std::move(homeHost);
  for (char** e = hostEnvironment; e && *e; ++e) {
    std::string_view entry(*e);
    size_t eq = entry.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    std::string name(entry.substr(0, eq));
    std::string value(entry.substr(eq + 1));
    // A value already in DOS form (a nested nx) holds no "/".
    if (IsListVariable(UpperAscii(name)) && value.find('/') != std::string::npos) {
      value = DosList(value);
    }
    session.environment.emplace_back(name, value);
  }
  if (GetEnv(session, "TEMP").empty()) {
    const char* tmp = std::getenv("TMPDIR");
    if (auto dos = dosfs::DosPathOf(tmp && *tmp ? tmp : "/tmp")) SetEnv(session, "TEMP", *dos);
  }
  // The system's own programs are found by name, as on a DOS machine where the
  // installation's directory is on the PATH.
  if (auto home = dosfs::DosPathOf(session.homeHost)) {
    std::string path = GetEnv(session, "PATH");
    bool present = false;
    for (const std::string& dir : Split(path, ';')) present = present || UpperAscii(dir) == UpperAscii(*home);
    if (!present) SetEnv(session, "PATH", path.empty() ? *home : path + ";" + *home);
  }
  return session;
}

std::string GetEnv(const Session& session, std::string_view name) {
  std::string upper = UpperAscii(name);
  for (const auto& [key, value] : session.environment) {
    if (key == upper) return value;
  }
  for (const auto& [key, value] : session.environment) {
    if (UpperAscii(key) == upper) return value;
  }
  return "";
}

void SetEnv(Session& session, std::string_view name, std::string_view value) {
  std::string upper = UpperAscii(name);
  auto& env = session.environment;
  for (auto it = env.begin(); it != env.end(); ++it) {
    if (UpperAscii(it->first) != upper) continue;
    if (value.empty()) {
      env.erase(it);
    } else {
      it->second = value;
    }
    return;
  }
  if (!value.empty()) env.emplace_back(upper, value);
}

std::vector<std::string> ChildEnvironment(const Session& session, bool forHostProgram) {
  std::vector<std::string> out;
  for (const auto& [name, value] : session.environment) {
    if (forHostProgram && IsListVariable(UpperAscii(name))) {
      out.push_back(name + "=" + HostList(value));
    } else {
      out.push_back(name + "=" + value);
    }
  }
  return out;
}

}  // namespace shell
