// A host header, fenced off from the system (see base/forbidden.h). No
// include guard on purpose: every include after forbidden.h's own fails.
#ifndef RW_HOST_FENCE_OPEN
#error "<unistd.h> is a host header and the system may not include it: files are read with <cstdio> and found with base (ResolvePath, FileExists); programs start through platform::Programs; folders come from platform::Files."
#else
#include_next <unistd.h>
#endif
