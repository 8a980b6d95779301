#pragma once

#include "support/TempFolder.h"

#include <cstddef>
#include <cstdint>

/// Calls to malloc, calloc, realloc and the aligned forms since the process began, from any
/// library. Unlike HeapAllocations() it also sees what SDL and Box2D allocate in C.
std::size_t MallocCalls();

struct EngineConfig;

namespace bench {

using TempFolder = testsupport::TempFolder;

/// The game headless and undrawn, with the cooked atlas and its data folder inside temp, where
/// the privacy policy is already accepted.
EngineConfig GameConfig(const TempFolder& temp, std::uint64_t seed = 7);

}  // namespace bench
