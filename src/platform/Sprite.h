#pragma once

#include <cstdint>
#include <string>

struct SDL_Texture;

/// One cooked image: where it lies in its atlas page and how big it is in the world.
struct Sprite {
  std::string name;
  int page = 0;
  int x = 0, y = 0, w = 0, h = 0;      // pixels in the page, y down from its top
  float pivotX = 0.5f, pivotY = 0.5f;  // fraction of the size from the bottom-left corner
  float width = 0.0f, height = 0.0f;   // world units
  SDL_Texture* texture = nullptr;      // null when the atlas was loaded without a renderer
  // The page's ARGB pixels, pitch in pixels: only when the atlas holds its pages in memory, for a
  // renderer that draws sprites with its own code because a texture's pixels cannot be read back.
  const std::uint32_t* pagePixels = nullptr;
  int pagePitch = 0;
  // Every texel has full alpha; known only for pages held in the atlas's own memory.
  bool opaque = false;
};
