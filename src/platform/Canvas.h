#pragma once

#include "platform/Component.h"
#include "platform/MathUtil.h"

/// The interface root, drawn over every camera. Its unit is one world unit of the full view
/// and its origin is the screen centre; its children are images, texts and pointer handlers,
/// drawn depth first so later ones lie on top.
class Canvas final : public Component {
 public:
  float viewHeight = 76.5f;  ///< canvas units from the bottom of the screen to the top
  /// Canvases draw in ascending order (equal ones as they came), and pointers go to the last;
  /// set it before the canvas goes live.
  int sortingOrder = 0;

  float PixelsPerUnit(int screenH) const { return static_cast<float>(screenH) / viewHeight; }
  /// Screen pixels (origin top-left) to canvas units (origin centre, y up).
  Vec2 ScreenToCanvas(Vec2 pixel, int screenW, int screenH) const;
  Vec2 CanvasToScreen(Vec2 units, int screenW, int screenH) const;

 protected:
  void OnLive() override;
  void OnDead() override;
};
