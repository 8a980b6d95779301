// The save file's loader: any bytes at the save path load as a record or as nothing.
#include "core/DataSaver.h"
#include "core/GameInfos.h"
#include "platform/Engine.h"
#include "platform/Storage.h"
#include "support/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kName = "com.morvel.dashbrawlers";

struct World {
  testsupport::TempFolder folder;
  std::unique_ptr<Engine> engine;
  World() {
    EngineConfig c;
    c.render = false;
    c.dataDir = folder.path().string();
    engine = std::make_unique<Engine>(c);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  Storage& storage = world.engine->storage;
  storage.CreateFolder(DataSaver::kFolder);
  {
    // A plain write: the replacing one syncs to the disk, which would make each input slow.
    std::ofstream out(storage.Resolve(DataSaver::RelativePath(kName)), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::optional<GameInfos> infos = DataSaver::loadData<GameInfos>(kName);
  // Whatever loads must write out and read back as itself.
  if (infos) {
    std::string text;
    AppendJson(text, *infos);
    GameInfos again;
    from_json(nlohmann::ordered_json::parse(text), again);
    if (again != *infos) std::abort();
  }
  return 0;
}
