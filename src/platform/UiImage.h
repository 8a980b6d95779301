#pragma once

#include "platform/Component.h"
#include "platform/MathUtil.h"
#include "platform/Sprite.h"

/// An interface image centred on its object. Without a sprite it is a plain coloured
/// rectangle (the letterbox bars, dimmers).
class UiImage final : public Component {
 public:
  UiImage() = default;
  explicit UiImage(const Sprite* s) : sprite(s) {
    if (s) size = {s->width, s->height};
  }
  const Sprite* sprite = nullptr;
  Color color;
  Vec2 size{10.0f, 10.0f};  ///< canvas units, before the transform's scale
  bool flipX = false;
};
