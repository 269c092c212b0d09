// The command lines of the DOS archivers ARJ, LHA, PKZIP, PKUNZIP and ZIP2EXE, as the
// file manager writes them, read into one request that the adapters carry out with the
// archivers of the host. Reading is pure: it names the list files and leaves them
// unread, so the same code reads a command line from anywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace archivers {

enum class Archiver { Arj, Lha, Pkzip, Pkunzip, Zip2exe };

enum class Action {
  Extract,      // members out of the archive
  Delete,       // members out of the archive, for good
  Add,          // files into the archive (ARJ A, LHA A, PKZIP -A)
  Update,       // files into the archive, newer ones replacing (ARJ U, LHA U, PKZIP)
  List,         // the member names
  SelfExtract,  // the archive turned into a self-extracting program (LHA S, ZIP2EXE)
};

struct Request {
  Archiver archiver = Archiver::Arj;
  Action action = Action::List;
  bool keepPaths = true;  // members extracted into their directories, files added with theirs
  bool recurse = false;   // directories of the file list taken with everything below
  bool selfExtracting = false;  // ARJ -JE: the archive made as a program
  std::string volumes;          // ARJ -V..., PKZIP -&: the volume switch as given, "" none
  std::string archive;          // as given, a DOS path; the archiver's ending may be left off
  std::string target;           // PKUNZIP's target directory, "" the current one
  std::vector<std::string> names;      // names and patterns given on the command line
  std::vector<std::string> listFiles;  // response files ("!" ARJ, "@" PKZIP and PKUNZIP)
  bool namesFromInput = false;  // LHA reads its names from standard input when redirected
  std::string error;            // why the command line is not understood; "" when it is
};

// The archiver of a program name ("ARJ", "pkunzip.exe"); false for none of them.
bool ArchiverOfName(std::string_view programName, Archiver& archiver);
// The archiver's DOS command name ("ARJ", "LHA", ...).
std::string_view CommandName(Archiver archiver);
// The ending an archive of this archiver gets when none is given: ".ARJ", ".LZH", ".ZIP"
// (".EXE" for ARJ with -JE).
std::string DefaultEnding(const Request& request);

// Reads the arguments that follow the program name. `inputRedirected` tells LHA that
// standard input is a file of names.
Request ParseRequest(Archiver archiver, const std::vector<std::string>& arguments, bool inputRedirected);

// The names of a response file or of LHA's standard input: one a line, a CR before the
// LF dropped, blanks at either end removed, empty lines skipped; text after a CTRL+Z or
// a NUL is not read.
std::vector<std::string> ReadNameList(std::string_view text);

}  // namespace archivers
