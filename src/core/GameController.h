#pragma once

#include "platform/Behaviour.h"

#include <functional>

class GameObject;
class UiText;

/// The controller of one load of the game scene: sets the engine's pace, applies the launch
/// mode, holds the started and over flags, and paces the stage changes.
///
/// It sits on the floor with the global state, so every subsystem can read its flags; what it
/// must tell the pieces above it (rainbows, screens, character, weapon, panels, adverts) goes
/// through the routes the scene builder fills in. An empty route is a piece the scene lacks.
class GameController final : public Behaviour {
 public:
  struct Routes {
    /// Arms the next rainbow to slide in.
    std::function<void()> recale;
    /// The world screen shown at x.
    std::function<int(float ouX)> surQuelScreen;
    /// The stage loaded on a world screen.
    std::function<int(int quelScreen)> quelStageDeScreen;
    std::function<void(int stage, int quelScreen, int quelRainbow)> chargeNextStage;
    /// The screen manager's own hand-over; returns the stage now played.
    std::function<int(int quelRainbow)> changePlayableStage;
    /// The character and the weapon take the stage of the screen they now stand on.
    std::function<void(int stage, int quelScreen)> setStageJoueur;
    std::function<void()> gameOverPanneau;
    std::function<void()> scoreChange;
    std::function<void()> pause;
    std::function<void()> suiteContinue;
    /// Leaving a lost run: the next run may offer a continue again.
    std::function<void()> resetContinue;
    /// The next music track, at every playable-stage change.
    std::function<void()> changeMusic;
    /// The sound of the character's end.
    std::function<void()> hurt;
    /// Posts the best score to the leaderboard.
    std::function<void()> submitHighScore;
  };

  static inline GameController* instance = nullptr;
  int clickCounter = 0;
  bool gameStarted = false;
  bool gameOver = false;
  int solsCount = 1;
  Routes routes;
  GameObject* ecranGameOver = nullptr;
  /// The in-game panel's object, for whoever drives the run from outside (the built-in player).
  GameObject* ecranJeu = nullptr;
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
  void Recale() {
    if (routes.recale) routes.recale();
  }
};
