#pragma once

#include "CoreFixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gamescenes {

/// Every name of the cooked atlas: the world art the game scene looks up as it starts.
inline std::vector<std::string> CookedNames() {
  const auto index =
      nlohmann::json::parse(coretest::ReadText(coretest::fs::path(DB_ASSETS_DIR) / "atlas.json"));
  std::vector<std::string> names;
  for (const auto& [name, entry] : index.at("sprites").items()) names.push_back(name);
  return names;
}

/// An atlas of one page in which every sprite is the same pixel: only the names matter.
inline void WriteAtlas(const coretest::fs::path& folder, const std::vector<std::string>& names) {
  coretest::fs::create_directories(folder);
  SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(IMG_SavePNG(page, (folder / "page0.png").c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(page);
  nlohmann::json index = {{"pages", {"page0.png"}},
                          {"pageSizes", {{4, 4}}},
                          {"pixelsPerUnit", 16},
                          {"sprites", nlohmann::json::object()}};
  for (const std::string& n : names)
    index["sprites"][n] = {{"page", 0},           {"x", 0},       {"y", 0},       {"w", 1}, {"h", 1},
                           {"pivot", {0.5, 0.5}}, {"width", 1.0}, {"height", 1.0}};
  coretest::WriteText(folder / "atlas.json", index.dump());
  coretest::WriteText(folder / "settings.json", "{}");
}

}  // namespace gamescenes
