/*
 * Computes one centred, shape-keeping fit in the constructor and keeps it as a rounded rectangle
 * plus an unrounded scale and offsets, which ToPicture inverts to turn window points into picture
 * pixels.
 */
#include "platform/WindowFit.h"

#include <algorithm>
#include <cmath>

WindowFit::WindowFit(int pictureW, int pictureH, int drawableW, int drawableH, int windowW, int windowH) {
  // An empty size keeps the defaults, so scale_ stays 1 and ToPicture never divides by zero.
  if (pictureW <= 0 || pictureH <= 0 || drawableW <= 0 || drawableH <= 0) return;
  // The tighter axis decides: a 100x200 picture in 300x400 pixels gets min(3, 2) = 2, so the
  // rectangle is 200x400 at x 50.
  scale_ = std::min(static_cast<float>(drawableW) / static_cast<float>(pictureW),
                    static_cast<float>(drawableH) / static_cast<float>(pictureH));
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(pictureW) * scale_)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(pictureH) * scale_)));
  rect_ = {(drawableW - w) / 2, (drawableH - h) / 2, w, h};
  // Points map through the exact fit, not the rounded rectangle, so the middle stays the middle.
  offsetX_ = (static_cast<float>(drawableW) - static_cast<float>(pictureW) * scale_) * 0.5f;
  offsetY_ = (static_cast<float>(drawableH) - static_cast<float>(pictureH) * scale_) * 0.5f;
  if (windowW > 0) pixelsPerWindowX_ = static_cast<float>(drawableW) / static_cast<float>(windowW);
  if (windowH > 0) pixelsPerWindowY_ = static_cast<float>(drawableH) / static_cast<float>(windowH);
}

Vec2 WindowFit::ToPicture(Vec2 windowPoint) const {
  const float px = windowPoint.x * pixelsPerWindowX_;
  const float py = windowPoint.y * pixelsPerWindowY_;
  return {(px - offsetX_) / scale_, (py - offsetY_) / scale_};
}
