#pragma once

#include <string_view>

#include "platform/Component.h"
#include "platform/MathUtil.h"
#include "platform/Sprite.h"

class Camera;

/// Draws a sprite at its object's transform. Within a camera, sprites draw by the rank of
/// their sorting layer, then by order, then by creation.
class SpriteRenderer final : public Component {
 public:
  explicit SpriteRenderer(const Sprite* s = nullptr) : sprite(s) {}

  const Sprite* sprite = nullptr;
  Color color;
  bool flipX = false;
  bool flipY = false;
  /// When set, the sprite is stretched to this size (world units) instead of its own.
  bool useDrawnSize = false;
  Vec2 drawnSize{};
  int sortingLayer = 0;
  int sortingOrder = 0;

  void SetSortingLayer(std::string_view name);
  void SetDrawnSize(Vec2 size) {
    useDrawnSize = true;
    drawnSize = size;
  }
  /// Size before the transform's scale.
  Vec2 size() const;
  /// World-space bounding box of the drawn sprite.
  Rect Bounds() const;
  bool IsVisibleTo(const Camera& camera) const;
  /// Seen by at least one live camera that draws its layer.
  bool isVisible() const;

 protected:
  void OnLive() override;
  void OnDead() override;
};
