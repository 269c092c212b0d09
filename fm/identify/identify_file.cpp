/*
 * Turns a file name into a short text saying what kind of file it is, for most names from the
 * extension alone. DescribeFile looks the extension up in a fixed table, and a row without a text
 * passes the question on to the file's first bytes. It gets those through a function the caller
 * supplies, so the caller decides how a file is opened, and none is opened when the table already
 * has the answer. That function returns nullopt when there is nothing to judge and a shorter
 * string for a short file. An empty result means that the type is not known.
 */
#include "fm/identify/identify_file.h"

#include <cstdint>

#include "common/dos_services.h"
#include "common/names.h"

namespace {

// The extension is in upper case and without its dot, as DescribeFile compares it. A row with
// nullptr also needs its own branch there: without one it ends in DescribeProgram and is treated
// as a program not named .COM.
struct TypeRow {
  const char* extension;
  const char* description;  // nullptr: the file's first bytes decide
};

// Searched from end to end, so the order of the rows carries no meaning and a new one may go
// anywhere. If an extension stood here twice, the later row would win.
const TypeRow kTypes[] = {
    {"$$$", "temporary or backup file"},
    {"@@@", "backup ID file"},
    {"ACT", "program source code (Actor) or comm account data (BITCOM)"},
    {"AIO", "APL file transfer format file"},
    {"AMG", "system image file (Actor)"},
    {"ANS", "text file containing IBM ANSI display codes"},
    {"APL", "APL work space format file"},
    {"APP", "application file (SQLWindows)"},
    {"ARC", nullptr},
    {"ARF", "response file created by a Microsoft compiler"},
    {"ARJ", "compressed library of files (ARJ)"},
    {"ASC", "ASCII (text) file"},
    {"ASM", "assembly language source code"},
    {"BAK", "backup copy of a file"},
    {"BAS", nullptr},
    {"BAT", "executable code (DOS batch language)"},
    {"BI", "includeable source code for compiled BASIC"},
    {"BIN", "binary data file"},
    {"BLK", "block info file (Show Partner)"},
    {"BMP", "picture file (MS Windows)"},
    {"C", "C source code"},
    {"CAL", "calendar data (MS Windows) or spreadsheet file (SuperCalc)"},
    {"CAP", "captions (Ventura Publisher)"},
    {"CCL", "comm command language file (Intalk)"},
    {"CDR", "picture (Corel Draw)"},
    {"CFG", "configuration, initialization or setup file"},
    {"CGM", "picture"},
    {"CHK", "file recovered by CHKDSK"},
    {"CHP", "chapter (Ventura Publisher)"},
    {"CIF", "chapter information (Ventura Publisher)"},
    {"CLR", "color palette (Show Partner)"},
    {"CLS", "class library file (Actor)"},
    {"CMD", "executable code (CP/M-86 or OS/2) or program (dBASE)"},
    {"CMP", "word comparison file (MS Word)"},
    {"CNF", "configuration, initialization or setup file"},
    {"COB", "COBOL source code"},
    {"COD", "FORTRAN compiled code"},
    {"COM", nullptr},
    {"COL", "spreadsheet (MS Multiplan)"},
    {"CPL", "control panel applet (MS Windows)"},
    {"CPP", "C++ source code"},
    {"CRD", "index card file (MS Windows)"},
    {"CRF", "cross-reference listing"},
    {"CRS", "golf course data file (World Tour Golf)"},
    {"CTX", "course text file for a tutorial (Microsoft)"},
    {"CUR", "cursor definition (MS Windows)"},
    {"DAT", "data file"},
    {"DB", "database file (Paradox)"},
    {"DBD", "demonstration data"},
    {"DBF", "database file (dBASE)"},
    {"DBS", "database file (SQLWindows)"},
    {"DBT", "text file (dBASE)"},
    {"DCA", "text file (IBM)"},
    {"DCT", "spelling dictionary"},
    {"DEF", "definitions or defaults file"},
    {"DEV", "device driver"},
    {"DFM", "data entry form (Palantir Filer)"},
    {"DGI", "picture (Digi-Pic)"},
    {"DGS", "diagnostics file (PC-DOS)"},
    {"DIB", "device-independent bitmap (MS Windows)"},
    {"DIC", "spelling dictionary"},
    {"DIF", "data interchange format file"},
    {"DIR", "dialing directory (phone book)"},
    {"DIS", "start-up file (Q&A)"},
    {"DLL", "dynamic link library (MS Windows)"},
    {"DOC", "document, documentation or a manual (text file)"},
    {"DOT", "tutorial (Microsoft)"},
    {"DOX", "document (MultiMate)"},
    {"DRV", "device driver"},
    {"DRW", "picture (Micrografx)"},
    {"DTA", "data file"},
    {"DTF", "database (PFS or Q&A)"},
    {"DWC", "compressed library of files (DWC)"},
    {"EMU", "terminal emulation data (BITCOM)"},
    {"EPS", "picture (Encapsulated PostScript)"},
    {"ERR", "error code data"},
    {"EXE", nullptr},
    {"FAC", "character font (LePrint)"},
    {"FLI", "animation file (Animator)"},
    {"FMT", "screen format (dBASE)"},
    {"FNT", "character font"},
    {"FON", "character font or phone book"},
    {"FOO", "temporary or miscellaneous file"},
    {"FOR", "FORTRAN source code"},
    {"FRM", "report layout (dBASE)"},
    {"GEM", "picture (GEM draw)"},
    {"GIF", "picture (CompuServe format)"},
    {"GRB", "snapshot or 'grab file' (MS Windows)"},
    {"GRF", "graph (Micrografx)"},
    {"GRP", "group definition (MS Windows)"},
    {"GUI", "guide document (Guide)"},
    {"GX1", "picture (Show Partner)"},
    {"H", "C header file"},
    {"HEX", "hex dump file (DEBUG)"},
    {"HLP", "help file"},
    {"HP", "graphics (Hewlett-Packard)"},
    {"HPP", "C++ header file"},
    {"HXX", "C++ header file"},
    {"ICO", "icon definition (MS Windows)"},
    {"IDX", "index file"},
    {"IMG", "picture (GEM paint, ISF, WPS, et al)"},
    {"IMP", "implementation file (IBM Pascal)"},
    {"INC", "includeable source code"},
    {"INI", "configuration, initialization or setup file"},
    {"INF", "library definition file (LibWiz)"},
    {"INT", "implementation file (IBM Pascal) or command file (XyWrite)"},
    {"ION", "description of files"},
    {"IT", "settings file (Intalk)"},
    {"JOR", "journal (SQLWindows)"},
    {"KBD", "keyboard configuration (XyWrite)"},
    {"KEX", "Kexx/Rexx source code (KEDIT)"},
    {"KEY", "keyboard definition file"},
    {"LAY", "keyboard configuration (SuperKey)"},
    {"LBL", "label description (dBASE)"},
    {"LBR", "library of files"},
    {"LIB", "linkable code library"},
    {"LST", "listing"},
    {"LZH", "compressed library of files"},
    {"MAC", "picture (MacIntosh) or keyboard macro (ProKey, SuperKey)"},
    {"MAN", "documentation or a manual"},
    {"MAP", "memory map (LINK)"},
    {"MDM", "modem information (Access)"},
    {"MEM", "memory file (dBASE)"},
    {"MID", "sound data in MIDI format (MS Windows)"},
    {"MNU", "menu definition (Access)"},
    {"MOD", "modifications list, Modula-2 source code, or music file"},
    {"MSG", "message file (MS Multiplan, Sidekick)"},
    {"MSP", "picture (MS Windows)"},
    {"NDX", "index file"},
    {"NET", "network configuration (Paradox)"},
    {"NEW", "new information (text)"},
    {"NOT", "notice (text)"},
    {"OBJ", "object code"},
    {"O", "object code (non-standard form)"},
    {"OLD", "backup file (Microsoft)"},
    {"OVD", "executable file (overlay for Paradox)"},
    {"OVL", "executable file (overlay)"},
    {"OVR", "executable file (overlay)"},
    {"PAK", nullptr},
    {"PAL", "color palette (PC Paintbrush)"},
    {"PAS", "source code (Pascal)"},
    {"PCC", "picture (PC Paintbrush)"},
    {"PCT", "picture (MacIntosh)"},
    {"PCX", "picture (PC Paintbrush)"},
    {"PDF", "printer definitions (WordStar)"},
    {"PDV", "printer definitions (PC Paintbrush)"},
    {"PFM", "printer font metric (MS Windows)"},
    {"PGM", "executable file (overlay)"},
    {"PIC", "picture (Micrografx, Lotus 1-2-3)"},
    {"PIF", "program information (MS Windows)"},
    {"PIX", "picture(s)"},
    {"PJ", "scheduling project (SuperProject)"},
    {"PM", "picture (PageMaker)"},
    {"PM3", "picture (PageMaker v3.0)"},
    {"PRD", "printer definitions (MS Word)"},
    {"PRF", "spreadsheet printed to disk (VisiCalc)"},
    {"PRG", "dBASE source code"},
    {"PRJ", "project data (Harvard TPM)"},
    {"PRN", "printer definitions or print-format file"},
    {"PRO", "Prolog source code"},
    {"PRS", "printer definitions (WordPerfect)"},
    {"PS", "page description (PostScript)"},
    {"PUB", "publication file (PageMaker)"},
    {"PX", "primary index (Paradox)"},
    {"QLB", "MS Quick code library"},
    {"RC", "resource script (MS Windows)"},
    {"REF", "cross-reference listing"},
    {"REX", "Rexx source code"},
    {"RTF", "Rich Text Format file (Microsoft)"},
    {"SC", "Paradox source code"},
    {"SCN", "screen image"},
    {"SCP", "script file (BITCOM)"},
    {"SCR", "screen image, script language code, or high scores"},
    {"SET", "configuration, initialization or setup file"},
    {"SLD", "picture (AutoCAD)"},
    {"SLK", "Symbolic Link Format file"},
    {"STY", "style sheet (Ventura Publisher)"},
    {"SYM", "symbolic debugging definitions (MS Windows)"},
    {"SYN", "synonym file (Word Finder)"},
    {"SYS", "device driver"},
    {"TBK", "book file (ToolBook)"},
    {"TIF", "picture"},
    {"TMP", "temporary file"},
    {"TRM", "terminal program data (MS Windows)"},
    {"TXT", "text file"},
    {"VAL", "validity check file (Paradox)"},
    {"VC", "spreadsheet (VisiCalc)"},
    {"VGR", "chapter information (Ventura Publisher)"},
    {"VOC", "sound file (SoundBlaster)"},
    {"VUE", "relational view (dBASE)"},
    {"WAV", "sound file (MS Windows)"},
    {"WCM", "communication file (MS Works)"},
    {"WDB", "database (MS Works)"},
    {"WK1", "spreadsheet (Lotus 1-2-3 v2)"},
    {"WKS", "spreadsheet (Lotus 1-2-3 v1a or MS Works)"},
    {"WMF", "picture (MS Windows)"},
    {"WPS", "text file (MS Works)"},
    {"WRI", "text file (MS Windows)"},
    {"XLC", "chart (Excel)"},
    {"XLS", "spreadsheet (Excel)"},
    {"XRF", "cross-reference listing"},
    {"ZIP", "compressed library of files (PKZIP)"},
    {"ZOO", "compressed library of files (ZOO)"},
};

// Tells the ways a BASIC program is saved apart by the first byte. Only a file that gives no bytes
// at all (nullopt) yields an empty text; whatever else cannot be placed is still called BASIC
// source code, on the strength of its extension.
std::string DescribeBasic(const ReadFileStart& readStart) {
  std::optional<std::string> start = readStart(4);
  if (!start) return "";
  std::string description = "BASIC source code";
  // The segment test below reads the second and third byte, so a short file must leave here. An
  // empty .BAS file gets the general text too.
  if (start->size() < 4) return description;
  // Without the cast a byte such as 0xFF could be negative where char is signed, and would match
  // none of the cases.
  uint8_t first = static_cast<uint8_t>((*start)[0]);
  switch (first) {
    case 0xFF: return "BASIC source code (interpreted, tokenized)";
    case 0xFE: return "BASIC source code (interpreted, 'protected')";
    case 0xFD: {
      // A memory image saved by BSAVE; the segment it came from tells a screen.
      unsigned segment = static_cast<uint8_t>((*start)[1]) | static_cast<uint8_t>((*start)[2]) << 8;
      // The segment is stored low byte first: a file starting FD 00 B8 gives 0xB800. These three
      // are the segments of the PC's video memory, so an image taken from one of them is a screen;
      // any other segment is plain memory.
      if (segment == 0xA000) return "picture (BASIC, EGA/VGA)";
      if (segment == 0xB000) return "picture (BASIC, MDA/Herc)";
      if (segment == 0xB800) return "picture (BASIC, CGA/Herc)";
      return "binary memory image (BASIC)";
    }
    case 0xFC: return "BASIC source code (QuickBASIC 4.x, tokenized)";
    default: break;
  }
  // Printable ASCII, such as the "1" (49) of a first line "10 PRINT". A file that begins with a
  // tab or a line end falls through to the general text.
  if (first >= 32 && first <= 126) return "BASIC source code (text format)";
  return description;
}

// Programs named .COM may be EXE files and the other way round; the file's first two
// bytes tell. The test moves from one form to the other at most once; each form opens
// the file afresh, and a file that no longer opens keeps the last description.
std::string DescribeProgram(bool namedCom, const ReadFileStart& readStart) {
  // `com` is the form being tested, at first the one the name claims, and `switched` records that
  // the other has been taken up. Together they limit the loop to two turns.
  bool switched = false;
  bool com = namedCom;
  std::string description;
  for (;;) {
    // The COM test wants 15 bytes and the EXE test only the two of the "MZ" signature. A file too
    // short for the test in hand is described by that form without its signature being looked at.
    size_t want = com ? 15 : 2;
    std::optional<std::string> start = readStart(want);
    // Empty on the first turn, so a program that cannot be read at all gets no description.
    if (!start) return description;
    // Set before the length is tested, because the short-file return below hands it back. On a
    // second turn it replaces the text of the form just given up.
    description = com ? "executable code, COM-format" : "executable code";
    if (start->size() < want) return description;
    // At least two bytes are certain here, as both values of `want` are 2 or more.
    bool mz = start->compare(0, 2, "MZ") == 0;
    // A .COM file starting with "MZ" passes both tests on the first turn, switches, and is named
    // EXE-format here on the second. A .EXE file without "MZ" switches the other way and leaves by
    // the next line as COM-format.
    if (!com && mz) return "executable code, EXE-format";
    if (com && !mz) return description;
    // Reached only when the two reads disagree about the signature, as when the file changes in
    // between. Without this return the loop could go on for as long as they did.
    if (switched) return description;
    switched = true;
    com = !com;
  }
}

}  // namespace

