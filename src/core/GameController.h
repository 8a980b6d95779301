#pragma once

#include "platform/Behaviour.h"

class EcranIntroPersoScript;
class EcranJeuScript;
class GameObject;
class GestionScreensScript;
class PersoScript;
class RainbowsScript;
class UiText;
class WeaponScript;

/// The controller of one load of the game scene: sets the engine's pace, applies the launch
/// mode, holds the started and over flags, and paces the stage changes.
class GameController final : public Behaviour {
 public:
  static inline GameController* instance = nullptr;
  int clickCounter = 0;
  bool gameStarted = false;
  bool gameOver = false;
  int solsCount = 1;
  RainbowsScript* rainbows = nullptr;
  PersoScript* persoScript = nullptr;
  WeaponScript* weaponScript = nullptr;
  GestionScreensScript* gestionScreensScript = nullptr;
  EcranJeuScript* ecranJeuScript = nullptr;
  GameObject* ecranGameOver = nullptr;
  EcranIntroPersoScript* ecranIntroPersoScript = nullptr;
  /// The main menu's object while it is shown; the menu clears this as it destroys itself.
  GameObject* ecranPricipal = nullptr;
  UiText* scoreText = nullptr;

  ~GameController() override;
  void OnCreate() override;
  void OnFrame() override;
  void OnBackground(bool background) override;

  bool IsGameStarted() const { return gameStarted; }
  bool IsGameOver() const { return gameOver; }
  /// One ready-button press; the second starts the run.
  void SetGameStarted();
  /// One platform touched by the character; arms the next rainbow when the stage has lasted enough.
  void AugmentSolsCount();
  void ChargeNextStage(int quelScreen, int quelRainbow);
  void ChangePlayableStage(int quelRainbow);
  void SetGameOver();
  /// The continue stage's ambulance has dropped the character: the intro goes on.
  void SetContinueReady();
  void ChangeTextScore(int combien);
  void PrepareChangementStage();
  int GetSurQuelScreen(float ouX) const;
  int GetQuelStage(int quelScreen) const;
  int GetSurQuelStage(float ouX) const;

 private:
  void ShowScore(int combien);
};
