// Listings kept through directory watches, also when the command interpreter hands
// the watches' instance to the program: a change by another process always shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "host/dosfs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

int Count(const std::string& pattern) {
  dosfs::FindBytes record{};
  int n = 0;
  for (int e = dosfs::FindFirst(record, pattern, 16); e == 0; e = dosfs::FindNext(record)) ++n;
  return n;
}

// What another program does to the directory, out of this process's sight.
void InAnotherProcess(const std::string& command) {
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

// The watches an inotify instance holds, as the kernel lists them.
int WatchesOf(int fd) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
  std::string line;
  int n = 0;
  while (std::getline(info, line)) n += line.rfind("inotify wd:", 0) == 0;
  return n;
}

class Watches : public ::testing::Test {
 protected:
  void SetUp() override {
    t.mkdir("c/work");
    t.write("c/work/one.txt", "1");
    setenv("NX_DRIVES", ("C=" + t.path("c")).c_str(), 1);
    unsetenv("NX_SESSION");
  }
  void TearDown() override { unsetenv("NX_WATCHES"); }
  // Listed, changed by another process, listed again: every change shows.
  void ChangesByOthersShow() {
    EXPECT_EQ(Count("C:\\WORK\\*.*"), 3);  // ".", ".." and one.txt
    EXPECT_EQ(Count("C:\\WORK\\*.*"), 3);
    InAnotherProcess("touch '" + t.path("c/work/two.txt") + "'");
    EXPECT_EQ(Count("C:\\WORK\\*.*"), 4);
    InAnotherProcess("mv '" + t.path("c/work/one.txt") + "' '" + t.path("c/work/three.txt") + "'");
    EXPECT_EQ(Count("C:\\WORK\\ONE.TXT"), 0);
    EXPECT_EQ(Count("C:\\WORK\\THREE.TXT"), 1);
    InAnotherProcess("rm '" + t.path("c/work/two.txt") + "'");
    EXPECT_EQ(Count("C:\\WORK\\*.*"), 3);
  }
  nxtest::TempTree t;
};

TEST_F(Watches, AnInstanceMeantForAnotherProcessIsNotTaken) {
  // The interpreter's instance as an outer program's child inherits it, and a number
  // that names some other file by now.
  int instance = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(instance, 0);
  int other = open("/dev/null", O_RDONLY | O_CLOEXEC);
  for (const std::string& entry : {std::to_string(instance) + ":" + std::to_string(getppid()),
                                   std::to_string(other) + ":" + std::to_string(getpid()),
                                   std::to_string(instance) + ":", "x:" + std::to_string(getpid())}) {
    setenv("NX_WATCHES", entry.c_str(), 1);
    dosfs::Init();
    ChangesByOthersShow();
    EXPECT_EQ(WatchesOf(instance), 0) << entry;
    InAnotherProcess("mv '" + t.path("c/work/three.txt") + "' '" + t.path("c/work/one.txt") + "'");
  }
  close(other);
  close(instance);
}

TEST_F(Watches, AHandedInstanceKeepsListingsFreshAndIsLeftEmpty) {
  // As the interpreter hands it: made there, the entry made in the child before exec.
  int instance = dosfs::SessionWatches();
  ASSERT_GE(instance, 0);
  EXPECT_EQ(dosfs::SessionWatches(), instance);
  std::string entry = dosfs::HandWatchesEntry(instance);
  EXPECT_EQ(entry, "NX_WATCHES=" + std::to_string(instance) + ":" + std::to_string(getpid()));
  // A program before this one ended without removing its watch.
  ASSERT_GE(inotify_add_watch(instance, t.path("c").c_str(), IN_CREATE), 0);
  setenv("NX_WATCHES", entry.substr(entry.find('=') + 1).c_str(), 1);
  dosfs::Init();
  EXPECT_EQ(WatchesOf(instance), 0);
  // Taken over, and not passed on to the programs this one starts.
  EXPECT_TRUE(fcntl(instance, F_GETFD) & FD_CLOEXEC);
  ChangesByOthersShow();
  EXPECT_GT(WatchesOf(instance), 0);
  dosfs::EndWatches();
  EXPECT_EQ(WatchesOf(instance), 0);
  // Listings made after the end are watched anew and just as fresh.
  InAnotherProcess("mv '" + t.path("c/work/three.txt") + "' '" + t.path("c/work/one.txt") + "'");
  ChangesByOthersShow();
  dosfs::EndWatches();
  EXPECT_EQ(WatchesOf(instance), 0);
  // The instance stays this process's for the rest of the test run: the layer holds it.
}

