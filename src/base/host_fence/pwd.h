// A host header, fenced off from the system (see base/forbidden.h).
#error "<pwd.h> is a host header and the system may not include it: per-user things go through platform::SingleInstance and platform::SettingsStore."
