/*
 * Maps between world units and screen pixels for one camera, and joins or leaves the engine's
 * cameras as the component goes live or dead. PixelViewport turns the fractional viewport into
 * whole pixels; the scale and both conversions start from it, so they share its rounding. The
 * height seen is fixed by orthographicSize, and the width follows from the viewport's pixel shape.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"

PixelRect Camera::PixelViewport(int screenW, int screenH) const {
  const float x0 = std::clamp(viewport.x, 0.0f, 1.0f);
  const float x1 = std::clamp(viewport.x + viewport.w, 0.0f, 1.0f);
  const float y0 = std::clamp(viewport.y, 0.0f, 1.0f);
  const float y1 = std::clamp(viewport.y + viewport.h, 0.0f, 1.0f);
  // Edges are rounded rather than sizes, so viewports sharing an edge meet without gap or overlap:
  // 101 pixels split at 0.5 give 0..51 and 51..101.
  const int px0 = static_cast<int>(std::lround(x0 * static_cast<float>(screenW)));
  const int px1 = static_cast<int>(std::lround(x1 * static_cast<float>(screenW)));
  const int py0 = static_cast<int>(std::lround((1.0f - y1) * static_cast<float>(screenH)));
  const int py1 = static_cast<int>(std::lround((1.0f - y0) * static_cast<float>(screenH)));
  return {px0, py0, std::max(0, px1 - px0), std::max(0, py1 - py0)};
}

float Camera::PixelsPerUnit(int screenW, int screenH) const {
  const PixelRect r = PixelViewport(screenW, screenH);
  return static_cast<float>(r.h) / (2.0f * orthographicSize);
}

Rect Camera::WorldView(int screenW, int screenH) const {
  const PixelRect r = PixelViewport(screenW, screenH);
  const float ppu = PixelsPerUnit(screenW, screenH);
  const Vec3 c = transform().position();
  // A viewport with no height has a scale of 0, which must not reach the division below.
  if (ppu <= 0.0f) return {c.x, c.y, 0.0f, 0.0f};
  const float w = static_cast<float>(r.w) / ppu;
  const float h = 2.0f * orthographicSize;
  return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

Vec2 Camera::WorldToViewportPixel(Vec2 world, int screenW, int screenH) const {
  const PixelRect r = PixelViewport(screenW, screenH);
  const float ppu = PixelsPerUnit(screenW, screenH);
  const Vec3 c = transform().position();
  return {static_cast<float>(r.w) * 0.5f + (world.x - c.x) * ppu,
          static_cast<float>(r.h) * 0.5f - (world.y - c.y) * ppu};
}

void Camera::OnLive() { Engine::Get().RegisterCamera(this); }
void Camera::OnDead() { Engine::Get().UnregisterCamera(this); }
