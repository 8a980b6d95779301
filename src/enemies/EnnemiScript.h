#pragma once

#include "platform/Behaviour.h"

class EnnemisScript;
class GameObject;
class SpriteRenderer;
struct Sprite;

/// The enemy's own side of the squad: its sprite, and which slot of the squad it fills. Its
/// living body and its death object are set by the template that builds it.
class EnnemiScript final : public Behaviour {
 public:
  EnnemisScript* ennemisScript = nullptr;
  int quelEnnemi = 0;
  SpriteRenderer* sr = nullptr;
  GameObject* vivant = nullptr;
  GameObject* mort = nullptr;

  void Active(EnnemisScript* ennemisScri, int quelEnn, int quelScreen);
  void ChangeImage(const Sprite& sprite);
  int GetSortingOrder() const;
  void ChangeOrderLayer(int order);
  bool IsSameLayerOrder(int order) const;
  void PersoTouche(GameObject* perso);
  void ProjectileTouche(GameObject* projectile);
  void BoomTouche(GameObject* boom);
};
