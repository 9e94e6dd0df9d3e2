// Heap allocations made by the program so far. Linking rw_alloc_count
// replaces the program's operator new by a counting one (alloc_count.cpp);
// the benchmark and the frame allocation test use it.
#pragma once

#include <cstdint>

namespace rw::test {

std::uint64_t AllocationCount();

}  // namespace rw::test