TEST_F(Watches, EachForkedInterpreterHandsAnInstanceOfItsOwn) {
  int instance = dosfs::SessionWatches();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    // A piece of a pipeline: it may run a program while the interpreter runs another.
    int own = dosfs::SessionWatches();
    char same = own >= 0 && own != instance ? 'y' : 'n';
    [[maybe_unused]] ssize_t n = write(fds[1], &same, 1);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(fds[0], &answer, 1), 1);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(answer, 'y');
  close(fds[0]);
  close(fds[1]);
}

// The stamp a pane keeps of its directory moves with every change another program
// makes (names, contents written, attributes) and stays while nothing changes, also
// in a directory listed (and so watched) before its stamp was first asked, as a
// directory on a path's way is.
TEST_F(Watches, DirectoryStampsMoveWithEveryChange) {
  dosfs::Init();
  for (const bool listedFirst : {false, true}) {
    SCOPED_TRACE(listedFirst ? "listed before the first stamp" : "stamp asked first");
    const std::string name = listedFirst ? "LISTED" : "STAMPED";
    const std::string dir = "C:\\" + name;
    const std::string host = t.path("c/" + name);
    t.mkdir("c/" + name);
    t.write("c/" + name + "/one.txt", "1");
    struct Change {
      const char* what;
      std::string command;
    } changes[] = {
        {"a file made", "touch '" + host + "/two.txt'"},
        {"a file written", "printf more >> '" + host + "/one.txt'"},
        {"attributes changed", "chmod 444 '" + host + "/one.txt'"},
        {"a file redated", "touch -d 2001-02-03 '" + host + "/one.txt'"},
        {"a file renamed", "mv '" + host + "/two.txt' '" + host + "/three.txt'"},
        {"a file removed", "rm '" + host + "/three.txt'"},
        {"a directory made", "mkdir '" + host + "/sub'"},
    };
    if (listedFirst) EXPECT_EQ(Count(dir + "\\*.*"), 3);
    uint64_t stamp = dosfs::DirectoryStamp(dir);
    ASSERT_NE(stamp, 0u);
    EXPECT_EQ(dosfs::DirectoryStamp(dir), stamp);
    Count(dir + "\\*.*");  // reading changes nothing
    EXPECT_EQ(dosfs::DirectoryStamp(dir), stamp);
    for (const Change& c : changes) {
      InAnotherProcess(c.command);
      const uint64_t now = dosfs::DirectoryStamp(dir);
      EXPECT_NE(now, stamp) << c.what;
      EXPECT_EQ(dosfs::DirectoryStamp(dir), now) << c.what;
      stamp = now;
    }
    // A change inside a subdirectory is the subdirectory's own.
    InAnotherProcess("touch '" + host + "/sub/deep.txt'");
    EXPECT_EQ(dosfs::DirectoryStamp(dir), stamp);
    // A directory that went, or was never there, has no stamp.
    InAnotherProcess("rm -r '" + host + "/sub'");
    EXPECT_NE(dosfs::DirectoryStamp(dir), stamp);
    EXPECT_EQ(dosfs::DirectoryStamp(dir + "\\SUB"), 0u);
    EXPECT_EQ(dosfs::DirectoryStamp(dir + "\\ONE.TXT"), 0u);
  }
  EXPECT_EQ(dosfs::DirectoryStamp("C:\\NOWHERE"), 0u);
}

}  // namespace

