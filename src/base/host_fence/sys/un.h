// A host header, fenced off from the system (see base/forbidden.h).
#error "<sys/un.h> is a host header and the system may not include it: the running saver is found through platform::SingleInstance."
