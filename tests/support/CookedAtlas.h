#pragma once

#include "platform/SpriteAtlas.h"

namespace testsupport {

/// The atlas the build cooked, read once (index and page checks, no renderer).
inline const SpriteAtlas& CookedAtlas() {
  static const SpriteAtlas atlas = [] {
    SpriteAtlas a;
    a.Load(DB_ASSETS_DIR, nullptr);
    return a;
  }();
  return atlas;
}

}  // namespace testsupport
