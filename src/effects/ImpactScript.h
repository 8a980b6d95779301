#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>

class SpriteRenderer;
struct Sprite;

/// One impact object: its four sprites, child i drawn by world screen i, of which only the
/// screen where the hit happened is shown.
class ImpactScript final : public Behaviour {
 public:
  std::array<SpriteRenderer*, 4> sr{};

  bool IsSameLayerOrder(int quel) const;
  void ChangeOrderLayer(int quel);
  void Active(int quelScreen, Color color);
  void ChangeImage(const Sprite& quelSprite);
};
