/*
 * Asks the user what to extract, delete or add, and turns the answers into DOS command lines for
 * outside archivers. The extract, delete, update and create functions return an ArchiveRun; one
 * without lines means there is nothing to run, after a cancel, an error or an empty choice. The
 * chosen names go into a single list file that the lines refer to, so the lines must run before
 * another command rewrites it. Extraction also leaves the target as the current directory, because
 * its lines do not name it. ExtractWholeArchive differs: it needs no list and runs its command
 * itself.
 */
#include "fm/archive/archive_commands.h"

#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "common/child_command.h"
#include "common/command_line.h"
#include "common/config.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_helpers.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/archive/member_store.h"
#include "fm/config/pick_lists.h"
#include "fm/config/sound_events.h"
#include "fm/fileops/activity_log.h"
#include "fm/fileops/error_box.h"
#include "fm/fileops/prompts.h"
#include "fm/main/expand_command.h"
#include "fm/panes/pane.h"

namespace {

// The leading blank lets callers join words directly: "Extract" + Count(3) + " files" reads
// "Extract 3 files".
std::string Count(int n) { return " " + std::to_string(n); }

std::string ListFile() { return HomeDir() + "\\NX4.TMP"; }
// A value of the line, read back by the interpreter exactly as it is.
std::string Lit(std::string_view value) { return CommandLiteral(value, false); }

// The number sets how much is asked: below 2 brings the main question, and 0 adds a "Last chance"
// question when extracting or deleting. From 2 up neither is asked.
int ConfirmMode() { return static_cast<int>(ConfigNumber(ConfigGet("Confirm Mode", "Copy Options"))); }

bool Ask(std::string_view question) {
  const bool yes = AskYesNo(question);
  PlaySound(yes ? kSoundOnYes : kSoundOnNo);
  return yes;
}

void ShowFor3Seconds(std::string_view text, int pane) { ShowPaneMessage(text, pane); }

// The archive kinds the archivers can change: ".ARJ", ".LZH", ".ZIP".
bool Changeable(std::string_view ending) { return ending == ".ARJ" || ending == ".LZH" || ending == ".ZIP"; }

// A two-row menu without title; 0 ESC, else the row.
int TwoRows(const std::string& first, const std::string& second, int current = 1) {
  // Item 0 is the title's place, so the row PickList returns is also the index into items.
  std::vector<std::string> items{"", first, second};
  std::string key;
  return PickList(items, 2, current, key);
}

// The members of an archive pane: the current one, or the tagged ones.
struct Members {
  std::vector<std::string> names;  // full stored names, "\" between directories
  int unusable = 0;                // names no list file line can hold
};

// Prefers the name kept in the member store and falls back on the entry's directory and 8.3 name.
// That join adds no separator, so the directory must bring its own. "docs/readme.txt" comes out as
// "docs\readme.txt".
std::string FullName(int pane, int record, const FileEntry& entry) {
  std::string name = MemberNameOf(pane, record);
  if (name.empty()) name = TrimRight(entry.directory) + Unpad83(entry.name);
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

// The list file holds one name a line. A CR or LF would split a name in two, 0x1A is the DOS
// end-of-file mark, and a zero byte ends a C string.
bool FitsOneLine(std::string_view name) {
  for (unsigned char c : name) {
    if (c == '\r' || c == '\n' || c == 0x1a || c == 0) return false;
  }
  return !name.empty();
}

// Positions in the pane and record numbers both start at 1, and order maps the first to the
// second. With order {3, 1, 2}, position 1 is record 3, found at records[2]. Tagged names
// therefore come out in the pane's order, and positions or records out of range are passed over.
Members ChosenMembers(int pane, bool tagged) {
  Members m;
  const Pane& p = gPanes.pane[static_cast<size_t>(pane)];
  const std::vector<int> order = ReadOrder(pane, p.count);
  auto take = [&](int record, const FileEntry& entry) {
    std::string name = FullName(pane, record, entry);
    if (FitsOneLine(name)) {
      m.names.push_back(std::move(name));
    } else {
      ++m.unusable;
    }
  };
  if (tagged) {
    const std::vector<FileEntry> records = ReadRecords(pane, p.count);
    for (int position = 1; position <= p.count && position <= static_cast<int>(order.size()); ++position) {
      const int record = order[static_cast<size_t>(position) - 1];
      if (record >= 1 && record <= static_cast<int>(records.size()) &&
          (records[static_cast<size_t>(record) - 1].attributes & kEntryTagged)) {
        take(record, records[static_cast<size_t>(record) - 1]);
      }
    }
  } else if (p.cursor >= 1 && p.cursor <= static_cast<int>(order.size())) {
    FileEntry entry;
    // GetEntry takes the position in the pane, while take wants the record number behind it.
    if (GetEntry(entry, p.cursor, pane)) take(order[static_cast<size_t>(p.cursor) - 1], entry);
  }
  return m;
}

// Shows the error box itself on failure, so callers just return without lines.
bool WriteList(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + "\r\n";
  if (const int error = WriteWholeFile(ListFile(), text)) {
    ErrorBox("ARCHIVE", "WriteList", "Error writing " + ListFile(), error, "");
    return false;
  }
  return true;
}

// Clears the screen without saving it, so callers come here after their last question.
void Announce(std::string_view text) {
  SetTextColours(7, 0);
  ClearScreen();
  PrintAt(1, 1, text);
}

std::string MemberShown(const std::string& fullName) {
  const size_t cut = fullName.rfind('\\');
  return cut == std::string::npos ? fullName : fullName.substr(cut + 1);
}

// The 8.3 name a member is viewed under: its name cut to 8.3, upper case, every
// character DOS would not take in a name made "_".
std::string ViewName(std::string_view member) {
  // Upper-casing comes after the cut and before the filter, because the filter accepts no small
  // letters: "a+b.txt" becomes "A_B.TXT".
  const std::string cut = UpperCase(Unpad83(PadName83(member)));
  std::string name;
  for (char ch : cut) {
    const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' ||
                       std::string_view("_-!#$(){}~").find(ch) != std::string_view::npos;
    name += plain ? ch : '_';
  }
  // A name needs something before its dot, so ".TXT" would become "MEMBER.TXT".
  if (name.empty() || name[0] == '.') name = "MEMBER" + name;
  return name;
}

// A directory of its own under HomeDir\TEMP for one view.
std::string PrivateViewDirectory() {
  char name[16];
  // "V" and seven hex digits make eight characters, the longest DOS name without an extension. The
  // mask keeps the low 28 bits of the time, so the digits cannot exceed seven.
  std::snprintf(name, sizeof name, "V%07lX", static_cast<unsigned long>(std::time(nullptr)) & 0xFFFFFFFUL);
  return HomeDir() + "\\TEMP\\" + name;
}

}  // namespace

// Cuts at the first dot after the last "\" or ":", so dots in directory names do not count.
// "C:\MY.DIR\A.B.ZIP" gives "C:\MY.DIR\A", and a name without a dot comes back whole.
std::string ArchiveBase(std::string_view archivePath) {
  const size_t cut = archivePath.find_last_of("\\:");
  const size_t start = cut == std::string_view::npos ? 0 : cut + 1;
  const size_t dot = archivePath.find('.', start);
  return std::string(archivePath.substr(0, dot));
}

std::string ArchiveEnding(std::string_view archivePath) {
  const std::string base = ArchiveBase(archivePath);
  // Equal lengths mean that the file name has no dot. Without this test, rfind would take the dot
  // of "C:\MY.DIR\FILE" and return ".DIR\FILE".
  if (base.size() == archivePath.size()) return "";
  const size_t dot = archivePath.rfind('.');
  return UpperCase(archivePath.substr(dot));
}

// CD does not switch drives, so the drive gets a line of its own, first. "C:\WORK" gives "C:" and
// "CD \WORK"; a bare "C:" gives "CD \".
std::vector<std::string> ReturnCommands(std::string_view directory) {
  std::string rest(directory.size() > 2 ? directory.substr(2) : "");
  if (rest.empty()) rest = "\\";
  return {Lit(directory.substr(0, 2)), "CD " + Lit(rest)};
}

// A blank setting falls back on the built-in command, and an unknown name gives an empty string.
// Callers put the result into the line without Lit, so a setting may carry options after the
// program name.
std::string ArchiverCommand(std::string_view which) {
  struct Default {
    std::string_view which, key, value;
  };
  static constexpr Default kDefaults[] = {{"ARJ", "ARJ Command", "ARJ"},
                                          {"LZH", "LZH Command", "LHA"},
                                          {"PKUNZIP", "PKUNZIP Command", "PKUNZIP"},
                                          {"ZIP", "ZIP Command", "PKZIP"},
                                          {"ZIP2EXE", "ZIP2EXE Command", "ZIP2EXE"}};
  for (const Default& d : kDefaults) {
    if (d.which != which) continue;
    std::string value = TrimRight(ConfigGet(d.key, "Archive"));
    if (value.empty()) return std::string(d.value);
    // "%Q", the home directory, names the adapters that come with the system.
    ReplaceLiteral(value, "%Q", HomeDir() + "\\");
    return value;
  }
  return "";
}

// The key decides the mode: "FROMARC+V" views the current member, "FROMARC+C" copies it, and
// "FROMARC+CTRL+C" copies the tagged ones. Row 2 of the menu changes the key to the last of these,
// so tagged is worked out after the menu.
ArchiveRun ExtractMembers(std::string key, int pane) {
  ArchiveRun run;
  const Pane& p = gPanes.pane[static_cast<size_t>(pane)];
  const std::string archive = p.source;
  const std::string ending = ArchiveEnding(archive);
  const bool view = key == "FROMARC+V";
  if (!Changeable(ending)) {
    ShowFor3Seconds("NX4 only extracts from ARJ,LZH or ZIP archives", pane);
    return run;
  }
  Members current = ChosenMembers(pane, false);
  if (key == "FROMARC+C" && p.taggedCount > 0) {
    const std::string name = current.names.empty() ? "" : MemberShown(current.names[0]);
    const int row = TwoRows(name, Count(p.taggedCount) + " tagged files.");
    if (row == 0) return run;
    if (row == 2) key = "FROMARC+CTRL+C";
  }
  std::string target;
  if (view) {
    target = PrivateViewDirectory();
  } else {
    // The other pane's directory is the first suggestion. A bare "D:" gets its backslash so that
    // it means the root and not the drive's current directory.
    target = gPanes.pane[static_cast<size_t>(1 - pane)].directory;
    if (target.size() == 2) target += "\\";
    for (;;) {
      std::string answerKey;
      target = UpperCase(InputBox("Extract to directory", target, 70, answerKey, "", "Press UP arrow for pick list"));
      // UP opens the pick list and then asks again with the picked path as the new suggestion, so
      // a pick still has to be confirmed.
      if (answerKey == "UP") {
        std::string picked = PickPath();
        if (!picked.empty()) target = picked;
        continue;
      }
      if (answerKey == "ESC" || target.empty()) return run;
      break;
    }
    while (target.size() > 3 && target.back() == '\\') target.pop_back();
  }
  const bool tagged = key == "FROMARC+CTRL+C";
  Members chosen = tagged ? ChosenMembers(pane, true) : current;
  if (chosen.unusable > 0) {
    ShowFor3Seconds(Count(chosen.unusable) + " member(s) with unusable names left out", pane);
  }
  if (chosen.names.empty()) return run;
  // Viewing writes to a directory of its own, so it runs as mode 2 and asks nothing, not even
  // before making that directory.
  const int mode = view ? 2 : ConfirmMode();
  const int count = static_cast<int>(chosen.names.size());
  if (mode < 2) {
    const std::string question = tagged ? "Extract" + Count(count) + " files to " + target + " (Y/N)"
                                        : "Extract " + MemberShown(chosen.names[0]) + " to " + target + " (Y/N)";
    if (!Ask(question)) return run;
  }
  // A target that cannot be made or entered is reported, and nothing runs: the
  // archiver never writes into whatever directory happens to be current.
  const std::string bare = target.size() == 3 ? target.substr(0, 2) : target;
  // A root such as "C:\" has three characters and cannot be made, so it goes straight on to
  // EnterDirectory.
  if (!DirExists(target) && target.size() > 3) {
    if (mode < 2 && !AskYesNo("OK to make directory " + target + " (Y/N)")) return run;
    if (const int error = MakePath(target)) {
      ErrorBox("EXTRACT", "ExtractMenu", "Error making directory " + target, error, "");
      return run;
    }
  }
  std::string entered = bare;
  // The archiver unpacks into the current directory, so from here on it must stay the target until
  // the lines have run. The exits below that run nothing go back to the pane's directory first.
  if (const int error = EnterDirectory(entered)) {
    ErrorBox("EXTRACT", "ExtractMenu", "Error changing directory to " + target, error, "");
    std::string back = p.directory;
    EnterDirectory(back);
    return run;
  }
  if (mode == 0 && !AskYesNo("Last chance, proceed with copy? (Y/N)")) {
    // The current directory stays the pane's.
    std::string back = p.directory;
    EnterDirectory(back);
    return run;
  }
  if (!WriteList(view ? std::vector<std::string>{chosen.names[0]} : chosen.names)) {
    std::string back = p.directory;
    EnterDirectory(back);
    return run;
  }
  Announce("Extracting from archive " + archive);
  const std::string list = ListFile();
  // View mode takes the member without its directories, so the viewer finds it.
  if (ending == ".ARJ") {
    // The archivers read the list in different ways: ARJ takes "!" before the file name, PKUNZIP
    // takes "@", and LHA gets the names through redirected input.
    run.lines = {ArchiverCommand("ARJ") + (view ? " E " : " X ") + Lit(archive) + " " + Lit("!" + list) + " -V -Y"};
  } else if (ending == ".LZH") {
    run.lines = {ArchiverCommand("LZH") + (view ? " E " : " X ") + Lit(archive) + " < " + Lit(list)};
  } else {
    // The line is the same for viewing and copying: without its -d option PKUNZIP does not
    // recreate stored directories.
    run.lines = {ArchiverCommand("PKUNZIP") + " " + Lit(archive) + " " + Lit("@" + list)};
  }
  // These lines undo the change of directory made above and belong after run.lines.
  run.back = ReturnCommands(p.directory);
  if (view) {
    // The file gets a DOS name of its own, since a long name would not reach the viewer.
    const std::string name = ViewName(MemberShown(chosen.names[0]));
    run.viewDirectory = target;
    run.viewFile = target + "\\" + name;
    // A member already named in 8.3 keeps its name: DOS refuses a rename onto itself.
    if (UpperCase(MemberShown(chosen.names[0])) != name) {
      // The wildcard fits whatever name the archiver gave the file, and relies on the view
      // directory holding just this one member. "A+B.TXT" is renamed to "A_B.TXT"; "readme.txt"
      // needs no rename, since it differs from "README.TXT" in case alone.
      run.lines.push_back("REN " + Lit(target + "\\*.*") + " " + Lit(name));
    }
  }
  LogLine("Extracted" + Count(view ? 1 : count) + " files from archive " + archive + " to " + target);
  return run;
}

// Works like ExtractMembers up to the confirmation, but never changes the current directory, so
// run.back stays empty. "FROMARC+D" and "FROMARC+DEL" act on the current member unless row 2 of
// the menu switches to the tagged ones.
ArchiveRun DeleteMembers(std::string key, int pane) {
  ArchiveRun run;
  const Pane& p = gPanes.pane[static_cast<size_t>(pane)];
  const std::string archive = p.source;
  const std::string ending = ArchiveEnding(archive);
  PlaySound(kSoundBeforeDelete);
  if (!Changeable(ending)) {
    ShowFor3Seconds("NX4 only deletes from ARJ,LZH or ZIP archives", pane);
    return run;
  }
  Members current = ChosenMembers(pane, false);
  const std::string name = current.names.empty() ? "" : MemberShown(current.names[0]);
  std::string rowText;
  if ((key == "FROMARC+D" || key == "FROMARC+DEL") && p.taggedCount > 0) {
    const std::string second = "Delete" + Count(p.taggedCount) + " tagged files.";
    const int row = TwoRows("Delete " + name, second);
    if (row == 0) return run;
    // Keeps the chosen row's words for the "Last chance" question.
    rowText = row == 1 ? "Delete " + name : second;
    if (row == 2) key = "FROMARC+CTRL+D";
  }
  const bool tagged = key == "FROMARC+CTRL+D";
  Members chosen = tagged ? ChosenMembers(pane, true) : current;
  if (chosen.unusable > 0) {
    ShowFor3Seconds(Count(chosen.unusable) + " member(s) with unusable names left out", pane);
  }
  if (chosen.names.empty()) return run;
  const int count = static_cast<int>(chosen.names.size());
  const int mode = ConfirmMode();
  if (mode < 2) {
    const std::string question = !tagged ? "Delete " + MemberShown(chosen.names[0]) + " from " + archive + " (Y/N)"
                                         : "Delete" + Count(count) + " files from " + archive + " (Y/N)";
    if (!Ask(question)) return run;
    if (mode == 0 && !AskYesNo("Last chance, proceed with delete " + rowText + " (Y/N)")) return run;
  }
  if (!WriteList(chosen.names)) return run;
  Announce("Deleting from archive " + archive);
  const std::string list = ListFile();
  if (ending == ".ZIP") {
    run.lines = {ArchiverCommand("ZIP") + " -D " + Lit(archive) + " " + Lit("@" + list)};
  } else if (ending == ".LZH") {
    run.lines = {ArchiverCommand("LZH") + " D " + Lit(archive) + " < " + Lit(list)};
  } else {
    // -Y answers ARJ's own questions with yes, since the user has already been asked here.
    run.lines = {ArchiverCommand("ARJ") + " D " + Lit(archive) + " " + Lit("!" + list) + " -V -Y"};
  }
  LogLine("Deleted" + Count(count) + " files from archive " + archive);
  return run;
}

namespace {

struct CreateOptions {
  bool subdirs = false;       // the dialog's "Include sub-directories"
  std::string archive;        // the archive's path
  std::string volumeOption;   // " -V1440", " -&", ""
  std::string sfxOption;      // " -JE" for ARJ
  std::vector<std::string> afterCommands;  // the ZIP2EXE or LHA S conversion
};

// The rows of the creation dialog, its options as texts.
struct Dialog {
  std::string path, type;
  // volumes holds "NO", "YES" for a spanned ZIP, or the finished ARJ switch with its leading
  // blank, such as " -V1440". The other two hold "YES" or "NO".
  std::string volumes = "NO", sfx = "NO", subdirs = "NO";
};

// Replaces whatever ending the path has, so path and type cannot drift apart: "C:\WORK.TXT" with
// type ".ZIP" becomes "C:\WORK.ZIP", or "C:\WORK.EXE" when self-extracting.
std::string DialogPath(const Dialog& d) {
  return ArchiveBase(d.path) + (d.sfx == "YES" ? ".EXE" : d.type);
}

// The volume menu of an ARJ archive; false after ESC.
bool ChooseVolumes(Dialog& d) {
  std::vector<std::string> items{"Select volume size", "1440  ( 1.44 MB )", "1200  ( 1.2 MB )",
                                 "720   ( 720 KB )",  "360   ( 360 KB )",  "User defined size",
                                 "Available space",   "Single volume"};
  // Indexed by the menu row. Rows 0 and 5 are dealt with before the lookup, so their empty entries
  // just keep the others in place.
  static constexpr const char* kOptions[] = {"", " -V1440", " -V1200", " -V720", " -V360", "", " -VA", "NO"};
  int current = 1;
  std::string key;
  const int row = PickList(items, 7, current, key);
  // ESC here closes the whole creation dialog, because CreationDialog passes the false on. ESC in
  // the size question below returns true and keeps the earlier choice.
  if (row == 0) return false;
  if (row == 5) {
    std::string answerKey;
    std::string size = InputBox("Enter volume size in bytes", "", 10, answerKey, "", "");
    if (answerKey == "ESC") return true;
    if (size.empty()) {
      // MessageBox saves slot 1 and returns at once, so the key wait and RestoreScreen(1) must
      // follow in this order, here and in CreationDialog.
      MessageBox("Invalid volume size!", 2);
      GetKey(-1);
      RestoreScreen(1);
      d.volumes = "NO";
    } else {
      d.volumes = " -V" + size;
    }
    return true;
  }
  d.volumes = kOptions[row];
  return true;
}

// The creation dialog; false when it was left with ESC or failed.
bool CreationDialog(int pane, CreateOptions& options) {
  const Pane& p = gPanes.pane[static_cast<size_t>(pane)];
  std::string defaultType = UpperCase(TrimRight(ConfigGet("Default Archiver", "Archive")));
  if (defaultType.empty()) defaultType = ".ARJ";
  if (defaultType[0] != '.') defaultType = "." + defaultType;
  Dialog d;
  // The suggested name is the directory's own: "C:\WORK" gives "C:\WORK\WORK.ARJ". A root has no
  // last component, so "C:" gives "C:\DRIVE-C.ARJ".
  const std::string last = p.directory.size() <= 2 ? "DRIVE-" + p.directory.substr(0, 1) : LastComponent(p.directory);
  d.path = p.directory + "\\" + last + defaultType;
  d.type = ArchiveEnding(d.path);
  if (d.type.empty()) d.type = defaultType;
  int current = 6;
  for (;;) {
    // Runs on each pass, so a new type or self-extracting setting shows in the file name at once.
    d.path = DialogPath(d);
    std::string row3;
    // For ".LZH" the row stays blank, and choosing it does nothing, since neither row 3 branch
    // matches.
    if (d.type == ".ARJ") row3 = "Multiple volume ARJ            : " + d.volumes;
    if (d.type == ".ZIP") row3 = "Span ZIP across multiple disks : " + d.volumes;
    std::vector<std::string> items{"",
                                   "Filename for archive           : " + d.path,
                                   "Type of archive                : " + d.type,
                                   row3,
                                   "Create self extracting archive : " + d.sfx,
                                   "Include sub-directories        : " + d.subdirs,
                                   "CONTINUE & CREATE ARCHIVE"};
    std::string key;
    const int row = PickList(items, 6, current, key);
    if (row == 0) return false;
    if (row == 1) {
      std::string answerKey;
      std::string typed = InputBox("Enter filename for archive", d.path, 70, answerKey, "", "");
      if (answerKey != "ESC") d.path = UpperCase(typed);
      const std::string typedType = ArchiveEnding(d.path);
      // A typed ending changes the type only if it is one of the three kinds; otherwise DialogPath
      // puts the current type back.
      if (Changeable(typedType)) d.type = typedType;
    } else if (row == 2) {
      std::vector<std::string> types{"Select type of archive", "ARJ - ARJ", "LZH - LHarc", "ZIP - PKZip"};
      int at = d.type == ".LZH" ? 2 : d.type == ".ZIP" ? 3 : 1;
      std::string typeKey;
      const int chosen = PickList(types, 3, at, typeKey);
      if (chosen != 0) {
        d.type = "." + types[static_cast<size_t>(chosen)].substr(0, 3);
        // Volume settings are written differently for each type, so a setting must not outlive a
        // change of type.
        d.volumes = "NO";
      }
    } else if (row == 3 && d.type == ".ARJ") {
      if (!ChooseVolumes(d)) return false;
    } else if (row == 3 && d.type == ".ZIP") {
      const std::string drive = UpperCase(d.path.substr(0, 2));
      // Spanning needs disks that can be changed, so it is offered only for drives A: and B:.
      if (drive == "A:" || drive == "B:") {
        d.volumes = d.volumes == "NO" ? "YES" : "NO";
      } else {
        MessageBox("Target archive must on A: or B:", 2);
        GetKey(-1);
        RestoreScreen(1);
        d.volumes = "NO";
      }
    } else if (row == 4) {
      d.sfx = d.sfx == "NO" ? "YES" : "NO";
      if (d.sfx == "YES") d.volumes = "NO";
    } else if (row == 5) {
      d.subdirs = d.subdirs == "NO" ? "YES" : "NO";
    } else if (row == 6) {
      if (TrimRight(d.path).empty()) {
        MessageBox("Filename not selected!", 2);
        GetKey(-1);
        RestoreScreen(1);
        current = 1;
        continue;
      }
      d.path = DialogPath(d);
      const std::string dir = DirPart(d.path);
      // "C:" alone is a drive and needs no making; a longer missing path is made now, before the
      // archiver has to write there.
      if (dir.size() > 2 && !DirExists(dir)) {
        if (MakePath(dir) != 0) {
          MessageBox("Error creating path " + dir, 2);
          GetKey(-1);
          RestoreScreen(1);
          return false;
        }
      }
      break;
    }
  }
  // ARJ writes the program directly, so its archive is already the .EXE. For ZIP and LZH the
  // archive comes first and afterCommands converts it: "C:\W\A.ZIP" is made, then ZIP2EXE is run
  // on "C:\W\A".
  options.archive = ArchiveBase(d.path) + (d.sfx == "YES" && d.type == ".ARJ" ? ".EXE" : d.type);
  // The archive is made under its own type; the program comes from it afterwards.
  if (d.sfx == "YES" && d.type != ".ARJ") options.archive = ArchiveBase(d.path) + d.type;
  if (d.volumes != "NO") options.volumeOption = d.type == ".ZIP" ? " -&" : d.volumes;
  if (d.type == ".ARJ" && d.sfx == "YES") options.sfxOption = " -JE";
  const std::string base = ArchiveBase(options.archive);
  if (d.type == ".ZIP" && d.sfx == "YES") {
    const std::string dir = DirPart(options.archive);
    // The lines that ReturnCommands builds are used here to go to the archive's directory, so that
    // ZIP2EXE runs there.
    options.afterCommands = ReturnCommands(dir);
    options.afterCommands.push_back(ArchiverCommand("ZIP2EXE") + " " + Lit(base));
    // Asked now because the commands run later as one batch; DEL stands last, after the conversion
    // has read the .ZIP.
    if (AskYesNo("Delete .ZIP after conversion to .EXE ? (Y/N)")) options.afterCommands.push_back("DEL " + Lit(base + ".ZIP"));
  }
  if (d.type == ".LZH" && d.sfx == "YES") options.afterCommands = {ArchiverCommand("LZH") + " S " + Lit(base)};
  options.subdirs = d.subdirs == "YES";
  return true;
}

// The routine UpdateArchive and CreateArchive share.
ArchiveRun AddToArchive(std::string key, int pane, CreateOptions options, bool create) {
  ArchiveRun run;
  const Pane& p = gPanes.pane[static_cast<size_t>(pane)];
  const std::string ending = ArchiveEnding(options.archive);
  if (!create) {
    if (ending == ".EXE") {
      ShowFor3Seconds("NX4 cannot update a self extracting archive!", pane);
      return run;
    }
    if (!Changeable(ending)) {
      ShowFor3Seconds("NX4 only supports updating of ARJ,LZH and ZIP archives", pane);
      return run;
    }
  }
  FileEntry current;
  const bool haveCurrent = GetEntry(current, p.cursor, pane);
  if (key == "TOARC+C" && p.taggedCount > 0) {
    const int row = TwoRows(haveCurrent ? Unpad83(current.name) : "", Count(p.taggedCount) + " tagged files.");
    if (row == 0) return run;
    if (row == 2) key = "TOARC+CTRL+C";
  }
  bool includeSubdirs = false;
  if (create) {
    if (!CreationDialog(pane, options)) return run;
    includeSubdirs = options.subdirs;
  }
  // The dialog gives the ending ".EXE" to self-extracting ARJ archives alone, and updates of an
  // .EXE were refused above, so here it means ARJ.
  const std::string type = ArchiveEnding(options.archive) == ".EXE" ? ".ARJ" : ArchiveEnding(options.archive);
  // The list: the names of the pane's files (their DOS names), a directory as its
  // name followed by "\*.*".
  std::vector<std::string> names;
  auto add = [&](const FileEntry& e) {
    const std::string name = UpperCase(Unpad83(e.name));
    // The entry for the parent directory is left out, since adding it would pull in files from
    // outside the pane's directory.
    if (name == "<UP-DIR>" || name == "..") return;
    if (e.attributes & kAttrDirectory) {
      names.push_back(name + "\\*.*");
      // A chosen directory turns recursion on even if the dialog says NO, since "SRC\*.*" should
      // bring its subdirectories too.
      includeSubdirs = true;
    } else {
      names.push_back(name);
    }
  };
  const bool all = key == "TOARC+CTRL+C";
  if (!all) {
    if (haveCurrent) add(current);
  } else {
    const std::vector<int> order = ReadOrder(pane, p.count);
    const std::vector<FileEntry> records = ReadRecords(pane, p.count);
    for (int record : order) {
      if (record < 1 || record > static_cast<int>(records.size())) continue;
      const FileEntry& e = records[static_cast<size_t>(record) - 1];
      if (p.taggedCount == 0 || (e.attributes & kEntryTagged)) add(e);
    }
  }
  // A pane that holds nothing but its parent entry ends here, before the archiver could be started
  // with an empty list.
  if (names.empty()) return run;
  std::string recursion;
  if (includeSubdirs) recursion = type == ".ARJ" ? " -r" : type == ".LZH" ? " -r -p" : " -rP";
  const std::string base = ArchiveBase(options.archive);
  // Modes 0 and 1 act alike here, with one question. Adding a whole untagged pane brings no
  // question.
  if (ConfirmMode() < 2 && !(all && p.taggedCount == 0)) {
    const std::string question = all ? "Copy tagged files to " + base + " (Y/N)"
                                     : "Copy " + names[0] + " to " + base + " (Y/N)";
    if (!Ask(question)) return run;
  }
  std::string directory = p.directory;
  // The list holds bare names without a path, so the archiver must run in the pane's own directory
  // to find the files.
  if (const int error = EnterDirectory(directory)) {
    ErrorBox("ARCHIVE", "UpdateArchive", "Error changing directory to " + p.directory, error, "");
    return run;
  }
  if (!WriteList(names)) return run;
  const std::string list = ListFile();
  if (type == ".ZIP") {
    run.lines = {ArchiverCommand("ZIP") + " " + Lit(base) + " " + Lit("@" + list) + options.volumeOption + recursion};
  } else if (type == ".LZH") {
    // The interpreter takes "< list" out of the line, so the switches after it still reach LHA.
    run.lines = {ArchiverCommand("LZH") + " U " + Lit(base) + " < " + Lit(list) + recursion};
  } else {
    run.lines = {ArchiverCommand("ARJ") + " U " + Lit(base) + " " + Lit("!" + list) + " -Y" + options.volumeOption +
                 options.sfxOption + recursion};
  }
  // The conversion lines need the finished archive, so they go after the archiver's line.
  run.lines.insert(run.lines.end(), options.afterCommands.begin(), options.afterCommands.end());
  LogLine("Updated" + Count(static_cast<int>(names.size())) + " files to archive " + options.archive + " from " +
          p.directory);
  return run;
}

}  // namespace

ArchiveRun UpdateArchive(std::string key, int pane) {
  CreateOptions options;
  // The files come from this pane, and the archive is the one open in the other.
  options.archive = gPanes.pane[static_cast<size_t>(1 - pane)].source;
  return AddToArchive(std::move(key), pane, options, false);
}

ArchiveRun CreateArchive(int pane) { return AddToArchive("TOARC+CTRL+C", pane, CreateOptions{}, true); }

// Unpacks the whole archive by naming no members. NOSHELL on the command line or an unsupported
// ending makes it return without a message. The current directory changes before the archiver
// starts, so archivePath must not depend on it.
void ExtractWholeArchive(std::string_view archivePath, std::string_view targetDir) {
  if (CommandWordPresent("NOSHELL")) return;
  const std::string ending = ArchiveEnding(archivePath);
  std::string command;
  if (ending == ".ARJ") command = ArchiverCommand("ARJ") + " X " + Lit(archivePath);
  if (ending == ".LZH") command = ArchiverCommand("LZH") + " E " + Lit(archivePath);
  if (ending == ".ZIP") command = ArchiverCommand("PKUNZIP") + " " + Lit(archivePath);
  if (command.empty()) return;
  // Taken before EnterDirectory, which changes what CurrentDrive and CurrentDirOf report.
  const std::string back = CurrentDrive() + ":" + CurrentDirOf(CurrentDrive());
  std::string target(targetDir);
  while (target.size() > 3 && target.back() == '\\') target.pop_back();
  // "C:\" is entered as "C:", the same form ExtractMembers uses for a root.
  if (target.size() == 3) target.pop_back();
  if (const int error = EnterDirectory(target)) {
    ErrorBox("EXTRACT", "ExtractWholeArchive", "Error changing directory to " + std::string(targetDir), error, "");
    return;
  }
  Announce("Extracting from archive " + std::string(archivePath));
  RunChildCommand(command);
  std::string again = back;
  EnterDirectory(again);
}
