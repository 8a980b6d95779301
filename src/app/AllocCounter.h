#pragma once

#include <cstddef>

/// Heap allocations made by the process so far (every operator new), for the frame report.
std::size_t HeapAllocations();
