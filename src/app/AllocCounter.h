#pragma once

#include <cstddef>

/// Heap allocations made by the process so far through operator new, the C++ code's own.
std::size_t HeapAllocations();

/// Calls to malloc, calloc, realloc and the aligned forms since the process began, from any
/// library: what SDL, the GL driver and Box2D allocate in C as well as every operator new. The
/// frame report's figure.
std::size_t MallocCalls();
