#include "BenchSupport.h"

#include "platform/Engine.h"
#include "support/Saves.h"

#include <stdlib.h>

namespace {
// Drawing is headless; SDL must not look for a display or a sound card. Set before main so
// every benchmark sees it whatever the caller's environment holds.
const bool g_headlessDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace

namespace bench {

EngineConfig GameConfig(const TempFolder& temp, std::uint64_t seed) {
  EngineConfig c;
  c.render = false;
  c.seed = seed;
  c.dataDir = temp / "data";
  c.assetsDir = DB_ASSETS_DIR;
  // The privacy question was answered before, so the launch scene opens the game at once.
  testsupport::WriteAcceptedSave(c.dataDir);
  return c;
}

}  // namespace bench
