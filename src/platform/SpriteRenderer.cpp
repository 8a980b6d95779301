/*
 * Works out how large a sprite is in the world and whether a camera can see it. The size and pivot
 * give four local corners, the world matrix carries them over, and the box around them is tested
 * against the camera's view. The engine is told of the renderer in OnLive and again in OnDead.
 */
#include "platform/SpriteRenderer.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"

void SpriteRenderer::SetSortingLayer(std::string_view name) {
  sortingLayer = Engine::Get().layers.SortingLayer(name);
}

Vec2 SpriteRenderer::size() const {
  // The drawn size holds even with no sprite set.
  if (useDrawnSize) return drawnSize;
  return sprite ? Vec2{sprite->width, sprite->height} : Vec2{};
}

Rect SpriteRenderer::Bounds() const {
  const Vec2 s = size();
  // A flipped sprite hangs from its mirrored pivot, as the renderer draws it.
  const float px = sprite ? (flipX ? 1.0f - sprite->pivotX : sprite->pivotX) : 0.5f;
  const float py = sprite ? (flipY ? 1.0f - sprite->pivotY : sprite->pivotY) : 0.5f;
  const Affine2 m = transform().worldMatrix();
  // With pivot 0.25 and width 4 the corners start at x = -1 and 3; flipped, the pivot is 0.75 and
  // they start at -3 and 1.
  const Vec2 corners[4] = {m.Apply({-px * s.x, -py * s.y}), m.Apply({(1 - px) * s.x, -py * s.y}),
                           m.Apply({(1 - px) * s.x, (1 - py) * s.y}), m.Apply({-px * s.x, (1 - py) * s.y})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  // Rotation can make any corner the extreme one, so all four are compared.
  for (const Vec2& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool SpriteRenderer::IsVisibleTo(const Camera& camera) const {
  if (!isActiveAndEnabled() || !sprite || !camera.isActiveAndEnabled()) return false;
  if (!camera.DrawsLayer(gameObject()->layer())) return false;
  const Engine& e = Engine::Get();
  const PixelRect vp = camera.PixelViewport(e.screenWidth(), e.screenHeight());
  if (vp.w <= 0 || vp.h <= 0) return false;
  return Bounds().Overlaps(camera.WorldView(e.screenWidth(), e.screenHeight()));
}

bool SpriteRenderer::isVisible() const {
  for (const Camera* c : Engine::Get().cameras())
    if (IsVisibleTo(*c)) return true;
  return false;
}

void SpriteRenderer::OnLive() { Engine::Get().RegisterSprite(this); }
void SpriteRenderer::OnDead() { Engine::Get().UnregisterSprite(this); }
