/*
 * Converts between screen pixels and canvas units through one scale taken from the screen height,
 * so a wider screen shows more units across.
 */
#include "platform/Canvas.h"

#include "platform/Engine.h"

Vec2 Canvas::ScreenToCanvas(Vec2 pixel, int screenW, int screenH) const {
  const float ppu = PixelsPerUnit(screenH);
  // Pixel y grows downwards, hence the swapped terms: 765 pixels high at 76.5 units, row 0 is
  // 38.25.
  return {(pixel.x - static_cast<float>(screenW) * 0.5f) / ppu,
          (static_cast<float>(screenH) * 0.5f - pixel.y) / ppu};
}

Vec2 Canvas::CanvasToScreen(Vec2 units, int screenW, int screenH) const {
  const float ppu = PixelsPerUnit(screenH);
  return {static_cast<float>(screenW) * 0.5f + units.x * ppu,
          static_cast<float>(screenH) * 0.5f - units.y * ppu};
}

void Canvas::OnLive() { Engine::Get().RegisterCanvas(this); }
void Canvas::OnDead() { Engine::Get().UnregisterCanvas(this); }
