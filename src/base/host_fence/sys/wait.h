// A host header, fenced off from the system (see base/forbidden.h).
#error "<sys/wait.h> is a host header and the system may not include it: programs start through platform::Programs."
