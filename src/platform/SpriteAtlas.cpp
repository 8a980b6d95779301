#include "platform/SpriteAtlas.h"

#include "platform/AssetError.h"

#include <SDL.h>
#include <png.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

bool NameLess(const Sprite& sprite, std::string_view name) { return sprite.name < name; }

// A page is named relative to the index; anything reaching out of the folder is a broken index.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

json ReadIndex(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (!fs::exists(status)) throw AssetError("missing atlas index " + path.string());
  if (!fs::is_regular_file(status))
    throw AssetError("atlas index " + path.string() + " is not a regular file");
  if (fs::file_size(path, ec) > SpriteAtlas::kMaxIndexBytes)
    throw AssetError("atlas index " + path.string() + " is larger than " +
                     std::to_string(SpriteAtlas::kMaxIndexBytes) + " bytes");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AssetError("missing atlas index " + path.string());
  try {
    // Depth is limited, so a deeply nested index is refused instead of overflowing the stack.
    return json::parse(in, [](int depth, json::parse_event_t, json&) {
      if (depth > SpriteAtlas::kMaxIndexDepth) throw AssetError("nests too deep");
      return true;
    });
  } catch (const std::exception& e) {
    throw AssetError("corrupt atlas index " + path.string() + ": " + e.what());
  }
}

// One page's PNG, opened and measured; its pixels are decoded later, straight into their home.
struct PageImage {
  fs::path path;
  png_image image{};
  void* pixels = nullptr;
  int pitch = 0;
  std::vector<unsigned char> scratch;  // without a renderer the pixels only need to decode
  std::string error;
  ~PageImage() { png_image_free(&image); }
};

void OpenPage(PageImage& page) {
  std::error_code ec;
  if (!fs::is_regular_file(page.path, ec)) throw AssetError("missing atlas page " + page.path.string());
  page.image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&page.image, page.path.string().c_str()))
    throw AssetError("corrupt atlas page " + page.path.string() + ": " + page.image.message);
  page.image.format = PNG_FORMAT_BGRA;
}

void DecodePage(PageImage& page) {
  if (!png_image_finish_read(&page.image, nullptr, page.pixels, page.pitch, nullptr))
    page.error = "corrupt atlas page " + page.path.string() + ": " + page.image.message;
}

Sprite ParseSprite(const std::string& name, const json& node) {
  Sprite s;
  s.name = name;
  s.page = node.at("page").get<int>();
  s.x = node.at("x").get<int>();
  s.y = node.at("y").get<int>();
  s.w = node.at("w").get<int>();
  s.h = node.at("h").get<int>();
  const json& pivot = node.at("pivot");
  if (!pivot.is_array() || pivot.size() != 2) throw AssetError("pivot must be [x, y]");
  s.pivotX = pivot[0].get<float>();
  s.pivotY = pivot[1].get<float>();
  s.width = node.at("width").get<float>();
  s.height = node.at("height").get<float>();
  return s;
}

}  // namespace

void SpriteAtlas::TextureDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

SpriteAtlas::SpriteAtlas() = default;
SpriteAtlas::~SpriteAtlas() = default;
SpriteAtlas::SpriteAtlas(SpriteAtlas&&) noexcept = default;
SpriteAtlas& SpriteAtlas::operator=(SpriteAtlas&&) noexcept = default;

