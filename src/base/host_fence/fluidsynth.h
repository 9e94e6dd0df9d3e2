// A host header, fenced off from the system (see base/forbidden.h).
#error "<fluidsynth.h> is a host header and the system may not include it: music goes through platform::Sound."
