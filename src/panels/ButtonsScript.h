#pragma once

#include "platform/Behaviour.h"

#include <array>
#include <string>

class EcranJeuScript;
class PersoScript;
class WeaponScript;
struct PointerEvent;

/// One of the two invisible touch areas of the in-game panel: presses on it jump or fire. Every
/// finger and key holding it is counted, so two fingers, or a thumb sliding over from the other
/// area, press once and release once.
class ButtonsScript final : public Behaviour {
 public:
  std::string buttonType;
  PersoScript* persoScript = nullptr;
  WeaponScript* weaponScript = nullptr;
  EcranJeuScript* ecranJeuScript = nullptr;
  /// Left-handed play: jump on the right half, fire on the left; read from the settings.
  bool cotesInverses = false;

  void OnCreate() override;
  void OnFrame() override;

  void ClickJump();
  void ReleaseJump();
  void ClickFire();
  void ReleaseFire();
  /// A ready press while the run has not started.
  void GameStarted();
  /// Lets go of everything held, as at a pause or the end of the run.
  void FinPause();

  /// A finger, the mouse or a key starts or stops holding the area.
  void Presse(int qui);
  void Lache(int qui);
  bool IsHeld() const { return combien_ > 0; }

  // Keys hold the area like fingers, under ids no pointer uses.
  static constexpr int kToucheGauche = -1000;
  static constexpr int kToucheHaut = -1001;
  static constexpr int kToucheDroite = -1002;
  static constexpr int kPadA = -1003;
  static constexpr int kPadEpauleGauche = -1004;
  static constexpr int kPadB = -1005;
  static constexpr int kPadX = -1006;
  static constexpr int kPadEpauleDroite = -1007;
  static constexpr int kPadGachette = -1008;

 private:
  void OnDown(const PointerEvent& e);
  void OnUp(const PointerEvent& e);
  void OnEnter(const PointerEvent& e);
  void OnExit(const PointerEvent& e);

  std::array<int, 20> tenants_{};
  int combien_ = 0;
};
