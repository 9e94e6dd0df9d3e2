// A host header, fenced off from the system (see base/forbidden.h).
#error "<SDL2/SDL.h> is a host header and the system may not include it: sound goes through platform::Sound."
