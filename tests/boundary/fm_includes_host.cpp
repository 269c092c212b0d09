// Built by no program: the boundary test compiles this file as a file of fm/ is
// compiled, and passes only when the host header below is not found.
#include "host/term/term.h"
