// A host header, fenced off from the system (see base/forbidden.h).
#error "<sys/mman.h> is a host header and the system may not include it: memory is the standard library's."
