// Large pages for the big pixel blocks of the pixel library.
#pragma once

namespace rw::posix {

// Installs the pixel library's large-block hook: blocks of a megabyte or
// more are offered to the kernel's transparent huge pages (where the kernel
// leaves that to the program). Idempotent; nothing changes where the kernel
// has them off.
void UseLargePagesForSurfaces();

}  // namespace rw::posix
