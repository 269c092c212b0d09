// Runs the real command interpreter in a temporary tree, as a user's session would.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace nxtest {

struct Result {
  int code = -1;
  std::string out, err;
};

// A temporary tree: home/ (the system's home directory) and work/ (where nx starts).
struct Tree {
  std::filesystem::path root, home, work;
  Tree() {
    char pattern[] = "/tmp/nx-shell-test-XXXXXX";
    root = mkdtemp(pattern);
    home = root / "home";
    work = root / "work";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(work);
  }
  ~Tree() { std::filesystem::remove_all(root); }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
};

// Copies the build's programs and shipped files into `home`.
inline void CopyInstallation(const std::filesystem::path& home) {
  for (const auto& entry : std::filesystem::directory_iterator(NX_HOME_BUILD)) {
    std::filesystem::copy(entry.path(), home / entry.path().filename(), std::filesystem::copy_options::recursive);
  }
}

// Copies the installation with "Confirm Mode=2" in its NX4.CFG: copies, deletes and
// attribute writes then ask no Y/N question (defined after Read and Write below).
inline void CopyInstallationAskingNothing(const std::filesystem::path& home);

// Writes a file; `crlf` turns each "\n" into the CR LF of DOS text files.
inline void Write(const std::filesystem::path& path, const std::string& text, bool crlf = true) {
  std::string data;
  for (char c : text) {
    if (c == '\n' && crlf) data += '\r';
    data += c;
  }
  std::ofstream(path, std::ios::binary) << data;
}

inline std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void CopyInstallationAskingNothing(const std::filesystem::path& home) {
  CopyInstallation(home);
  std::string config = Read(home / "NX4.CFG");
  // Whatever the shipped file asks (it ships 1), nothing is asked here.
  const size_t at = config.find("Confirm Mode=");
  if (at != std::string::npos) config.replace(at, config.find("\r\n", at) - at, "Confirm Mode=2");
  Write(home / "NX4.CFG", config, false);
}

// The value of a "Key=" line of a settings text (NX4.INI, NX4.CFG), or "(missing)".
inline std::string LineValue(const std::string& text, const std::string& key) {
  const size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "(missing)";
  const size_t from = at + key.size() + 2;
  return text.substr(from, text.find('\r', from) - from);
}

inline void MakeExecutable(const std::filesystem::path& path, const std::string& script) {
  Write(path, script, false);
  chmod(path.c_str(), 0755);
}

// Runs build/bin/nx with `args` in `cwd`, its input empty, with a clean environment:
// PATH of the host's own directories, the home directory, and `extra`.
inline Result RunNx(const Tree& tree, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& extra = {},
                    const std::filesystem::path& cwd = {}) {
  std::map<std::string, std::string> vars{{"PATH", "/usr/bin:/bin"},
                                          {"NX_HOME", tree.home.string()},
                                          {"HOME", tree.root.string()},
                                          {"TMPDIR", tree.root.string()}};
  for (const auto& [k, v] : extra) vars[k] = v;
  std::vector<std::string> env;
  for (const auto& [k, v] : vars) env.push_back(k + "=" + v);
  std::vector<std::string> argv{"nx"};
  argv.insert(argv.end(), args.begin(), args.end());
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    if (chdir((cwd.empty() ? tree.work : cwd).c_str()) != 0) _exit(126);
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(s.data());
    for (auto& s : env) e.push_back(s.data());
    a.push_back(nullptr);
    e.push_back(nullptr);
    execve(NX_BIN_BUILD "/nx", a.data(), e.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Result r;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0 && poll(fds, 2, 20000) > 0) {
    for (pollfd& p : fds) {
      if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      ssize_t n = read(p.fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(p.fd);
        p.fd = -1;
        --open;
        continue;
      }
      (p.fd == out[0] ? r.out : r.err).append(buffer, static_cast<size_t>(n));
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Runs nx with NOMOUSE and the key script `keys` (written to root/keys, the script's
// place and the screens started afresh, the script's own clock); the screens it showed
// are in `screens` afterwards.
inline Result RunScripted(const Tree& tree, const std::string& keys, std::string& screens,
                          std::map<std::string, std::string> extra = {},
                          const std::filesystem::path& cwd = {}) {
  Write(tree.root / "keys", keys, false);
  std::filesystem::remove(tree.root / "state");
  std::filesystem::remove(tree.root / "screens");
  extra.emplace("NX_KEYS", (tree.root / "keys").string());
  extra.emplace("NX_SCREEN", (tree.root / "screens").string());
  extra.emplace("NX_KEYS_STATE", (tree.root / "state").string());
  extra.emplace("NX_CLOCK", "2026-12-22 10:00:00");
  Result r = RunNx(tree, {"NOMOUSE"}, extra, cwd);
  screens = Read(tree.root / "screens");
  return r;
}

}  // namespace nxtest
