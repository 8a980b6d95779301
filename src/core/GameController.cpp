#include "core/GameController.h"

#include "core/Monde.h"
#include "core/Singleton.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/Time.h"
#include "platform/UiText.h"

#include <charconv>

namespace {
constexpr int kFrameRate = 60;
constexpr float kPhysicsStep = 0.016666668f;
constexpr float kTimeScaleGameOver = 0.5f;
}  // namespace

GameController::~GameController() {
  if (instance == this) instance = nullptr;
}

void GameController::OnCreate() {
  if (!ClaimInstance(instance, this)) return;
  Engine& engine = Engine::Get();
  Variables& variables = *Variables::instance;
  engine.time.targetFrameRate = kFrameRate;
  engine.time.fixedDeltaTime = kPhysicsStep;
  engine.time.timeScale = variables.timeSpeed;
  engine.physics.SetGravity(Monde::kGravity);
  if (variables.ecranUILancement == "GameOver") {
    gameStarted = true;
    gameOver = true;
    engine.time.timeScale = kTimeScaleGameOver;
  } else if (variables.ecranUILancement == "Continue") {
    if (variables.difficulte >= 9) solsCount = 5;
    if (variables.difficulte >= 16) variables.difficulte = 15;
  }
  ShowScore(variables.score);
}

void GameController::OnFrame() {
  Engine& engine = Engine::Get();
  if (!engine.input.backPressed()) return;
  if (ecranPricipal) {
    engine.Quit();
  } else if (gameOver) {
    // Back out of a lost run to the main menu, as its Quit button does: reloading in the old
    // launch mode would keep the lost run's score, or hand out a continue for free; and, as
    // with that button, the next run may offer a continue again.
    if (routes.resetContinue) routes.resetContinue();
    Variables::instance->ChangeEcran("Quit");
    engine.LoadScene("GameScene");
  }
}

void GameController::SetGameStarted() {
  ++clickCounter;
  if (clickCounter >= 2 && !gameStarted) {
    Recale();
    gameStarted = true;
  }
}

void GameController::AugmentSolsCount() {
  const int d = Variables::instance->difficulte;
  if (gameStarted) ++solsCount;
  if (d >= 20) {
    Recale();
    return;
  }
  const int seuil = d <= 8 ? 11 - d : (d <= 14 ? 3 : 2);
  if (solsCount < seuil) return;
  Recale();
  solsCount = 0;
}

void GameController::ChargeNextStage(int quelScreen, int quelRainbow) {
  const int stage = Variables::instance->GetStage();
  if (routes.chargeNextStage) routes.chargeNextStage(stage, quelScreen, quelRainbow);
}

void GameController::PrepareChangementStage() { Recale(); }

int GameController::GetSurQuelScreen(float ouX) const {
  return routes.surQuelScreen ? routes.surQuelScreen(ouX) : 0;
}

int GameController::GetQuelStage(int quelScreen) const {
  return routes.quelStageDeScreen ? routes.quelStageDeScreen(quelScreen) : 0;
}

int GameController::GetSurQuelStage(float ouX) const { return GetQuelStage(GetSurQuelScreen(ouX)); }

void GameController::ChangePlayableStage(int quelRainbow) {
  if (routes.changePlayableStage) {
    const int stage = routes.changePlayableStage(quelRainbow);
    if (!gameOver && routes.setStageJoueur) {
      const int s = quelRainbow + 1 >= 4 ? 0 : quelRainbow + 1;
      routes.setStageJoueur(stage, s);
    }
  }
  Variables::instance->AugmenteDifficulte();
  // LATER(music): the music changes with the stage here.
}

void GameController::SetGameOver() {
  gameOver = true;
  Engine::Get().time.timeScale = kTimeScaleGameOver;
  if (routes.gameOverPanneau) routes.gameOverPanneau();
  if (ecranGameOver) ecranGameOver->SetActive(true);
  Variables::instance->SaveGame();
}

void GameController::SetContinueReady() {
  if (routes.suiteContinue) routes.suiteContinue();
}

void GameController::ChangeTextScore(int combien) {
  ShowScore(combien);
  if (routes.scoreChange) routes.scoreChange();
}

void GameController::OnBackground(bool background) {
  // Coming back finds the run paused; before the start or after the end there is nothing to hold.
  if (background && gameStarted && !gameOver && routes.pause) routes.pause();
}

void GameController::ShowScore(int combien) {
  if (!scoreText) return;
  // Formatted on the stack: a kill during play must not allocate.
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, combien).ptr;
  scoreText->SetText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}
