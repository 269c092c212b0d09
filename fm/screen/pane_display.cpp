// Drawing a pane on the screen and building its drive line.
#include "common/colours.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/names.h"
#include "common/text_format.h"
#include "common/text_screen.h"
#include "fm/menu/associations.h"
#include "fm/screen/pane_display.h"
#include "fm/sysinfo/volume_label.h"

namespace {

struct DiskFigures {
  int64_t total = 0;
  int64_t free = 0;
};

DiskFigures DiskFiguresOf(std::string_view path) {
  DiskSpace space = DiskFreeSpace(path);
  if (space.sectorsPerCluster < 0) return {};
  int64_t cluster = int64_t{space.sectorsPerCluster} * space.bytesPerSector;
  return {cluster * space.totalClusters, cluster * space.freeClusters};
}

bool IsCdromDrive(std::string_view drive) {
  if (drive.empty()) return false;
  CdromInfo cdrom = CdromDrives();
  if (cdrom.count <= 0 || cdrom.firstDrive.empty()) return false;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  int offset = upper(drive[0]) - upper(cdrom.firstDrive[0]);
  return offset >= 0 && offset < cdrom.count;
}

// The long name shown in mode 5: the last component of the entry's long path. A DOS
// without long names has none, and the short name stays.
std::string LongNameFor(const Pane& pane, const FileEntry& entry) {
  if (DosVersion().major < 7) return "";
  std::string path = pane.directory + "\\" + Unpad83(PadTo(entry.name, kEntryNameWidth));
  return LastComponent(ExactLongPathOf(path));
}

}  // namespace

void DrawPane(int pane, int viewMode) {
  if (pane != 0 && pane != 1) return;
  Pane& p = gPanes.pane[static_cast<size_t>(pane)];
  DiskFigures disk = DiskFiguresOf(p.directory);
  PaneSurroundings around;
  around.paneNumber = pane;
  around.active = gPanes.current == pane;
  around.rows = gPanes.rowsPerPane;
  around.entryAt = [pane](int position) -> std::optional<FileEntry> {
    FileEntry entry;
    if (!GetEntry(entry, position, pane)) return std::nullopt;
    return entry;
  };
  around.longName = [&p](const FileEntry& entry) { return LongNameFor(p, entry); };
  around.isAssociated = [](std::string_view extension) { return IsAssociated(extension); };
  around.diskBytes = disk.total;
  around.freeBytes = disk.free;

  int mode = viewMode;
  std::vector<ScreenText> texts = LayOutPane(p, mode, around);
  // Mode 5 cannot show an archive or a global list; the display falls back to mode 0
  // for both panes until the user chooses again.
  if (viewMode == kModeLongNames && mode != viewMode) gPanes.infoMode = mode;
  for (const ScreenText& text : texts) {
    if (text.colour.empty()) {
      SetTextColours(7, 0);
    } else {
      SetColour(text.colour);
    }
    PrintShownAt(text.row, text.column, ShownText{text.text, text.glyphs});
  }
  SetColour("NORMAL");
}

void MakeDriveLine(int pane, std::string_view drive) {
  if (pane != 0 && pane != 1) return;
  DiskFigures disk = DiskFiguresOf(drive);
  // A drive the host gave to a deep directory has no label of its own: the line says
  // which directory it stands for ("Z: ->LEVEL31"), as the drive list does.
  std::string label = LabelText(drive);
  if (std::string substituted = SubstitutedName(drive); !substituted.empty()) {
    if (substituted.size() > 10) substituted.resize(substituted.find('.'));
    label = "\x1A" + substituted;
  }
  gPanes.pane[static_cast<size_t>(pane)].driveLine = DriveLineText(drive, label, disk.total, IsCdromDrive(drive));
}
