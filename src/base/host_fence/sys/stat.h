// A host header, fenced off from the system (see base/forbidden.h).
#error "<sys/stat.h> is a host header and the system may not include it: files are looked at with <filesystem> (base: FileExists)."
