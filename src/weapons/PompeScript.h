#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <vector>

class PolygonTrigger;
class SpriteRenderer;
class WeaponScript;
struct Sprite;

/// The shotgun's blast: a short animation ahead of the muzzle whose wedge-shaped area kills for
/// the first tenth of a second.
class PompeScript final : public Behaviour {
 public:
  static constexpr int combienScreens = 4;
  static constexpr int combienImages = 6;

  WeaponScript* weaponScript = nullptr;
  std::array<SpriteRenderer*, combienScreens> sr{};
  Vec2 vecPosition{17.5f, -0.5f};
  int quelleImageJoueBoom = 0;
  double tempsBoom = 0.0;
  float tempsDureeBoom = 0.02f;
  PolygonTrigger* polyPompe = nullptr;
  std::vector<Vec2> vecsPoly;
  Vec2 vecPoint;
  RoutineId routine = 0;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  void Boom();
  void ActiveSprite(int quelScreen);
  void DesactiveSprite(int quelScreen);

 private:
  Routine TempsPompe();
  void Place();
  void Montre(int image);
  std::array<const Sprite*, combienImages> images_{};
};
