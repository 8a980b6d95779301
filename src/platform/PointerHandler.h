#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/MathUtil.h"

/// Receives pointer down, up, enter and exit over its object's rectangle on the canvas.
/// The topmost handler under a pointer gets its events; an up goes to the handler that got
/// the down; a finger enters on touching and exits on lifting or sliding away.
class PointerHandler final : public Component {
 public:
  /// Hit rectangle size in canvas units, centred on the object; zero takes the UiImage's.
  Vec2 size{};
  std::function<void(const PointerEvent&)> onDown;
  std::function<void(const PointerEvent&)> onUp;
  std::function<void(const PointerEvent&)> onEnter;
  std::function<void(const PointerEvent&)> onExit;
  /// A pad's d-pad may move onto it (only handlers that answer a press or a release are
  /// reached); off for areas that the pad's own buttons stand in for.
  bool focusable = true;

  /// Whether a point in canvas units lies on the handler.
  bool Hit(Vec2 canvasPoint) const;
  /// The hit rectangle's size in canvas units, scale included.
  Vec2 HitSize() const;

 protected:
  void OnDead() override;
};
