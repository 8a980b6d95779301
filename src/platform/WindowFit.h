#pragma once

#include "platform/Camera.h"
#include "platform/MathUtil.h"

/// Where a picture of one size lies in a window's drawable of another: as large as it fits,
/// keeping its shape, centred, with black bars on the spare sides.
class WindowFit {
 public:
  WindowFit() = default;
  /// picture: the screen the game lays out for; drawable: the window's pixels; window: the
  /// window's own coordinates, which differ from its pixels on a high-density display.
  WindowFit(int pictureW, int pictureH, int drawableW, int drawableH, int windowW, int windowH);

  /// The picture's rectangle in drawable pixels.
  PixelRect picture() const { return rect_; }
  /// A point in window coordinates to picture pixels; points on the bars land outside the
  /// picture, beyond its edges, as a finger there would.
  Vec2 ToPicture(Vec2 windowPoint) const;

 private:
  PixelRect rect_{};
  float pixelsPerWindowX_ = 1.0f;
  float pixelsPerWindowY_ = 1.0f;
  float scale_ = 1.0f;
  float offsetX_ = 0.0f;
  float offsetY_ = 0.0f;
};
