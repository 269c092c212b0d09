// Host errors as DOS error numbers. DOS programs compare against these numbers (18
// ends a search, 21 asks for a diskette, 4 hints at FILES=), so every host failure
// must land on the number a DOS program expects, and none on success.
#include <cerrno>

#include "host/dosfs/dosfs.h"

namespace dosfs {

int DosErrorOf(int hostErrno, bool writing) {
  switch (hostErrno) {
    case 0: return writing ? 29 : 30;  // a failure without a reason is still a failure
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case ENOTEMPTY: return 5;
    case EEXIST: return 80;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EXDEV: return 17;
    case EROFS: return 19;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return 21;
    case ESPIPE:
    case EOVERFLOW: return 25;
    case EIO: return writing ? 29 : 30;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 29;
    case EWOULDBLOCK: return 32;
    default: return 31;
  }
}

}  // namespace dosfs
