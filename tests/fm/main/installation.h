// An installation of the file manager in a tree of its own, driven through the scripted
// terminal: the build's programs and shipped files in home/, a work tree with two
// directories and a few files where nx starts, and what the screens and files show.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tests/host/shell/nx_run.h"

namespace nxtest {

struct Outcome {
  int code = -1;
  std::string screens;  // every frame the scripted terminal wrote
  std::string ini;      // "\NX4.INI" of the session after the run
  std::string config;   // "\NX4.CFG" after the run
  std::string err;
};

// An installation in home/ (the build's programs and shipped files) and a work tree
// with two directories and a few files; nx starts in work/.
struct Installation : nxtest::Tree {
  std::map<std::string, std::string> env;
  std::filesystem::path session = root / "session";  // the directory of the session's own files
  Installation() {
    std::filesystem::create_directories(session);
    env["NX_SESSION_DIR"] = session.string();
    nxtest::CopyInstallation(home);
    std::filesystem::create_directories(work / "ALPHA");
    std::filesystem::create_directories(work / "BETA");
    for (const char* name : {"README.TXT", "RECIPE.DOC", "REPORT.TXT", "FOO.C", "ZEBRA.TXT"}) {
      Write(work / name, std::string("contents of ") + name + "\n");
    }
    Write(work / "RUN.BAT", "@ECHO OFF\nECHO ran > RAN.TXT\n");
    Write(work / "ALPHA" / "INSIDE.TXT", "inside\n");
    SetConfig("Pause After Execution", "0");
  }
  // Replaces a "General" value of the shipped configuration file.
  void SetConfig(const std::string& key, const std::string& value) {
    std::string text = Read(home / "NX4.CFG");
    const std::string line = key + "=";
    const size_t at = text.find("\r\n" + line);
    if (at == std::string::npos) {
      const size_t general = text.find("[General]\r\n");
      text.insert(general + 11, line + value + "\r\n");
    } else {
      const size_t end = text.find("\r\n", at + 2);
      text.replace(at + 2, end - at - 2, line + value);
    }
    Write(home / "NX4.CFG", text, false);
  }
  // Replaces text of the shipped configuration file; false when it is not there.
  bool ReplaceInConfig(const std::string& from, const std::string& to) {
    std::string text = Read(home / "NX4.CFG");
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    Write(home / "NX4.CFG", text.replace(at, from.size(), to), false);
    return true;
  }
  // Runs nx with the key script (one step a line); the script should end in ALT+Q.
  Outcome Drive(const std::string& keys, const std::string& drives = "", const std::string& words = "NOMOUSE") {
    Write(root / "keys", keys, false);
    std::filesystem::remove(root / "screens");
    std::filesystem::remove(root / "state");
    std::map<std::string, std::string> vars = env;
    vars["NX_KEYS"] = (root / "keys").string();
    vars["NX_SCREEN"] = (root / "screens").string();
    vars["NX_KEYS_STATE"] = (root / "state").string();
    vars["NX_CLOCK"] = "2026-12-22 10:00:00";
    if (!drives.empty()) vars["NX_DRIVES"] = drives;
    auto r = nxtest::RunNx(*this, {words}, vars);
    return Outcome{r.code, Read(root / "screens"), Read(session / "NX4.INI"), Read(home / "NX4.CFG"), r.err};
  }
};

inline bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace nxtest
