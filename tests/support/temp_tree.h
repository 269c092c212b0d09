// A temporary host tree for tests of the file services: made fresh for each test,
// mapped as drives, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace nxtest {

class TempTree {
 public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nxtest.XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    // What the host layer keeps for itself (labels, short-name choices) stays in the tree.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state) oldState_ = state;
    setenv("XDG_STATE_HOME", path("state").c_str(), 1);
  }
  ~TempTree() {
    // Read-only files and directories must not keep the tree from going.
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (!it->is_symlink()) chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(root_, ignored);
    if (oldState_) setenv("XDG_STATE_HOME", oldState_->c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
  }
  const std::string& root() const { return root_; }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }

  void mkdir(const std::string& relative) const { std::filesystem::create_directories(path(relative)); }
  void write(const std::string& relative, const std::string& contents) const {
    std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
    std::ofstream(path(relative), std::ios::binary) << contents;
  }
  std::string read(const std::string& relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& relative) const {
    struct stat st;
    return lstat(path(relative).c_str(), &st) == 0;
  }

 private:
  std::string root_;
  std::optional<std::string> oldState_;
};

}  // namespace nxtest
