#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/MathUtil.h"

/// Pixel rectangle with the origin at the top-left of the screen.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

/// An orthographic camera at its object's position. It draws the render layers in its mask
/// into its viewport (fractions of the screen, origin bottom-left) and nothing outside it.
class Camera final : public Component {
 public:
  float orthographicSize = 38.25f;  ///< half the viewport's height, in world units
  Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};
  std::uint32_t cullingMask = 0xFFFFFFFFu;
  int depth = 0;  ///< cameras draw in increasing depth
  bool clear = false;
  Color background{0.0f, 0.0f, 0.0f, 1.0f};

  /// The viewport in screen pixels, clamped to the screen; empty when it lies outside.
  PixelRect PixelViewport(int screenW, int screenH) const;
  /// Pixels per world unit in this camera.
  float PixelsPerUnit(int screenW, int screenH) const;
  /// The world rectangle this camera sees.
  Rect WorldView(int screenW, int screenH) const;
  /// A world point in pixels relative to the viewport's top-left corner.
  Vec2 WorldToViewportPixel(Vec2 world, int screenW, int screenH) const;
  bool DrawsLayer(int layer) const { return (cullingMask >> layer) & 1u; }

 protected:
  void OnLive() override;
  void OnDead() override;
};
