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

  /// Whether a point in canvas units lies on the handler.
  bool Hit(Vec2 canvasPoint) const;

 protected:
  void OnDead() override;
};
