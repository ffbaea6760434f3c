#pragma once
#include <cstdint>

// Heap allocations made by this process so far (every operator new counts).
std::uint64_t AllocationCount();