// Compares in upper case, so the case of the name given does not matter. The bytes are asked for
// only after the table has been searched, and only for the five extensions whose row has no text:
// ARC, BAS, COM, EXE and PAK.
std::string DescribeFile(std::string_view fileName, const ReadFileStart& readStart) {
  std::string name = UpperCase(fileName);
  // A name may arrive with one closing NUL still counted in its length. Left in place it would
  // become part of the extension, and "TXT" plus NUL equals no row.
  if (!name.empty() && name.back() == '\0') name.pop_back();
  size_t dot = name.find('.');
  // Everything after the first dot counts as the extension: "A.B.TXT" gives "B.TXT", which no row
  // has. A name without a dot gives an empty extension, which no row has either, so both end with
  // an empty result.
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  const TypeRow* row = nullptr;
  for (const TypeRow& r : kTypes) {
    if (extension == r.extension) row = &r;
  }
  if (row == nullptr) return "";
  if (row->description != nullptr) return row->description;
  if (extension == "ARC" || extension == "PAK") {
    std::optional<std::string> start = readStart(1);
    // For these two the extension alone is not enough: without the byte 0x1A at the start, or when
    // the file is empty or cannot be read, the answer is empty rather than a guess from the name.
    return start && start->size() == 1 && (*start)[0] == '\x1A' ? "compressed library of files" : "";
  }
  if (extension == "BAS") return DescribeBasic(readStart);
  // Only COM and EXE are left at this point.
  return DescribeProgram(extension == "COM", readStart);
}

// The variant for callers that have just a name: it supplies its own reader, which opens the file
// under that name. The reader may hold `name` by reference because DescribeFile calls it only
// before returning and does not keep it.
std::string IdentifyFile(std::string_view fileName) {
  std::string name(fileName);
  return DescribeFile(fileName, [&name](size_t count) -> std::optional<std::string> {
    // Asks for sharing that denies writing, unlike the reader of the file information box, which
    // denies nothing. The file is open only for this one read.
    OpenResult opened = OpenFile(name, kAccessRead, kDenyWrite);
    if (opened.handle == 0) return std::nullopt;
    std::string buffer(count, '\0');
    int shortRead = 0;
    int32_t got = ReadBlock(opened.handle, buffer, shortRead);
    // Closed before the result is looked at, so a failed read does not leave the handle open.
    CloseFile(opened.handle);
    // A failed read gives an empty string here, not nullopt, and so counts as a short file: a .BAS
    // file that opens but cannot be read is still called BASIC source code, while one that does
    // not open gets no text.
    buffer.resize(shortRead > 0 || got < 0 ? 0 : static_cast<size_t>(got));
    return buffer;
  });
}
