#include "platform/SpriteAtlas.h"

#include "platform/AssetError.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

bool NameLess(const Sprite& sprite, std::string_view name) { return sprite.name < name; }

// A page is named relative to the index; anything reaching out of the folder is a broken index.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

json ReadIndex(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AssetError("missing atlas index " + path.string());
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    throw AssetError("corrupt atlas index " + path.string() + ": " + e.what());
  }
}

SurfacePtr LoadPage(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) throw AssetError("missing atlas page " + path.string());
  SurfacePtr surface(IMG_Load(path.string().c_str()));
  if (!surface) throw AssetError("corrupt atlas page " + path.string() + ": " + IMG_GetError());
  return surface;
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
  std::vector<Sprite> sprites;
  try {
    pixelsPerUnit = index.at("pixelsPerUnit").get<float>();
    if (!(pixelsPerUnit > 0.0f)) throw AssetError("pixelsPerUnit must be positive");
    pageNames = index.at("pages").get<std::vector<std::string>>();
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

  std::vector<TexturePtr> pages;
  for (const std::string& pageName : pageNames) {
    const fs::path pagePath = fs::path(folder) / pageName;
    SurfacePtr surface = LoadPage(pagePath);
    const int pageIndex = static_cast<int>(pages.size());
    for (const Sprite& s : sprites) {
      if (s.page != pageIndex) continue;
      if (s.x < 0 || s.y < 0 || s.w <= 0 || s.h <= 0 || s.x + s.w > surface->w || s.y + s.h > surface->h) {
        throw AssetError("corrupt " + where + ": sprite '" + s.name + "' lies outside " + pagePath.string());
      }
    }
    TexturePtr texture;
    if (renderer) {
      texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
      if (!texture) {
        throw AssetError("cannot make a texture of atlas page " + pagePath.string() + ": " + SDL_GetError());
      }
      SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    }
    pages.push_back(std::move(texture));
  }
  for (Sprite& s : sprites) {
    if (s.page < 0 || s.page >= static_cast<int>(pages.size())) {
      throw AssetError("corrupt " + where + ": sprite '" + s.name + "' is on page " + std::to_string(s.page) +
                       " of " + std::to_string(pages.size()));
    }
    s.texture = pages[s.page].get();
  }
  std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.name < b.name; });

  sprites_ = std::move(sprites);
  pages_ = std::move(pages);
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
