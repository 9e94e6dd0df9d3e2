// A host header, fenced off from the system (see base/forbidden.h).
#error "<X11/Xlib.h> is a host header and the system may not include it: windows, input and the screen come from platform::WindowSystem."
