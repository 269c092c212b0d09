// ARJ, LHA, PKZIP, PKUNZIP and ZIP2EXE: the archivers the file manager's configuration
// names, as adapters over the archivers of the host. One source, built once per name;
// the build tells each which archiver it is.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archivers/adapter_request.h"
#include "archivers/adapter_run.h"
#include "host/dosfs/dosfs.h"

int main(int argc, char** argv) {
  archivers::Archiver archiver;
  if (!archivers::ArchiverOfName(NX_ADAPTER, archiver)) return archivers::kBadCommand;
  dosfs::Init();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  struct stat in {};
  const bool redirected = fstat(0, &in) == 0 && S_ISREG(in.st_mode);
  const archivers::Request request = archivers::ParseRequest(archiver, arguments, redirected);
  const int status = archivers::RunRequest(request, stdout, stdin);
  dosfs::SaveSession();
  return status;
}
