#include "fm/main/leave.h"

#include <cstdlib>

#include "common/config.h"
#include "common/dos_services.h"
#include "common/names.h"
#include "fm/main/relaunch.h"

void BeforeRelaunch(std::string_view expandedCommand) { (void)expandedCommand; }

void LeaveProgram() {
  EndServices();
  std::exit(0);
}

void Shutdown() {
  WriteRelaunchBatch("");
  const std::string home = HomeDir();
  for (std::string_view name : kTemporaryFiles) DeleteFile(home + "\\" + std::string(name));
  // A configuration write cut short by a crash leaves its temporary copy.
  DeleteFile(home + "\\" + std::string(kConfigTempName));
  LeaveProgram();
}
