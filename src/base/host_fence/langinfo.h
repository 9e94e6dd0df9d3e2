// A host header, fenced off from the system (see base/forbidden.h).
#error "<langinfo.h> is a host header and the system may not include it: text is decoded with platform::TextCodec."
