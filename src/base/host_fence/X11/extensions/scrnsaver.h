// A host header, fenced off from the system (see base/forbidden.h).
#error "<X11/extensions/scrnsaver.h> is a host header and the system may not include it: the screen-saver command reaches the window through platform::WindowEvents."
