// A host header, fenced off from the system (see base/forbidden.h).
#error "<png.h> is a host header and the system may not include it: pictures are written and read with gfx (WritePng, ReadPng)."
