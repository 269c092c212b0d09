/*
 * Carries out a parsed Request by running the host's archivers as child processes and judging the
 * outcome from the files themselves. RunRequest turns away a request with an error and otherwise
 * hands a Context to the function for its action. Extract, Delete and AddFiles follow one path:
 * find the host path of the archive, gather the requested names, run the tool, then look at what
 * was produced or read the archive again. The tool's exit status counts only when a
 * self-extracting program is made from a ZIP file. Anything short of the full request is reported
 * through Say and returned as a status other than kDone.
 */
#include "archivers/adapter_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

#include "archivers/member_names.h"
#include "fm/archive/archive_walk.h"
#include "host/dosfs/dosfs.h"

namespace archivers {
namespace {

// The host's archivers, with the Debian package that brings each.
struct Tool {
  const char* program;
  const char* package;
};
constexpr Tool kArj{"arj", "arj"};
constexpr Tool kZip{"zip", "zip"};
constexpr Tool kUnzip{"unzip", "unzip"};
constexpr Tool kUnzipSfx{"unzipsfx", "unzip"};
constexpr Tool kLhasa{"lhasa", "lhasa"};
constexpr Tool kJlha{"jlha", "jlha-utils"};

// Names per run of an archiver that takes them as arguments.
constexpr size_t kNamesPerRun = 500;

// Lives for one RunRequest call. It borrows the request and the stream, so both must outlast it.
struct Context {
  const Request& request;
  std::FILE* out;
  std::string name;  // "ARJ", for the messages
};

void Say(const Context& c, const std::string& text) {
  std::fprintf(c.out, "%s: %s\n", c.name.c_str(), text.c_str());
  // Flushed at once so that messages keep their place among the lines a child process writes to
  // the same output.
  std::fflush(c.out);
}

bool IsRegular(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link is neither a regular file nor a directory
  // here. Extract, AddTree and MakeParents rely on this to leave links alone.
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool IsDirectory(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> FindTool(const Tool& tool) {
  // PATH is not consulted. The first directory that holds an executable of this name wins, and the
  // full path is what RunTool's execv needs.
  for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin"}) {
    std::string path = std::string(dir) + "/" + tool.program;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

// The path of an archiver, or a message naming the package that brings it.
std::optional<std::string> NeedTool(const Context& c, const Tool& tool) {
  std::optional<std::string> path = FindTool(tool);
  if (!path) {
    Say(c, std::string("the archiver ") + tool.program + " is not installed; install the Debian package " +
               tool.package);
  }
  return path;
}

// A temporary file holding `text`, removed when the holder goes.
struct TempFile {
  std::string path;
  explicit TempFile(const std::string& text) {
    const char* dir = std::getenv("TMPDIR");
    // TMPDIR is used only when it is an absolute path. mkstemp replaces the Xs in place, so the
    // pattern must be a writable string.
    std::string pattern = std::string(dir && *dir == '/' ? dir : "/tmp") + "/nx4-list-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) return;
    // Set only once the file exists, so the destructor never unlinks a name this holder did not
    // create.
    path = pattern;
    size_t done = 0;
    // write may take fewer bytes than it was offered, so the loop goes on from where it stopped.
    while (done < text.size()) {
      ssize_t put = write(fd, text.data() + done, text.size() - done);
      if (put <= 0) break;
      done += static_cast<size_t>(put);
    }
    close(fd);
  }
  ~TempFile() {
    if (!path.empty()) unlink(path.c_str());
  }
  // A copy would unlink the same file twice, the first time while the other holder still needs it.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
};

// Runs a host archiver with an argument vector (never through a shell), standard input
// from `inputFile` when given, in `directory` when given. Its exit status, 127 when it
// could not be started.
int RunTool(const std::vector<std::string>& argv, const std::string& inputFile = "",
            const std::string& directory = "") {
  pid_t pid = fork();
  if (pid < 0) return 127;
  if (pid == 0) {
    if (!inputFile.empty()) {
      // Opened before the change of directory, so a relative input path is still resolved against
      // the parent's directory.
      int fd = open(inputFile.c_str(), O_RDONLY);
      if (fd < 0 || dup2(fd, 0) < 0) _exit(127);
      close(fd);
    }
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv searches no PATH, so argv must start with a full path and must not be empty.
    execv(args[0], args.data());
    // _exit ends the child without flushing the stdio buffers it inherited, which would print the
    // parent's pending text twice.
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit status and is reported as 128.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The stored names of an archive's members, read with the file manager's own walk, so
// the adapter sees exactly what the pane lists. Directories are left out.
std::optional<std::vector<std::string>> ListMembers(const std::string& hostPath) {
  int fd = open(hostPath.c_str(), O_RDONLY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  fstat(fd, &st);
  ArchiveBytes bytes;
  bytes.length = st.st_size;
  // pread leaves the file position alone, so the walk may ask for any offset in any order. The
  // buffer arrives with the wanted size and is cut to what was read; a short read at the end of
  // the file is no error. The descriptor must stay open until the walk is over.
  bytes.readAt = [fd](int64_t position, std::string& buffer) {
    ssize_t got = pread(fd, buffer.data(), buffer.size(), position);
    buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return got < 0 ? 30 : 0;
  };
  std::vector<std::string> names;
  ArchiveState state;
  // The kind of archive is taken from the file name, so the ending decides how the bytes are read.
  int status = WalkFirst(bytes, ArchiveKindOfName(hostPath), state);
  while (status == kArcFound) {
    if (!state.member.name.empty()) names.push_back(state.member.name);
    status = WalkNext(bytes, state);
  }
  close(fd);
  // An empty list is a valid answer when the walk stopped with one of these two codes. With any
  // other code and no name read, the archive counts as unreadable.
  if (names.empty() && status != kArcNotArchive && status != kArcEndOfFile) return std::nullopt;
  return names;
}

// The host path of a DOS path; "" with a message when DOS cannot reach it.
std::string HostPath(const Context& c, const std::string& dosPath, bool mustExist) {
  std::string host;
  const int error = dosfs::HostPathOf(dosPath, host);
  // Error 2 is accepted when the file need not exist yet, as for an archive that AddFiles is about
  // to create. The message is printed here, so callers only test for an empty path.
  if (error == 0 || (error == 2 && !mustExist)) return host;
  Say(c, "cannot find " + dosPath);
  return "";
}

// The archive's host path: the archiver's ending is added to a name without one.
std::string ArchiveHostPath(const Context& c, bool mustExist) {
  std::string dos = c.request.archive;
  // The dot is looked for only after the last backslash or colon: for PKZIP "C:\OLD.DIR\PACK"
  // becomes "C:\OLD.DIR\PACK.ZIP", although the directory has a dot.
  const size_t cut = dos.find_last_of("\\:");
  if (dos.find('.', cut == std::string::npos ? 0 : cut + 1) == std::string::npos) dos += DefaultEnding(c.request);
  return HostPath(c, dos, mustExist);
}

// Every name the request gives: on the command line, in its list files, on standard input.
std::optional<std::vector<std::string>> RequestedNames(const Context& c, std::FILE* input) {
  std::vector<std::string> names = c.request.names;
  auto take = [&](const std::string& text) {
    for (std::string& n : ReadNameList(text)) names.push_back(std::move(n));
  };
  for (const std::string& list : c.request.listFiles) {
    std::string host = HostPath(c, list, true);
    // No value means a list file could not be read, and callers stop there. An empty list is
    // something else: Extract takes it as a wish for all members.
    if (host.empty()) return std::nullopt;
    std::FILE* f = std::fopen(host.c_str(), "rb");
    if (!f) {
      Say(c, "cannot read the list file " + list);
      return std::nullopt;
    }
    std::string text;
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, got);
    std::fclose(f);
    take(text);
  }
  if (c.request.namesFromInput && input) {
    std::string text;
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, input)) > 0) text.append(block, got);
    take(text);
  }
  return names;
}

// Without a slash rfind gives npos, which wraps to 0, so the whole path is returned.
std::string BaseOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

void RemoveTree(const std::string& path) {
  // FTW_DEPTH visits the contents before their directory, so remove finds each directory empty.
  // FTW_PHYS keeps the walk from following links: the link is removed, not what it points to.
  nftw(
      path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

// Makes the directories above `path` below `root`, refusing to pass through anything
// but a real directory.
bool MakeParents(const std::string& root, const std::string& relative) {
  // For "a/b/c.txt" this makes root/a and then root/a/b; the last part is left to the caller. A
  // directory that already exists is fine, but a file or a link in its place ends the walk with
  // false.
  size_t at = 0;
  while ((at = relative.find('/', at)) != std::string::npos) {
    std::string dir = root + "/" + relative.substr(0, at);
    if (mkdir(dir.c_str(), 0777) != 0 && (errno != EEXIST || !IsDirectory(dir))) return false;
    ++at;
  }
  return true;
}

// unzip reads its names as patterns: "[" is written "[[]" so a name means itself.
std::string UnzipLiteral(const std::string& name) {
  std::string out;
  // "a[1].txt" becomes "a[[]1].txt".
  for (char ch : name) out += ch == '[' ? std::string("[[]") : std::string(1, ch);
  return out;
}

// Runs an archiver once per slice of names appended to `head`; the worst status.
int RunInSlices(const std::vector<std::string>& head, const std::vector<std::string>& names,
                const std::vector<std::string>& tail = {}, const std::string& directory = "") {
  int worst = 0;
  // 1200 names make three runs of 500, 500 and 200. With no names there is still one run, which is
  // how Extract asks for the whole archive.
  for (size_t from = 0; from < names.size() || (from == 0 && names.empty()); from += kNamesPerRun) {
    std::vector<std::string> argv = head;
    for (size_t i = from; i < names.size() && i < from + kNamesPerRun; ++i) argv.push_back(names[i]);
    // Repeated on each run and placed after the names, where Extract puts unzip's "-d" and its
    // directory.
    argv.insert(argv.end(), tail.begin(), tail.end());
    worst = std::max(worst, RunTool(argv, "", directory));
    if (names.empty()) break;
  }
  return worst;
}

// The form a list file and zip's "-@" expect. A name with a line feed in it would turn into two
// entries.
std::string Lines(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + "\n";
  return text;
}

// The members a request means; unknown names and hostile members are reported.
struct Chosen {
  std::vector<size_t> members;  // positions, each once, in the archive's order
  int missing = 0, refused = 0;
};
Chosen ChooseMembers(const Context& c, const MemberIndex& index, const std::vector<std::string>& requested,
                     bool refuseHostile) {
  Chosen chosen;
  // One flag per member, so a member meant by two requested names is still taken once, and the
  // result keeps the archive's order.
  std::vector<char> wanted(index.members.size(), 0);
  if (requested.empty()) std::fill(wanted.begin(), wanted.end(), 1);
  for (const std::string& name : requested) {
    std::vector<size_t> meant = MembersMeant(name, index);
    if (meant.empty()) {
      Say(c, "no member " + name + " in the archive");
      // The search goes on with the other names; the count later keeps the status from being
      // kDone.
      ++chosen.missing;
    }
    for (size_t m : meant) wanted[m] = 1;
  }
  for (size_t m = 0; m < wanted.size(); ++m) {
    if (!wanted[m]) continue;
    const std::string reason = HostileReason(index.members[m]);
    // Depends on the wording of the reason text. Such members are refused even when refuseHostile
    // is false, because Delete may pass names on one per line, where a control character could
    // split or change an entry.
    const bool controls = reason.find("control") != std::string::npos;
    if (!reason.empty() && (refuseHostile || controls)) {
      std::string shown;
      // Control bytes are shown as "?", so that printing the name cannot steer the terminal.
      for (unsigned char ch : index.members[m]) shown += ch < 0x20 || ch == 0x7f ? '?' : static_cast<char>(ch);
      Say(c, "member \"" + shown + "\" refused: " + reason);
      ++chosen.refused;
      continue;
    }
    chosen.members.push_back(m);
  }
  return chosen;
}

int Extract(const Context& c, std::FILE* input) {
  const Request& r = c.request;
  const std::string archive = ArchiveHostPath(c, true);
  if (archive.empty()) return kDidLess;
  std::optional<std::vector<std::string>> listed = ListMembers(archive);
  if (!listed) {
    Say(c, "cannot read the archive " + r.archive);
    return kDidLess;
  }
  std::optional<std::vector<std::string>> requested = RequestedNames(c, input);
  if (!requested) return kBadCommand;
  // The list is moved into the index here; from now on names are read from index.members.
  const MemberIndex index = IndexMembers(std::move(*listed));
  const Chosen chosen = ChooseMembers(c, index, *requested, true);

  std::string target = r.target.empty() ? dosfs::CurrentHostDirectory() : HostPath(c, r.target, true);
  if (target.empty() || !IsDirectory(target)) {
    Say(c, "the target directory cannot be found");
    return kDidLess;
  }
  if (chosen.members.empty()) {
    Say(c, "nothing extracted");
    return kDidLess;
  }
  const Tool& tool = r.archiver == Archiver::Arj ? kArj : r.archiver == Archiver::Lha ? kLhasa : kUnzip;
  std::optional<std::string> program = NeedTool(c, tool);
  if (!program) return kNoArchiver;

  // The archiver writes into a private directory of the target; only the members asked
  // for leave it, each as a plain file.
  std::string staging = target + "/.nx4-extract-XXXXXX";
  if (!mkdtemp(staging.data())) {
    Say(c, "cannot write into the target directory");
    return kDidLess;
  }
  // Once a member was refused, the rest must be named one by one, or the archiver would unpack the
  // refused one as well.
  const bool all = requested->empty() && chosen.refused == 0;
  std::vector<std::string> names;
  for (size_t m : chosen.members) names.push_back(HostForm(index.members[m]));
  if (r.archiver == Archiver::Arj) {
    std::vector<std::string> argv{*program, "x", "-y"};
    if (!r.volumes.empty()) argv.push_back("-v");
    argv.push_back(archive);
    argv.push_back(staging + "/");
    // Declared outside the test below so that the file outlives RunTool; a holder local to that
    // statement would delete the list before arj reads it.
    TempFile list(Lines(names));
    if (!all) argv.push_back("!" + list.path);
    // The status is dropped: the loop below finds out for each name whether its file arrived.
    RunTool(argv);
  } else if (r.archiver == Archiver::Lha) {
    RunInSlices({*program, "-xw=" + staging, archive}, all ? std::vector<std::string>{} : names);
  } else {
    std::vector<std::string> literal;
    if (!all) {
      for (const std::string& n : names) literal.push_back(UnzipLiteral(n));
    }
    // "-o" stops unzip from asking before it overwrites, which can come up when two members share
    // a name.
    RunInSlices({*program, "-o", "-qq", archive}, literal, {"-d", staging});
  }

  int moved = 0, failed = 0;
  std::set<std::string> done;
  for (const std::string& name : names) {
    // Two members can have the same host form. Their file is moved once; a second try would find
    // it gone and count a failure.
    if (!done.insert(name).second) continue;
    const std::string from = staging + "/" + name;
    // Without paths "docs/a.txt" lands as "a.txt" directly in the target, and MakeParents has
    // nothing to make.
    const std::string relative = r.keepPaths ? name : BaseOf(name);
    const std::string to = target + "/" + relative;
    // The test does not follow links, so a link or a special file that the archiver unpacked stays
    // in staging and goes with it.
    if (!IsRegular(from)) {
      Say(c, "member " + name + " was not extracted");
      ++failed;
    } else if (IsDirectory(to) || !MakeParents(target, relative) || rename(from.c_str(), to.c_str()) != 0) {
      // Reached when a directory already has the name, a parent cannot be made or the rename
      // fails. A plain file of that name is no obstacle: rename replaces it.
      Say(c, "cannot write " + relative);
      ++failed;
    } else {
      ++moved;
    }
  }
  RemoveTree(staging);
  Say(c, std::to_string(moved) + (moved == 1 ? " file" : " files") + " extracted");
  return failed + chosen.missing + chosen.refused == 0 ? kDone : kDidLess;
}

int Delete(const Context& c, std::FILE* input) {
  const Request& r = c.request;
  const std::string archive = ArchiveHostPath(c, true);
  if (archive.empty()) return kDidLess;
  std::optional<std::vector<std::string>> listed = ListMembers(archive);
  std::optional<std::vector<std::string>> requested = RequestedNames(c, input);
  if (!requested) return kBadCommand;
  if (!listed) {
    Say(c, "cannot read the archive " + r.archive);
    return kDidLess;
  }
  // ChooseMembers takes an empty request as all members, so a delete without names has to stop
  // before it.
  if (requested->empty()) {
    Say(c, "no member named to delete");
    return kBadCommand;
  }
  const MemberIndex index = IndexMembers(std::move(*listed));
  // Members with hostile names may be deleted, since nothing is written under their names; only
  // those with control characters are still refused.
  const Chosen chosen = ChooseMembers(c, index, *requested, false);
  // No message is needed: ChooseMembers has already reported each name that led nowhere.
  if (chosen.members.empty()) return kDidLess;
  std::vector<std::string> names;
  for (size_t m : chosen.members) names.push_back(index.members[m]);
  if (r.archiver == Archiver::Pkzip) {
    std::optional<std::string> zip = NeedTool(c, kZip);
    if (!zip) return kNoArchiver;
    TempFile list(Lines(names));
    // "-@" makes zip read the names from standard input, which is why the list is passed as the
    // input file. "-nw" turns off its wildcards, so each name stands for itself.
    RunTool({*zip, "-d", "-q", "-nw", archive, "-@"}, list.path);
  } else if (r.archiver == Archiver::Arj) {
    std::optional<std::string> arj = NeedTool(c, kArj);
    if (!arj) return kNoArchiver;
    for (std::string& n : names) n = HostForm(n);
    TempFile list(Lines(names));
    RunTool({*arj, "d", "-y", archive, "!" + list.path});
  } else {
    std::optional<std::string> jlha = NeedTool(c, kJlha);
    if (!jlha) return kNoArchiver;
    for (std::string& n : names) n = HostForm(n);
    RunInSlices({*jlha, "d", archive}, names);
  }
  // What is still there was not deleted, whatever the archiver said.
  std::set<std::string> left;
  // zip removes an archive when its last member goes. The listing then fails, the set stays empty,
  // and each chosen member counts as deleted.
  if (std::optional<std::vector<std::string>> after = ListMembers(archive)) left.insert(after->begin(), after->end());
  int kept = 0;
  for (size_t m : chosen.members) {
    if (left.count(index.members[m]) != 0) {
      Say(c, "member " + HostForm(index.members[m]) + " was not deleted");
      ++kept;
    }
  }
  // With three members chosen and one still there, this reports "2 members deleted" and the result
  // is kDidLess.
  const int deleted = static_cast<int>(chosen.members.size()) - kept;
  Say(c, std::to_string(deleted) + (deleted == 1 ? " member" : " members") + " deleted");
  return kept + chosen.missing + chosen.refused == 0 ? kDone : kDidLess;
}

// The files of one list entry, as host paths: a name or a DOS pattern searched in the
// DOS way (short names), a directory's files below it when sub-directories are taken.
void AddTree(const std::string& host, std::vector<std::string>& files) {
  DIR* d = opendir(host.c_str());
  if (!d) return;
  // The names are collected and the directory closed before going deeper, so only one directory is
  // open at a time, however deep the tree.
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  }
  closedir(d);
  for (const std::string& n : names) {
    const std::string path = host + "/" + n;
    if (IsRegular(path)) {
      files.push_back(path);
    } else if (IsDirectory(path)) {
      AddTree(path, files);
    }
  }
}

int ExpandEntry(const Context& c, const std::string& entry, std::vector<std::string>& files) {
  const size_t cut = entry.find_last_of("\\:");
  // The separator stays on: "C:\WORK\*.TXT" gives "C:\WORK\", to which each found name is joined
  // again, because the search returns bare names.
  const std::string dir = cut == std::string::npos ? "" : entry.substr(0, cut + 1);
  dosfs::FindBytes record{};
  int found = 0;
  for (int error = dosfs::FindFirst(record, entry, 0x16); error == 0; error = dosfs::FindNext(record)) {
    const std::string name(reinterpret_cast<const char*>(&record[30]));
    if (name == "." || name == "..") continue;
    std::string host;
    if (dosfs::HostPathOf(dir + name, host) != 0) continue;
    if (IsRegular(host)) {
      files.push_back(host);
      // Counts only what was really added. A directory met without recurse adds nothing, so an
      // entry that matches only directories returns 0 and AddFiles reports it as missing.
      ++found;
    } else if (IsDirectory(host) && c.request.recurse) {
      const size_t before = files.size();
      AddTree(host, files);
      found += static_cast<int>(files.size() - before);
    }
  }
  return found;
}

int AddFiles(const Context& c, std::FILE* input) {
  const Request& r = c.request;
  // The archive may not exist yet; the archiver then creates it.
  const std::string archive = ArchiveHostPath(c, false);
  if (archive.empty()) return kDidLess;
  std::optional<std::vector<std::string>> requested = RequestedNames(c, input);
  if (!requested) return kBadCommand;
  if (requested->empty()) {
    Say(c, "no file named to add");
    return kBadCommand;
  }
  const std::string cwd = dosfs::CurrentHostDirectory();
  std::vector<std::string> files;
  int missing = 0;
  for (const std::string& entry : *requested) {
    if (ExpandEntry(c, entry, files) == 0) {
      Say(c, "no file " + entry);
      ++missing;
    }
  }
  // Files inside the current directory go in by their names relative to it.
  std::vector<std::string> names;
  for (const std::string& f : files) {
    // With "/home/u/work" as the current directory, "/home/u/work/sub/a.txt" goes in as
    // "sub/a.txt". The added slash keeps "/home/u/work2/a.txt" from matching, and such a file
    // keeps its full path.
    names.push_back(f.rfind(cwd + "/", 0) == 0 ? f.substr(cwd.size() + 1) : f);
  }
  if (names.empty()) return kDidLess;
  if (r.volumes == "&") Say(c, "one archive is made: it needs no spanning here");
  const bool update = r.action == Action::Update;
  if (r.archiver == Archiver::Pkzip) {
    std::optional<std::string> zip = NeedTool(c, kZip);
    if (!zip) return kNoArchiver;
    std::vector<std::string> argv{*zip, "-q", "-nw"};
    // "-j" stores bare file names. The check at the end has to look for the same form, so both
    // depend on keepPaths.
    if (!r.keepPaths) argv.push_back("-j");
    if (update) argv.push_back("-u");
    argv.push_back(archive);
    argv.push_back("-@");
    TempFile list(Lines(names));
    RunTool(argv, list.path);
  } else if (r.archiver == Archiver::Arj) {
    std::optional<std::string> arj = NeedTool(c, kArj);
    if (!arj) return kNoArchiver;
    std::vector<std::string> argv{*arj, update ? "u" : "a", "-y"};
    if (!r.keepPaths) argv.push_back("-e");
    if (r.selfExtracting) argv.push_back("-je");
    // The switch was stored without its dash, so "v1440" goes out as "-v1440".
    if (!r.volumes.empty()) argv.push_back("-" + r.volumes);
    argv.push_back(archive);
    TempFile list(Lines(names));
    argv.push_back("!" + list.path);
    RunTool(argv);
  } else {
    std::optional<std::string> jlha = NeedTool(c, kJlha);
    if (!jlha) return kNoArchiver;
    RunInSlices({*jlha, update ? "u" : "a", archive}, names);
  }
  // A program or a set of volumes cannot be walked: the archiver's word is taken there.
  if (r.selfExtracting || !r.volumes.empty()) return missing == 0 ? kDone : kDidLess;
  std::optional<std::vector<std::string>> after = ListMembers(archive);
  // An archive that cannot be read gives an empty index, so each file is then reported as absent.
  const MemberIndex index = IndexMembers(after.value_or(std::vector<std::string>{}));
  int absent = 0;
  for (const std::string& n : names) {
    const std::string stored = r.keepPaths ? n : BaseOf(n);
    if (MembersMeant(stored, index).empty()) {
      Say(c, "file " + n + " is not in the archive");
      ++absent;
    }
  }
  const int added = static_cast<int>(names.size()) - absent;
  // Says "in the archive" rather than "added", because an update may find a file already there and
  // leave it as it was.
  Say(c, std::to_string(added) + (added == 1 ? " file" : " files") + " in the archive");
  return absent + missing == 0 ? kDone : kDidLess;
}

int List(const Context& c) {
  const std::string archive = ArchiveHostPath(c, true);
  if (archive.empty()) return kDidLess;
  std::optional<std::vector<std::string>> listed = ListMembers(archive);
  if (!listed) {
    Say(c, "cannot read the archive " + c.request.archive);
    return kDidLess;
  }
  // Written without the program name that Say puts in front, so the output is a plain list of
  // names. An archive without members prints nothing and still gives kDone.
  for (const std::string& n : *listed) std::fprintf(c.out, "%s\n", HostForm(n).c_str());
  return kDone;
}

int SelfExtract(const Context& c) {
  if (c.request.archiver == Archiver::Lha) {
    Say(c, "no self-extracting form of LZH archives can be made here; the archive stays as it is");
    return kDidLess;
  }
  const std::string zipPath = ArchiveHostPath(c, true);
  if (zipPath.empty()) return kDidLess;
  // Both tools are looked for before the output file is opened, so a missing one leaves nothing
  // behind.
  std::optional<std::string> sfx = NeedTool(c, kUnzipSfx);
  std::optional<std::string> zip = sfx ? NeedTool(c, kZip) : std::nullopt;
  if (!sfx || !zip) return kNoArchiver;
  const size_t dot = zipPath.rfind('.');
  // The ending follows the case of the name: "PACK.ZIP" becomes "PACK.EXE" and "pack.zip" becomes
  // "pack.exe". One lower-case letter is enough, so "Pack.ZIP" gives "Pack.exe".
  const std::string exe = zipPath.substr(0, dot) + (BaseOf(zipPath).find_first_of("abcdefghijklmnopqrstuvwxyz") ==
                                                            std::string::npos
                                                        ? ".EXE"
                                                        : ".exe");
  std::FILE* outFile = std::fopen(exe.c_str(), "wb");
  bool ok = outFile != nullptr;
  // The order matters: the extractor program has to come first and the archive follows it. After
  // the first failure ok stays false, and nothing more is written.
  for (const std::string& part : {*sfx, zipPath}) {
    std::FILE* in = ok ? std::fopen(part.c_str(), "rb") : nullptr;
    ok = ok && in;
    char block[65536];
    size_t got;
    while (in && (got = std::fread(block, 1, sizeof block, in)) > 0) ok = ok && std::fwrite(block, 1, got, outFile) == got;
    if (in) std::fclose(in);
  }
  // Buffered bytes may fail to reach the disk only at this point, so the result of fclose counts.
  // It stands before ok so that the file is closed even after an earlier failure.
  if (outFile) ok = std::fclose(outFile) == 0 && ok;
  // The program in front shifts all the offsets stored in the archive; "-A" corrects them. It must
  // run after the file is closed, when its contents are complete.
  if (!ok || RunTool({*zip, "-A", "-q", exe}) != 0) {
    unlink(exe.c_str());
    Say(c, "cannot make " + BaseOf(exe));
    return kDidLess;
  }
  chmod(exe.c_str(), 0755);
  Say(c, BaseOf(exe) + " made");
  return kDone;
}

}  // namespace

int RunRequest(const Request& request, std::FILE* out, std::FILE* input) {
  Context c{request, out, std::string(CommandName(request.archiver))};
  // ParseRequest prints nothing, so its error is reported here, before any path is resolved or
  // tool started.
  if (!request.error.empty()) {
    Say(c, request.error);
    return kBadCommand;
  }
  switch (request.action) {
    case Action::Extract: return Extract(c, input);
    case Action::Delete: return Delete(c, input);
    case Action::Add:
    case Action::Update: return AddFiles(c, input);
    case Action::List: return List(c);
    case Action::SelfExtract: return SelfExtract(c);
  }
  return kBadCommand;
}

}  // namespace archivers
