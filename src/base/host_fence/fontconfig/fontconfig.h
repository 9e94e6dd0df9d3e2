// A host header, fenced off from the system (see base/forbidden.h).
#error "<fontconfig/fontconfig.h> is a host header and the system may not include it: font files are found through platform::FontLocator."
