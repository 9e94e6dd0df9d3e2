// A host header, fenced off from the system (see base/forbidden.h).
#error "<fcntl.h> is a host header and the system may not include it: files are read with <cstdio>; folders come from platform::Files."
