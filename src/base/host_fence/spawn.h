// A host header, fenced off from the system (see base/forbidden.h).
#error "<spawn.h> is a host header and the system may not include it: programs start through platform::Programs."
