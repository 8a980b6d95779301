#pragma once

#include "platform/Behaviour.h"

#include <array>

class ProjectilesScript;
class SpriteRenderer;
struct Sprite;

/// One projectile object: its four per-screen sprites, and the stop against a platform of the
/// world screen it flies over.
class ProjectileScript final : public Behaviour {
 public:
  ProjectilesScript* projectilesScript = nullptr;
  int quelProjectile = 0;
  std::array<SpriteRenderer*, 4> sr{};

  void OnCreate() override;
  void OnTriggerEnter(Trigger2D& other) override;
  void OnTriggerStay(Trigger2D& other) override { OnTriggerEnter(other); }

  void Active(ProjectilesScript* projectilesScri, int quelProj, const Sprite& sprite);
  void ChangeImage(const Sprite& sprite);
  bool IsSameLayerOrder(int order) const;
  void ChangeOrderLayer(int order);
  void ActiveSprite(int quelScreen);
  void DesactiveSprite(int quelScreen);

 private:
  std::array<int, 4> layers_{};
};
