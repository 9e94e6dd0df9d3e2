// A host header, fenced off from the system (see base/forbidden.h).
#error "<ft2build.h> is a host header and the system may not include it: text is drawn with gfx::Font."
