#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

class GameObject;
class PersoScript;
class WeaponScript;

/// The character intro: a beam drops the character into the world (or, after a continue, the
/// carrier does), then the in-game panel opens and this panel goes away.
class EcranIntroPersoScript final : public Behaviour {
 public:
  Vec2 posUI;
  float scale = 1.0f;
  GameObject* rayon = nullptr;
  float rayonScaleX = 0.0f;
  float speed = 0.5f;
  int state = 0;
  GameObject* ecranJeu = nullptr;
  PersoScript* persoScript = nullptr;
  WeaponScript* weaponScript = nullptr;
  /// The beam's image, set by the builder; it becomes rayon only in the runs that open with it.
  GameObject* imageRayon = nullptr;

  ~EcranIntroPersoScript() override;
  void OnCreate() override;
  void OnFrame() override;

  void CreateRayon();
  Routine WaitAndLaunchNext(float waitTime);
  /// The carrier has dropped the character after a continue.
  void SuiteContinue();
  void LanceSuite();

 private:
  float T_ = 0.0f, R_ = 0.0f;
};
