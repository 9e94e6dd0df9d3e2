// A host header, fenced off from the system (see base/forbidden.h).
#error "<dirent.h> is a host header and the system may not include it: folders are searched with <filesystem> (base: ResolvePath, FileExists)."
