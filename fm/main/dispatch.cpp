// The dispatch table of the main loop.
#include "fm/main/dispatch.h"

#include "fm/main/commands.h"

namespace {

// F2 to F9, F11, F12, and every F-key with ALT, CTRL or SHIFT: the hot keys of the
// user menu's items.
std::vector<std::string> HotKeyNames() {
  std::vector<std::string> keys;
  // Plain F1 must stay out of this list: the Help row stands after the hot keys' row, so a bare
  // "F1" here would win and Help would never be reached. F10 is skipped because the user menu's
  // row has it. The loop leaves ten names: F2 to F9, F11 and F12.
  for (int f = 2; f <= 12; ++f) {
    if (f != 10) keys.push_back("F" + std::to_string(f));
  }
  // With a modifier no number is left out, so SHIFT+F1 and CTRL+F10 are hot keys too. Three
  // modifiers times twelve keys add 36 names, 46 in all.
  for (const char* modifier : {"ALT+", "CTRL+", "SHIFT+"}) {
    // The inner parentheses matter: "F" joins the number as a std::string first, since the
    // modifier and "F" alone are two char pointers that cannot be added.
    for (int f = 1; f <= 12; ++f) keys.push_back(modifier + ("F" + std::to_string(f)));
  }
  return keys;
}

// Builds the rows by value for DispatchTable, which keeps them. A title is only a view of its
// text, so it has to be a string literal or something else that outlives the table.
std::vector<DispatchRow> BuildTable() {
  using C = LoopCommand;
  // Nothing checks for a key named twice, so a name added to a second row is found only in the
  // earlier one. Keys that share a handler are told apart by the key passed to it; TagByKey even
  // serves two rows, with different commands.
  return {
      {{"SHIFT+TAB"}, C::SwapPanes, "Swapping the panes", SwapPanes},
      {{"CTRL+DOWN", "CTRL+UP"}, C::Scroll, "Scrolling", ScrollPane},
      {{"F10"}, C::UserMenu, "The user menu", UserMenu},
      {HotKeyNames(), C::MenuHotKey, "The menu hot key", RunHotKey},
      {{"TAB"}, C::OtherPane, "The other pane", SwitchPane},
      {{"LEFT", "RIGHT"}, C::LeftRight, "The left or right pane", ChooseLeftOrRight},
      {{"UP", "DOWN"}, C::UpDown, "Moving the cursor", CursorUpDown},
      {{"PGUP", "PGDN"}, C::PageUpDown, "Moving a page", CursorPageUpDown},
      {{"HOME", "END"}, C::HomeEnd, "The first or last entry", CursorHomeEnd},
      {{"SPACE"}, C::NextTagged, "The next tagged entry", NextTagged},
      {{"CTRL+ENTER"}, C::EditAssociation, "Editing the association", EditAssociation},
      {{"SHIFT+ENTER"}, C::AssociationList, "The association list", AssociationList},
      {{"A", "CTRL+A"}, C::FileInfo, "File information", FileInformation},
      {{"ALT+A"}, C::ToggleAttributes, "Showing attributes", ToggleAttributes},
      {{"B"}, C::DosScreen, "The DOS screen", ViewDosScreen},
      {{"CTRL+B"}, C::BatchForTagged, "The batch for tagged files", BatchForTagged},
      {{"ALT+B"}, C::BackUpConfiguration, "Backing up the configuration", BackUpConfiguration},
      {{"C", "CTRL+C", "M", "CTRL+M", "R", "CTRL+R"}, C::CopyMoveRename, "Copy, move and rename",
       CopyMoveRename},
      {{"TOARC+C", "TOARC+CTRL+C"}, C::AddToArchive, "Adding to an archive", AddToArchive},
      {{"FROMARC+C", "FROMARC+CTRL+C"}, C::ExtractFromArchive, "Extracting from an archive", ExtractFromArchive},
      {{"FROMARC+D", "FROMARC+DEL", "FROMARC+CTRL+D"}, C::DeleteFromArchive, "Deleting from an archive",
       DeleteFromArchive},
      {{"ALT+C"}, C::Configure, "The configuration program", RunConfiguration},
      {{"D", "DEL", "CTRL+D", "CTRL+DEL"}, C::Delete, "Delete", DeleteFiles},
      {{"INS"}, C::MakeDirectory, "Making a directory", MakeDirectory},
      {{"ALT+D"}, C::ProgramFilespec, "The program filespec", ToggleProgramFilespec},
      {{"E", "ALT+E", "V", "ALT+V", "P", "ALT+P", "FROMARC+V", "CTRL+E", "CTRL+ALT+E"}, C::ViewEditPrint,
       "View, edit and print", ViewEditPrint},
      {{"F", "ALT+F"}, C::Filespec, "The filespec", ChangeFilespec},
      {{"CTRL+F"}, C::FormatDisk, "Formatting a diskette", FormatDiskette},
      {{"G"}, C::GotoDirectory, "Goto directory", GotoDirectory},
      {{"ALT+G"}, C::RescanTrees, "Rescanning the trees", RescanDriveTrees},
      {{"CTRL+G"}, C::GlobalList, "The global list", ToggleGlobalList},
      {{"F1"}, C::Help, "Help", ShowHelpKey},
      {{"I", "CTRL+I"}, C::InformationMode, "The information mode", ChangeInformationMode},
      {{"ALT+I"}, C::SystemInfo, "System information", SystemInformation},
      {{"K"}, C::ComparePanes, "Comparing the panes", ComparePanesCommand},
      {{"ALT+K"}, C::Calculator, "The calculator", CalculatorCommand},
      {{"CTRL+K"}, C::TagDuplicates, "The duplicate finder", TagDuplicatesCommand},
      {{"L", "ALT+L", "+", "-", "ALT++", "ALT+-"}, C::ChangeDrive, "Changing the drive", ChangeDrive},
      {{"CTRL+L"}, C::VolumeLabel, "The volume label", EditVolumeLabel},
      {{"ALT+M"}, C::AddToMenu, "Adding to the user menu", AddProgramToMenu},
      {{"CTRL+N"}, C::ScreenLines, "The screen lines", ToggleScreenLines},
      {{"O"}, C::OpenArchive, "Opening an archive", OpenArchiveEntry},
      {{"CTRL+O"}, C::CreateArchive, "Creating an archive", MakeArchive},
      {{"ALT+O"}, C::Catalogue, "The catalogue", CatalogueCommand},
      {{"CTRL+P"}, C::PrintListing, "Printing the listing", PrintListing},
      {{"Q"}, C::TreeNavigator, "The tree navigator", ShowTreeNavigator},
      {{"ALT+Q"}, C::Quit, "Quit", Quit},
      {{"S", "ALT+S"}, C::Sort, "Sorting", ChooseSortOrder},
      {{"CTRL+S"}, C::DiskInfo, "Disk information", DiskInformation},
      {{"CTRL+ALT+S"}, C::SecureDirectory, "Securing a directory", SecureDirectory},
      {{"T", "SHIFT+DOWN", "SHIFT+UP"}, C::TagEntry, "Tagging", TagByKey},
      {{"ALT+R", "CTRL+T", "CTRL+U", "ALT+T", "ALT+U", "CTRL+ALT+R", "CTRL+ALT+T", "CTRL+ALT+U"}, C::TagPane,
       "Tagging the pane", TagByKey},
      {{"X", "ALT+X", "H", "CTRL+X"}, C::Execute, "Executing a command", Execute},
      {{"ALT+Z"}, C::CpuSpeed, "The CPU speed meter", CpuSpeed},
      {{"ENTER", "CTRL+HOME", "ESC", "SHIFT+HOME"}, C::EnterEntry, "Entering the entry", EnterEntry},
  };
}

}  // namespace

const std::vector<DispatchRow>& DispatchTable() {
  // Built on the first call and never changed afterwards, so the row pointers RowOfKey hands out
  // stay valid until the program ends.
  static const std::vector<DispatchRow> table = BuildTable();
  return table;
}

const DispatchRow* RowOfKey(std::string_view key) {
  for (const DispatchRow& row : DispatchTable()) {
    for (const std::string& name : row.keys) {
      // The whole name must match, letter case and prefix included: "C" finds CopyMoveRename,
      // "TOARC+C" AddToArchive and "FROMARC+C" ExtractFromArchive. There is no falling back to the
      // plain key, so "FROMARC+E" finds no row although "E" has one.
      if (name == key) return &row;
    }
  }
  return nullptr;
}

LoopCommand CommandOfKey(std::string_view key) {
  // Only looks the key up and runs no handler, so a caller can ask what a key means without any
  // effect.
  const DispatchRow* row = RowOfKey(key);
  return row ? row->command : LoopCommand::None;
}

void DispatchKey(LoopState& loop, const std::string& key) {
  // The handler gets the key exactly as it was looked up, and works directly on the caller's loop
  // state.
  if (const DispatchRow* row = RowOfKey(key)) row->handler(loop, key);
}
