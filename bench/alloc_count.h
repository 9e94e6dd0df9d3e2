// Heap allocations made by the benchmark program so far (the program's
// operator new is replaced by a counting one in alloc_bench.cpp).
#pragma once

#include <cstdint>

namespace rwbench {

std::uint64_t AllocationCount();

}  // namespace rwbench
