#pragma once

#include "platform/Behaviour.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The bridge to the game-services platform: signs the player in 0.25 s into the first scene,
/// takes the player's leaderboard score as best score when it is higher, posts the best score
/// after a run that set it, reports the three score achievements and opens the platform's
/// screens from the main menu. It survives scene loads.
class GameCenterScript final : public Behaviour {
 public:
  static constexpr std::array<int, 3> kSeuilsAchievements{300, 1500, 3000};
  static constexpr double kLancement = 0.25;

  static inline GameCenterScript* instance = nullptr;
  std::string stringAndroidLeaderboard;
  std::array<std::string, 3> achievementIds;
  bool gcShow = false;
  std::int64_t bestOnlineScore = 0;
  /// What this run asked the platform for, in order, for the run report.
  std::vector<std::int64_t> scoresPosted;
  std::vector<int> achievementsReported;

  ~GameCenterScript() override;
  void OnCreate() override;
  void OnFrame() override;

  bool IsSignedIn() const;
  void GereAchievementsScore(int combienScore);
  void SubmitHighScore();
  void ClickButtonLeaderboard();
  void ClickButtonAchievements();
  void GestionOnlineScore();
  void GereAchievements(int quel);
  void SubmitAchievement(const std::string& str);
  /// The player's score as the platform formats it: taken only when it is a plain non-negative
  /// integer; anything else is ignored with a warning.
  void ReadOnlineScore(std::string_view formatted);

 private:
  void SignIn();
  void ReportScore(std::int64_t combien);
};
