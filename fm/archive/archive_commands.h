// The archive commands: taking members out of an archive (to a directory, or one into
// a private directory for viewing), deleting members, adding files to an archive and
// making a new one. The archivers are outside programs named by the configuration
// ("Archive" section); each command asks its questions, writes the list file
// HomeDir + "\NX4.TMP" and builds the command line for the relaunch batch. Every value
// put into a line is literal text for the command interpreter, whatever the member or
// file is called.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a command leaves to run outside the program: the batch lines, each a finished
// command line (none when it ended without work), and, in view mode, the extracted file
// and the private directory that holds it, for the viewer and the clean-up after it.
struct ArchiveRun {
  std::vector<std::string> lines;
  std::string viewFile;       // view mode: the file the viewer is given
  std::string viewDirectory;  // view mode: removed after the viewer
  std::vector<std::string> back;  // the commands that return to the pane's directory
};

// "FROMARC+C", "FROMARC+CTRL+C" and "FROMARC+V" in the pane that shows the archive.
ArchiveRun ExtractMembers(std::string key, int pane);
// "FROMARC+D", "FROMARC+DEL", "FROMARC+CTRL+D".
ArchiveRun DeleteMembers(std::string key, int pane);
// "TOARC+C", "TOARC+CTRL+C": files of the pane into the other pane's archive.
ArchiveRun UpdateArchive(std::string key, int pane);
// "CTRL+O": a new archive of the pane's files, by the creation dialog.
ArchiveRun CreateArchive(int pane);

// The copy command's "Extract archive": runs the archiver at once (as a child) in
// `targetDir` on the whole archive. Nothing when NOSHELL is on the command line.
void ExtractWholeArchive(std::string_view archivePath, std::string_view targetDir);

// --- Pieces, for the tests ----------------------------------------------------------
// The archive path cut before the dot of its last component ("C:\WORK.OLD\DATA.ZIP"
// gives "C:\WORK.OLD\DATA").
std::string ArchiveBase(std::string_view archivePath);
// The extension of an archive path with its dot, upper case (".ZIP"; "" for none).
std::string ArchiveEnding(std::string_view archivePath);
// The commands that make `directory` ("C:" for a root, "C:\WORK") current again.
std::vector<std::string> ReturnCommands(std::string_view directory);
// The configured archiver command for "ARJ", "LZH", "PKUNZIP", "ZIP", "ZIP2EXE".
std::string ArchiverCommand(std::string_view which);
