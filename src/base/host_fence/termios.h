// A host header, fenced off from the system (see base/forbidden.h).
#error "<termios.h> is a host header and the system may not include it: the system has no terminal."
