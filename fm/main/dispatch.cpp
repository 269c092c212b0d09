// The dispatch table of the main loop.
#include "fm/main/dispatch.h"

namespace {

// F2 to F9, F11, F12, and every F-key with ALT, CTRL or SHIFT: the hot keys of the
// user menu's items.
std::vector<std::string> HotKeyNames() {
  std::vector<std::string> keys;
  for (int f = 2; f <= 12; ++f) {
    if (f != 10) keys.push_back("F" + std::to_string(f));
  }
  for (const char* modifier : {"ALT+", "CTRL+", "SHIFT+"}) {
    for (int f = 1; f <= 12; ++f) keys.push_back(modifier + ("F" + std::to_string(f)));
  }
  return keys;
}

std::vector<DispatchRow> BuildTable() {
  using C = LoopCommand;
  return {
      {{"SHIFT+TAB"}, C::SwapPanes},
      {{"CTRL+DOWN", "CTRL+UP"}, C::Scroll},
      {{"F10"}, C::UserMenu},
      {HotKeyNames(), C::MenuHotKey},
      {{"TAB"}, C::OtherPane},
      {{"LEFT", "RIGHT"}, C::LeftRight},
      {{"UP", "DOWN"}, C::UpDown},
      {{"PGUP", "PGDN"}, C::PageUpDown},
      {{"HOME", "END"}, C::HomeEnd},
      {{"SPACE"}, C::NextTagged},
      {{"CTRL+ENTER"}, C::EditAssociation},
      {{"SHIFT+ENTER"}, C::AssociationList},
      {{"A", "CTRL+A"}, C::FileInfo},
      {{"ALT+A"}, C::ToggleAttributes},
      {{"B"}, C::DosScreen},
      {{"CTRL+B"}, C::BatchForTagged},
      {{"ALT+B"}, C::BackUpConfiguration},
      {{"C", "CTRL+C", "M", "CTRL+M", "R", "CTRL+R"}, C::CopyMoveRename},
      {{"TOARC+C", "TOARC+CTRL+C"}, C::AddToArchive},
      {{"FROMARC+C", "FROMARC+CTRL+C"}, C::ExtractFromArchive},
      {{"FROMARC+D", "FROMARC+DEL", "FROMARC+CTRL+D"}, C::DeleteFromArchive},
      {{"ALT+C"}, C::Configure},
      {{"D", "DEL", "CTRL+D", "CTRL+DEL"}, C::Delete},
      {{"INS"}, C::MakeDirectory},
      {{"ALT+D"}, C::ProgramFilespec},
      {{"E", "ALT+E", "V", "ALT+V", "P", "ALT+P", "FROMARC+V", "CTRL+E", "CTRL+ALT+E"},
       C::ViewEditPrint},
      {{"F", "ALT+F"}, C::Filespec},
      {{"CTRL+F"}, C::FormatDisk},
      {{"G"}, C::GotoDirectory},
      {{"ALT+G"}, C::RescanTrees},
      {{"CTRL+G"}, C::GlobalList},
      {{"F1"}, C::Help},
      {{"I", "CTRL+I"}, C::InformationMode},
      {{"ALT+I"}, C::SystemInfo},
      {{"K"}, C::ComparePanes},
      {{"ALT+K"}, C::Calculator},
      {{"CTRL+K"}, C::TagDuplicates},
      {{"L", "ALT+L", "+", "-", "ALT++", "ALT+-"}, C::ChangeDrive},
      {{"CTRL+L"}, C::VolumeLabel},
      {{"ALT+M"}, C::AddToMenu},
      {{"CTRL+N"}, C::ScreenLines},
      {{"O"}, C::OpenArchive},
      {{"CTRL+O"}, C::CreateArchive},
      {{"ALT+O"}, C::Catalogue},
      {{"CTRL+P"}, C::PrintListing},
      {{"Q"}, C::TreeNavigator},
      {{"ALT+Q"}, C::Quit},
      {{"S", "ALT+S"}, C::Sort},
      {{"CTRL+S"}, C::DiskInfo},
      {{"CTRL+ALT+S"}, C::SecureDirectory},
      {{"T", "SHIFT+DOWN", "SHIFT+UP"}, C::TagEntry},
      {{"ALT+R", "CTRL+T", "CTRL+U", "ALT+T", "ALT+U", "CTRL+ALT+R", "CTRL+ALT+T", "CTRL+ALT+U"},
       C::TagPane},
      {{"X", "ALT+X", "H", "CTRL+X"}, C::Execute},
      {{"ALT+Z"}, C::CpuSpeed},
      {{"ENTER", "CTRL+HOME", "ESC", "SHIFT+HOME"}, C::EnterEntry},
  };
}

}  // namespace

const std::vector<DispatchRow>& DispatchTable() {
  static const std::vector<DispatchRow> table = BuildTable();
  return table;
}

LoopCommand CommandOfKey(std::string_view key) {
  for (const DispatchRow& row : DispatchTable()) {
    for (const std::string& name : row.keys) {
      if (name == key) return row.command;
    }
  }
  return LoopCommand::None;
}
