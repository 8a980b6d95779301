#pragma once

#include "app/AllocCounter.h"
#include "support/TempFolder.h"

#include <cstddef>
#include <cstdint>

struct EngineConfig;

namespace bench {

using TempFolder = testsupport::TempFolder;

/// The game headless and undrawn, with the cooked atlas and its data folder inside temp, where
/// the privacy policy is already accepted.
EngineConfig GameConfig(const TempFolder& temp, std::uint64_t seed = 7);

}  // namespace bench