void SpriteAtlas::Load(const std::string& folder, SDL_Renderer* renderer) {
  const fs::path indexPath = fs::path(folder) / "atlas.json";
  const json index = ReadIndex(indexPath);
  const std::string where = "atlas index " + indexPath.string();

  float pixelsPerUnit = 0.0f;
  std::vector<std::string> pageNames;
  std::vector<std::pair<int, int>> pageSizes;
  std::vector<Sprite> sprites;
  try {
    pixelsPerUnit = index.at("pixelsPerUnit").get<float>();
    if (!(pixelsPerUnit > 0.0f)) throw AssetError("pixelsPerUnit must be positive");
    pageNames = index.at("pages").get<std::vector<std::string>>();
    const json& sizes = index.at("pageSizes");
    if (!sizes.is_array() || sizes.size() != pageNames.size())
      throw AssetError("pageSizes must give [width, height] for each page");
    for (const json& size : sizes) {
      if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
          !size[1].is_number_integer())
        throw AssetError("pageSizes must give [width, height] for each page");
      const long long w = size[0].get<long long>(), h = size[1].get<long long>();
      if (w < 1 || h < 1 || w > kMaxPageSide || h > kMaxPageSide)
        throw AssetError("a page of " + size.dump() + " pixels is outside 1 to " +
                         std::to_string(kMaxPageSide));
      pageSizes.emplace_back(static_cast<int>(w), static_cast<int>(h));
    }
    for (const auto& [name, node] : index.at("sprites").items()) {
      try {
        sprites.push_back(ParseSprite(name, node));
      } catch (const std::exception& e) {
        throw AssetError("sprite '" + name + "': " + e.what());
      }
    }
  } catch (const std::exception& e) {
    throw AssetError("corrupt " + where + ": " + e.what());
  }
  for (const std::string& page : pageNames) {
    if (!IsPlainFileName(page)) throw AssetError("corrupt " + where + ": bad page name '" + page + "'");
  }

  // Pages decode in parallel, each straight into its texture's memory: start-up is mostly
  // this, and a page held twice (decoded, then copied) would double the peak memory.
  std::vector<std::unique_ptr<PageImage>> images;
  std::vector<TexturePtr> pages;
  for (const std::string& pageName : pageNames) {
    auto img = std::make_unique<PageImage>();
    img->path = fs::path(folder) / pageName;
    OpenPage(*img);
    const int pageIndex = static_cast<int>(pages.size());
    // The header's size is checked before the pixels are allocated: a PNG may claim any size.
    const auto [w, h] = pageSizes[static_cast<std::size_t>(pageIndex)];
    if (img->image.width != static_cast<png_uint_32>(w) || img->image.height != static_cast<png_uint_32>(h)) {
      throw AssetError("corrupt atlas page " + img->path.string() + ": it is " +
                       std::to_string(img->image.width) + "x" + std::to_string(img->image.height) +
                       " pixels, the index says " + std::to_string(w) + "x" + std::to_string(h));
    }
    for (const Sprite& s : sprites) {
      if (s.page != pageIndex) continue;
      if (s.x < 0 || s.y < 0 || s.w <= 0 || s.h <= 0 || s.x + s.w > w || s.y + s.h > h) {
        throw AssetError("corrupt " + where + ": sprite '" + s.name + "' lies outside " + img->path.string());
      }
    }
    TexturePtr texture;
    if (renderer) {
      texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGRA32, SDL_TEXTUREACCESS_STREAMING, w, h));
      if (!texture || SDL_LockTexture(texture.get(), nullptr, &img->pixels, &img->pitch) != 0)
        throw AssetError("cannot make a texture of atlas page " + img->path.string() + ": " + SDL_GetError());
      SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    } else {
      img->scratch.resize(PNG_IMAGE_SIZE(img->image));
      img->pixels = img->scratch.data();
      img->pitch = static_cast<int>(PNG_IMAGE_ROW_STRIDE(img->image));
    }
    pages.push_back(std::move(texture));
    images.push_back(std::move(img));
  }
  {
    std::vector<std::thread> workers;
    std::atomic<std::size_t> next{0};
    const std::size_t threads =
        std::min<std::size_t>(images.size(), std::max(1u, std::thread::hardware_concurrency()));
    auto work = [&] {
      for (std::size_t i = next++; i < images.size(); i = next++) DecodePage(*images[i]);
    };
    for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    for (std::thread& t : workers) t.join();
  }
  // A renderer drawing into a surface draws sprites with our own code, which reads the pages.
  std::vector<std::vector<std::uint32_t>> pagePixels;
  if (renderer && !SDL_RenderGetWindow(renderer)) {
    for (const auto& img : images) {
      const std::size_t w = img->image.width, h = img->image.height;
      auto& kept = pagePixels.emplace_back(w * h);
      for (std::size_t y = 0; y < h; ++y)
        std::memcpy(kept.data() + y * w, static_cast<const unsigned char*>(img->pixels) + y * img->pitch,
                    w * 4);
    }
  }
  for (std::size_t i = 0; i < images.size(); ++i)
    if (pages[i]) SDL_UnlockTexture(pages[i].get());
  for (const auto& img : images)
    if (!img->error.empty()) throw AssetError(img->error);
  for (Sprite& s : sprites) {
    if (s.page < 0 || s.page >= static_cast<int>(pages.size())) {
      throw AssetError("corrupt " + where + ": sprite '" + s.name + "' is on page " + std::to_string(s.page) +
                       " of " + std::to_string(pages.size()));
    }
    s.texture = pages[s.page].get();
    if (!pagePixels.empty()) {
      s.pagePixels = pagePixels[s.page].data();
      s.pagePitch = static_cast<int>(images[s.page]->image.width);
    }
  }
  std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.name < b.name; });

  sprites_ = std::move(sprites);
  pages_ = std::move(pages);
  pagePixels_ = std::move(pagePixels);
  pixelsPerUnit_ = pixelsPerUnit;
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
  auto it = std::lower_bound(sprites_.begin(), sprites_.end(), name, NameLess);
  if (it == sprites_.end() || it->name != name) return nullptr;
  return &*it;
}

const Sprite& SpriteAtlas::Get(std::string_view name) const {
  const Sprite* sprite = Find(name);
  if (!sprite) throw AssetError("no sprite named '" + std::string(name) + "' in the atlas");
  return *sprite;
}

std::vector<const Sprite*> SpriteAtlas::WithPrefix(std::string_view prefix) const {
  std::vector<const Sprite*> found;
  for (auto it = std::lower_bound(sprites_.begin(), sprites_.end(), prefix, NameLess);
       it != sprites_.end() && std::string_view(it->name).starts_with(prefix); ++it) {
    found.push_back(&*it);
  }
  return found;
}

std::size_t SpriteAtlas::size() const { return sprites_.size(); }

float SpriteAtlas::pixelsPerUnit() const { return pixelsPerUnit_; }
