#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <vector>

class Body2D;
class BoxTrigger;
class GameObject;
class SpriteRenderer;
struct Sprite;

/// The character broken into head, torso and legs at a death by contact, each thrown from
/// where the character was with its velocity and a kick of its own.
class PersoMortScript final : public Behaviour {
 public:
  static constexpr int combienMorceaux = 3;

  std::array<GameObject*, combienMorceaux> morceaux{};
  std::array<BoxTrigger*, combienMorceaux> bc2d{};
  std::array<Body2D*, combienMorceaux> rb2d{};
  std::array<SpriteRenderer*, combienMorceaux> sr{};
  Vec2 vecTemp;

  void OnCreate() override;

  void Active(int quelStage, Vec2 position, Vec2 velocity);
  void Velocity(int quel, Vec2 velocity);

 private:
  std::vector<std::array<const Sprite*, combienMorceaux>> images_;
};
