#include "platform/posix/large_pages.h"

#include <sys/mman.h>

#include "gfx/gfx.h"

namespace rw::posix {

namespace {

void AdviseHugePages(void* block, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Advice only: a kernel that refuses keeps small pages, nothing else changes.
  (void)madvise(block, bytes, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace

void UseLargePagesForSurfaces() { gfx::SetLargeBlockHook(&AdviseHugePages); }

}  // namespace rw::posix