namespace {

// Every alias of the directory with the long name it stands for, as one text.
std::string Listing(const std::string& dir) {
  std::set<std::string> seen;
  dosfs::FindBytes record{};
  for (int e = dosfs::FindFirst(record, dir + "\\*.*", 16); e == 0; e = dosfs::FindNext(record)) {
    const std::string alias(reinterpret_cast<const char*>(record.data()) + 30);
    if (alias == "." || alias == "..") continue;
    seen.insert(alias + "=" + dosfs::LongPathOf(dir + "\\" + alias).value_or("?"));
  }
  std::string text;
  for (const auto& line : seen) text += line + "\n";
  return text;
}

// A listing made anew: another process moves the directory away and back. (Names
// other processes make or remove only renew the listing kept.)
std::string ListedAnew(const std::string& dir, const std::string& host) {
  InAnotherProcess("mv '" + host + "' '" + host + ".away' && mv '" + host + ".away' '" + host + "'");
  return Listing(dir);
}

// The program's own creates, renames and deletes are made in the listing it keeps,
// without reading the directory again; what it shows is what a listing made anew
// shows, whatever other processes do in between.
TEST_F(Watches, OwnChangesKeepTheListingTrueAndOthersStillShow) {
  dosfs::Init();
  const std::string work = t.path("c/work");
  auto fresh = ListedAnew;
  int handle = -1;
  struct Step {
    const char* what;
    std::function<int()> own;
    std::string other;  // what another process does afterwards
  } steps[] = {
      {"create", [&] { return dosfs::Create("C:\\WORK\\NEW.TXT", handle) || dosfs::Close(handle); }, ""},
      {"make a directory", [&] { return dosfs::MakeDirectory("C:\\WORK\\SUB"); }, "touch '" + work + "/b.txt'"},
      {"rename", [&] { return dosfs::Rename("C:\\WORK\\NEW.TXT", "C:\\WORK\\RENAMED.TXT"); }, ""},
      {"move into a directory", [&] { return dosfs::Rename("C:\\WORK\\RENAMED.TXT", "C:\\WORK\\SUB\\MOVED.TXT"); },
       "mv '" + work + "/b.txt' '" + work + "/c d.txt'"},
      {"create beside a long name", [&] { return dosfs::Create("C:\\WORK\\LAST.TXT", handle) || dosfs::Close(handle); },
       "touch '" + work + "/last.txt.bak'"},
      {"delete", [&] { return dosfs::DeleteFile("C:\\WORK\\LAST.TXT"); }, "rm '" + work + "/c d.txt'"},
  };
  Listing("C:\\WORK");
  for (const Step& step : steps) {
    ASSERT_EQ(step.own(), 0) << step.what;
    const std::string kept = Listing("C:\\WORK"), keptBelow = Listing("C:\\WORK\\SUB");
    EXPECT_EQ(kept, fresh("C:\\WORK", work)) << step.what;
    if (t.exists("c/work/SUB")) EXPECT_EQ(keptBelow, fresh("C:\\WORK\\SUB", work + "/SUB")) << step.what;
    if (!step.other.empty()) {
      InAnotherProcess(step.other);
      EXPECT_EQ(Listing("C:\\WORK"), fresh("C:\\WORK", work)) << step.what << ", then " << step.other;
    }
  }
  EXPECT_EQ(Listing("C:\\WORK\\SUB"), "MOVED.TXT=C:\\work\\SUB\\MOVED.TXT\n");
  EXPECT_EQ(Listing("C:\\WORK"), "LAS~3ZTK.BAK=C:\\work\\last.txt.bak\nONE.TXT=C:\\work\\one.txt\nSUB=C:\\work\\SUB\n");
}

// Names as Linux programs give them (long, lower case) made by the program's own
// renames: each is added to the kept listing with the alias a listing made anew gives
// it, also where aliases meet and where the directory remembers a variant for the name.
TEST_F(Watches, OwnLongNamesTakeTheAliasesAListingMadeAnewGives) {
  dosfs::Init();
  const std::string work = t.path("c/work");
  t.write("c/work/photo 1 of the trip.jpeg", "p");
  t.write("c/away/moved.txt", "m");  // older than every name the steps make
  auto fresh = [&] { return ListedAnew("C:\\WORK", work); };
  auto named = [](const std::string& longName) {
    return [longName] {
      int handle = -1;
      usleep(20000);  // the older of two names that meet keeps the alias both want
      return dosfs::Create("C:\\WORK\\T.TMP", handle) || dosfs::Close(handle) ||
             dosfs::RenameLong("C:\\WORK\\T.TMP", "C:\\WORK\\" + longName);
    };
  };
  // Two names whose first aliases are the same.
  const std::string older = "file0001403.txt", younger = "file0000416.txt";
  ASSERT_EQ(dosfs::ComputeAliases({older}, [](size_t) { return 0; }),
            dosfs::ComputeAliases({younger}, [](size_t) { return 0; }));
  struct Step {
    const char* what;
    std::string before;  // what another process does first
    std::function<int()> own;
  } steps[] = {
      {"a long name", "", named("photo 2 of the trip.jpeg")},
      {"a directory", "", [] { return dosfs::MakeDirectoryLong("C:\\WORK\\Long Directory"); }},
      {"a lower-case 8.3 name of its own", "", named("notes.txt")},
      {"the first of two names that meet", "", named(older)},
      {"the second", "", named(younger)},
      {"a long name where aliases met", "", named("photo 3 of the trip.jpeg")},
      {"a name back whose variant is remembered", "rm '" + work + "/" + older + "' '" + work + "/" + younger + "'",
       named(younger)},
      {"a name whose first alias another file has as its own name", "touch '" + work + "/PHO~3MT0.JPE'",
       named("photo 4 of the trip.jpeg")},
      {"a name whose case variant had to give up its 8.3 form goes", "touch '" + work + "/NOTES.TXT'",
       [] { return dosfs::DeleteFile("C:\\WORK\\NOTES.TXT"); }},
      {"a name whose first alias a younger file holds", "", named("moved in 01245.txt")},
      {"an older file moved in under a name that wants it",
       "",
       [] { return dosfs::RenameLong("C:\\AWAY\\MOVED.TXT", "C:\\WORK\\moved in 01092.txt"); }},
  };
  ASSERT_EQ(dosfs::ComputeAliases({"photo 4 of the trip.jpeg"}, [](size_t) { return 0; })[0], "PHO~3MT0.JPE");
  ASSERT_EQ(dosfs::ComputeAliases({"moved in 01092.txt"}, [](size_t) { return 0; }),
            dosfs::ComputeAliases({"moved in 01245.txt"}, [](size_t) { return 0; }));
  // The line of a name in a listing.
  auto lineOf = [](const std::string& listing, const std::string& name) {
    size_t end = listing.find("=C:\\work\\" + name + "\n");
    if (end == std::string::npos) return std::string();
    size_t start = listing.rfind('\n', end);
    start = start == std::string::npos ? 0 : start + 1;
    return listing.substr(start, listing.find('\n', end) - start);
  };
  std::string youngerAfterMeeting;
  ASSERT_NE(fresh().find("=C:\\work\\photo 1 of the trip.jpeg\n"), std::string::npos);
  for (const Step& step : steps) {
    if (!step.before.empty()) {
      InAnotherProcess(step.before);
      Listing("C:\\WORK");
    }
    ASSERT_EQ(step.own(), 0) << step.what;
    const std::string kept = Listing("C:\\WORK");
    EXPECT_EQ(kept, fresh()) << step.what;
    if (std::string_view(step.what) == "the second") youngerAfterMeeting = lineOf(kept, younger);
  }
  // The name that lost the meeting keeps its alias after the other has gone.
  ASSERT_FALSE(youngerAfterMeeting.empty());
  EXPECT_EQ(lineOf(Listing("C:\\WORK"), younger), youngerAfterMeeting);
  // The older file keeps the alias both want, whenever it came.
  const std::string wanted = dosfs::ComputeAliases({"moved in 01092.txt"}, [](size_t) { return 0; })[0];
  EXPECT_EQ(lineOf(Listing("C:\\WORK"), "moved in 01092.txt"), wanted + "=C:\\work\\moved in 01092.txt");
  // So too where no listing was made anew after the meeting.
  ASSERT_EQ(dosfs::ComputeAliases({"moved in 00732.txt"}, [](size_t) { return 0; }),
            dosfs::ComputeAliases({"moved in 01977.txt"}, [](size_t) { return 0; }));
  ASSERT_EQ(named("moved in 00732.txt")(), 0);
  ASSERT_EQ(named("moved in 01977.txt")(), 0);
  const std::string lost = lineOf(Listing("C:\\WORK"), "moved in 01977.txt");
  InAnotherProcess("rm '" + work + "/moved in 00732.txt'");
  EXPECT_EQ(lineOf(Listing("C:\\WORK"), "moved in 01977.txt"), lost);
}

// Names other processes make, remove and rename renew the listing kept from the
// kernel's reports; what it shows must be what a listing made anew shows, where
// generated aliases meet too and where a new name takes an 8.3 form from another.
TEST_F(Watches, OtherProgramsNamesRenewTheListingAsAListingMadeAnew) {
  dosfs::Init();
  const std::string work = t.path("c/work");
  t.write("c/away/old.txt", "o");  // older than every name the steps make
  const std::string older = "moved in 00779.txt", younger = "moved in 03063.txt";
  ASSERT_EQ(dosfs::ComputeAliases({older}, [](size_t) { return 0; }),
            dosfs::ComputeAliases({younger}, [](size_t) { return 0; }));
  auto in = [&](const std::string& name) { return "'" + work + "/" + name + "'"; };
  const std::string pause = "sleep 0.02 && ";  // the older of two names that meet keeps the alias
  struct Step {
    const char* what;
    std::string other;
  } steps[] = {
      {"long names made", "touch " + in("photo 5 of the trip.jpeg") + " " + in("notes.txt") + " && mkdir " +
                              in("Some Directory")},
      {"a name gone and one renamed", "rm " + in("photo 5 of the trip.jpeg") + " && mv " + in("notes.txt") + " " +
                                          in("read me.txt")},
      {"two names whose aliases meet", "touch " + in(older) + " && " + pause + "touch " + in(younger)},
      {"the older of them gone", "rm " + in(older)},
      {"the upper-case 8.3 form of a lower-case name", "touch " + in("ONE.TXT")},
      {"the 8.3 name gone again", "rm " + in("ONE.TXT")},
      {"a name whose alias an older file moved in wants", "touch " + in("moved in 01245.txt")},
      {"the older file moved in", "mv '" + t.path("c/away/old.txt") + "' " + in("moved in 01092.txt")},
      {"many at once", "cd '" + work + "' && seq 300 | sed 's/$/ of many.txt/' | tr '\\n' '\\0' | xargs -0 touch"},
  };
  Listing("C:\\WORK");
  for (const Step& step : steps) {
    InAnotherProcess(step.other);
    const std::string renewed = Listing("C:\\WORK");
    EXPECT_EQ(renewed, ListedAnew("C:\\WORK", work)) << step.what;
  }
}

}  // namespace

// More changes than the kernel queues for the watches: the reports that the watched
// directory went away may be among the lost ones, so its watch cannot be trusted. A
// directory made anew at the same path, and then changed by another process, must show
// that change.
TEST_F(Watches, ADirectoryReplacedWhileTheReportsOverflowedStillShowsChanges) {
  int queued = 16384;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
  if (queued > 200000) GTEST_SKIP() << "the kernel queues " << queued << " reports";
  dosfs::Init();
  EXPECT_EQ(Count("C:\\WORK\\*.*"), 3);
  const std::string work = t.path("c/work");
  InAnotherProcess("cd '" + work + "' && seq " + std::to_string(queued + 100) + " | xargs touch");
  InAnotherProcess("rm -rf '" + work + "' && mkdir '" + work + "' && touch '" + work + "/one.txt'");
  EXPECT_EQ(Count("C:\\WORK\\*.*"), 3);
  InAnotherProcess("touch '" + work + "/two.txt'");
  EXPECT_EQ(Count("C:\\WORK\\*.*"), 4);
  EXPECT_EQ(Count("C:\\WORK\\TWO.TXT"), 1);
}
