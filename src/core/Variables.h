#pragma once

#include "core/Monde.h"
#include "platform/Behaviour.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The global state that outlives every scene load: screen metrics, difficulty, the stage
/// deck, the score and the player's saved settings.
class GameInfos;

class Variables final : public Behaviour {
 public:
  static constexpr float largeurScreen = 136.0f;
  static constexpr float hauteurScreen = 76.5f;

  static inline Variables* instance = nullptr;
  std::string savesName = "com.morvel.dashbrawlers";
  bool development = false;
  bool effaceMemoire = false;
  float timeSpeed = 1.0f;
  int testStage = -1;
  int difficulte = 0;
  float rainbowSpeed = 1.5f;
  float largeurEcran = 0.0f;
  float hauteurEcran = 0.0f;
  float centreEcran = 0.0f;
  float largeurEcranMax = 0.0f;
  float hauteurEcranMax = 0.0f;
  int combienSols = 0;
  float solsSpeed = Monde::kSolsSpeed;
  std::vector<int> stages;
  std::vector<int> stagesDispos;
  int previousStage = 0;
  int combienStagesCalcul = 0;
  std::string ecranUILancement = "Play";
  int score = 0;
  int scorePoints = 10;
  int bestScore = 0;
  bool playMusic = true;
  bool playSounds = true;
  bool privacyPolicyAccepted = false;
  int rateCount = 0;
  bool rateUpdated = false;
  std::array<bool, 3> achievementsScore{};
  bool waitLaunched = false;
  /// The leaderboard bridge's hand-off after every kill, set by the builder; empty without one.
  std::function<void(int combienScore)> gereAchievementsScore;

  Variables();
  ~Variables() override;
  void OnCreate() override;

  /// The view in world units for a device of this many pixels.
  void CalculeEcran(int largeurPixels, int hauteurPixels);
  void ChargeStages();
  void ChargeStagesDispos();
  void ChargeAchievementsScore();

  float GetTimeSpeed() const { return timeSpeed; }
  bool IsDevelopment() const { return development; }
  float GetLargeurEcran() const { return largeurEcran; }
  float GetHauteurEcran() const { return hauteurEcran; }
  float GetCentreEcran() const { return centreEcran; }
  float GetLargeurEcranMax() const { return largeurEcranMax; }
  float GetHauteurEcranMax() const { return hauteurEcranMax; }
  int GetCombienSols() const { return combienSols; }
  float GetSolsSpeed() const { return solsSpeed; }
  const std::vector<int>& GetStages() const { return stages; }
  const std::vector<int>& GetStagesDispos() const { return stagesDispos; }
  const std::vector<int>& GetListStagesDispos() const { return stagesDispos; }
  int GetPreviousStage() const { return previousStage; }
  int GetDifficulte() const { return difficulte; }
  float GetRainbowSpeed() const { return rainbowSpeed; }
  const std::string& GetEcranLancement() const { return ecranUILancement; }
  int GetScore() const { return score; }
  int GetBestScore() const { return bestScore; }
  bool IsPlayMusic() const { return playMusic; }
  bool IsPlaySounds() const { return playSounds; }
  bool IsPrivacyPolicyAccepted() const { return privacyPolicyAccepted; }
  int GetRateCount() const { return rateCount; }
  bool IsWaitLaunched() const { return waitLaunched; }
  bool IsAchievementScoreDone(int quel) const { return achievementsScore.at(static_cast<std::size_t>(quel)); }

  /// Draws the next stage from the deck; each stage comes at most once per pass through it.
  int GetStage();
  int GetCombienStagesFacileDispos();
  int GetCombienStagesMoyenDispos();

  void AugmenteDifficulte();
  void ChangeDifficulte(int quelleDifficulte) { difficulte = quelleDifficulte; }
  /// Sets the launch mode for the next load of the game scene.
  void ChangeEcran(std::string_view quelEcran);
  void ResetGame();
  void ContinueGame();
  void AugmenteScore();
  void GereRate();

  void ChangePlayMusic(bool etat);
  void ChangePlaySounds(bool etat);
  void AcceptPrivacyPolicy();
  void ResetRate();
  void FinRateMessage();
  void SetOnlineScore(int combien);
  void SetAchievementDone(int quel);
  void FinWaitLaunched() { waitLaunched = true; }

  void SaveGame();
  void LoadGame();

 private:
  void RefillDeck();
  int CountDispos(int maxDifficulte);
  template <class Accept>
  int DrawIndex(Accept accept);

  // The record of the last save, kept so the next save reuses its list of flags.
  std::unique_ptr<GameInfos> saved_;
};
