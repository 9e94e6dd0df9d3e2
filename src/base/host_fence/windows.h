// A host header, fenced off from the system (see base/forbidden.h).
#error "<windows.h> is a host header and the system may not include it: the host is reached through platform::Host."
