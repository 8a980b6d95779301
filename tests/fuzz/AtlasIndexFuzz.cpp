// The atlas index: any atlas.json beside a small real page loads or throws an AssetError, and
// never allocates for a page the index does not describe.
#include "platform/AssetError.h"
#include "platform/SpriteAtlas.h"
#include "support/TempFolder.h"

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

struct Folder {
  testsupport::TempFolder folder;
  Folder() {
    // Two 8x8 pages, as the seeds name them.
    std::vector<unsigned char> pixels(8 * 8 * 4, 200);
    for (const char* name : {"atlas0.png", "atlas1.png"}) {
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      image.width = 8;
      image.height = 8;
      image.format = PNG_FORMAT_RGBA;
      if (!png_image_write_to_file(&image, (folder.path() / name).c_str(), 0, pixels.data(), 0, nullptr))
        std::abort();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder f;
  {
    std::ofstream out(f.folder.path() / "atlas.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  SpriteAtlas atlas;
  try {
    atlas.Load(f.folder.path().string(), nullptr);
  } catch (const AssetError&) {
    return 0;
  }
  for (std::size_t i = 0; i < atlas.size(); ++i) atlas.WithPrefix("");
  return 0;
}
