#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>

class SpriteRenderer;
struct Sprite;

/// The puff of dust at the character's feet when it enters play or lands: four frames that
/// drift left with the platforms, then the puff switches itself off.
class PoufScript final : public Behaviour {
 public:
  SpriteRenderer* poufSprite = nullptr;
  Vec2 vecPosition;
  int tailleAnim = 4;
  int quelleImageJoue = 0;
  float tempsAnim = 0.07f;
  double tempsPasseeAnim = 0.0;

  void OnCreate() override;
  void OnFrame() override;

  void Active(int quelScreen, int ordre, Vec2 position);

 private:
  std::array<const Sprite*, 4> images_{};
};
