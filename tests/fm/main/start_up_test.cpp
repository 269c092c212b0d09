// The file manager's start-up and final exit, run as the real program in a home
// directory of its own with its keys from a script.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/screen_image.h"

namespace {

namespace fs = std::filesystem;

// Runs the real program in a child process and checks what it leaves behind. StartProgram fills a
// new directory with the program, its configuration, a key script, a picture and a set of dummy
// files, then collects the exit code, standard output, saved screens and NX.BAT in an Outcome. The
// test loops over command lines and compares that Outcome, and the files still present, with each
// case. ReadFile gives an empty string for a file that cannot be opened, so a missing file shows
// up as a failed comparison. The caller removes the directory.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// `code` stays -1 when the pipe cannot be made or the child ends by a signal, so neither can pass
// for exit code 0.
struct Outcome {
  int code = -1;
  std::string out, screens, batch;
  fs::path home;
};

// Runs NX4MAIN.EXE with `words` from a copy in a new home directory.
Outcome StartProgram(const std::string& words, const std::string& keys, const std::string& config) {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/nx-start-XXXXXX";
  fs::path home = mkdtemp(pattern);
  fs::copy_file(NX_HOME_BUILD "/NX4MAIN.EXE", home / "NX4MAIN.EXE");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // child starts.
  std::ofstream(home / "NX4.CFG", std::ios::binary) << config;
  std::ofstream(home / "keys") << keys;
  // A start-up picture: a screen image whose first row says so.
  ScreenImage picture;
  const std::string text = "PICTURE SHOWN";
  // Each cell is a character byte and an attribute byte: i = 0 stores 'P', i = 24 the final 'N',
  // and from i = 26 on the cells are blank.
  for (size_t i = 0; i < 4000; i += 2) {
    picture.cells[i] = i / 2 < text.size() ? static_cast<uint8_t>(text[i / 2]) : ' ';
    picture.cells[i + 1] = 7;
  }
  std::ofstream(home / "HELLO.PIC", std::ios::binary) << WriteScreenImage(picture);
  for (const char* f : {"DIR0.IDX", "DIR1.IDX", "DIR0.DIR", "DIR1.DIR", "NX40.TAG", "NX41.TAG", "NX4.TMP",
                        "NX4TMP.BAT", "NX4CFG.TMP", "NX4.INI"}) {
    std::ofstream(home / f) << "x";
  }
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    if (chdir(home.c_str()) != 0) _exit(126);
    setenv("NX_KEYS", (home / "keys").c_str(), 1);
    setenv("NX_SCREEN", (home / "screens").c_str(), 1);
    setenv("NX_KEYS_STATE", (home / "state").c_str(), 1);
    unsetenv("NX_SESSION");
    std::string program = (home / "NX4MAIN.EXE").string();
    std::vector<std::string> args{program};
    std::istringstream split(words);
    for (std::string w; split >> w;) args.push_back(w);
    // The pointers are taken only once `args` is complete, since growing it could move the strings
    // they point into.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
  }
  // Without this the parent would hold a write end itself and the read loop would never see the
  // end of the output.
  close(out[1]);
  Outcome r;
  char buffer[4096];
  // Reading comes before waitpid, as a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) r.out.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.screens = ReadFile(home / "screens");
  r.batch = ReadFile(home / "NX.BAT");
  r.home = home;
  return r;
}

TEST(StartUp, CommandLineWordsAndTheFinalExit) {
  const std::string config = "[General]\r\nPause After Execution=0\r\n";
  struct Case {
    const char* what;
    const char* words;
    const char* keys;
    bool install;         // the install run: hint printed, nothing else happens
    const char* shows;    // on some screen
    const char* neverShows;
  } cases[] = {
      {"install run", "", "", true, "", ""},
      {"install run with other words", "NOMOUSE NOSOUND", "", true, "", ""},
      {"fresh start: labels, then the pictures", "RUN NOMOUSE DEMO", "SPACE\nSPACE\nALT+Q\n", false,
       "InitMouse......disabled", ""},
      {"fresh start shows the start-up pictures", "RUN NOMOUSE", "SPACE\nALT+Q\n", false, "PICTURE SHOWN", ""},
      {"a word holding SET is a re-entry: no pictures", "SETUP NOMOUSE DEMO", "SPACE\nALT+Q\n", false,
       "Reset..........OK", "PICTURE SHOWN"},
  };
  for (const Case& c : cases) {
    Outcome r = StartProgram(c.words, c.keys, config);
    EXPECT_EQ(r.code, 0) << c.what << "\n" << r.screens;
    EXPECT_TRUE(r.batch.starts_with("@ECHO OFF\r\n:LOOP\r\n")) << c.what;
    EXPECT_TRUE(r.batch.ends_with("\\NX4MAIN RUN %1 %2\r\n")) << c.what << ": " << r.batch;
    if (c.install) {
      EXPECT_NE(r.out.find("Type NX to run NXFM"), std::string::npos) << c.what;
      EXPECT_TRUE(fs::exists(r.home / "DIR0.DIR")) << c.what << ": the install run removes nothing";
    } else {
      EXPECT_EQ(r.out.find("Type NX"), std::string::npos) << c.what;
      EXPECT_NE(r.screens.find(c.shows), std::string::npos) << c.what << "\n" << r.screens;
      if (*c.neverShows) EXPECT_EQ(r.screens.find(c.neverShows), std::string::npos) << c.what;
      // ALT+Q: the temporary files go, the window settings stay.
      for (const char* f : {"DIR0.IDX", "DIR1.IDX", "DIR0.DIR", "DIR1.DIR", "NX40.TAG", "NX41.TAG", "NX4.TMP",
                            "NX4TMP.BAT", "NX4CFG.TMP"}) {
        EXPECT_FALSE(fs::exists(r.home / f)) << c.what << ": " << f;
      }
      EXPECT_TRUE(fs::exists(r.home / "NX4.INI")) << c.what;
    }
    // EXPECT failures do not leave the loop, so a failing case is cleaned up too.
    fs::remove_all(r.home);
  }
}

}  // namespace
