// A host header, fenced off from the system (see base/forbidden.h).
#error "<poll.h> is a host header and the system may not include it: events come from platform::EventLoop."
