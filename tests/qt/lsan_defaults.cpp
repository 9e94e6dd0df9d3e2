// Qt, fontconfig, glib and D-Bus keep caches for the life of the process;
// they are not ours to free. Read by LeakSanitizer when the program is
// built with it (and ignored otherwise).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n"
         "leak:libQt6Core\n"
         "leak:libQt6Gui\n"
         "leak:libQt6Widgets\n"
         "leak:libQt6DBus\n"
         "leak:libglib\n"
         "leak:libdbus\n"
         "leak:libqoffscreen\n"
         "leak:libqxcb\n"
         "leak:libxcb\n"
         "leak:libX11\n"
         // SDL keeps a thread's error text for the life of the process.
         "leak:libSDL2\n";
}
