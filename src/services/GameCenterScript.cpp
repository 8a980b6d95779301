/*
 * Links the game to the platform's game services for sign-in, leaderboard and achievements. After
 * a short delay it defines the achievements, sets the service up and signs in if needed; a
 * successful sign-in leads on to loading the player's own score, which is checked as text and
 * handed to Variables. Callbacks find the object through the static instance, and finished
 * achievements are remembered in Variables, so both are tested before use.
 */
#include "services/GameCenterScript.h"

#include "core/Singleton.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/GameServices.h"
#include "platform/Time.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <optional>

namespace {

// The text comes from the platform: shown in the log as data, short and without control bytes.
std::string ForLog(std::string_view text) {
  std::string out;
  // The cast matters where char is signed: a byte such as 0xC3 would be negative and turn into a
  // question mark. A newline does become one, which keeps the entry on one line.
  for (const char c : text.substr(0, 32))
    out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
  return out;
}

}  // namespace

GameCenterScript::~GameCenterScript() {
  if (instance == this) instance = nullptr;
}

void GameCenterScript::OnCreate() {
  if (!ClaimInstance(instance, this)) return;
  gameObject()->SurviveSceneLoads();
  scoresPosted.reserve(16);
  achievementsReported.reserve(kSeuilsAchievements.size());
}

void GameCenterScript::OnFrame() {
  if (instance != this || gcShow || Engine::Get().time.sceneTime <= kLancement) return;
  // Set before SetUp, so a failed set-up is not tried again on later frames.
  gcShow = true;
  Engine& engine = Engine::Get();
  GameServices& services = engine.gameServices;
  for (std::size_t k = 0; k < achievementIds.size(); ++k) {
    const std::string points = std::to_string(kSeuilsAchievements[k]);
    services.DefineAchievement(achievementIds[k], points + " points",
                               "Score " + points + " points in one run");
  }
  if (!services.SetUp(engine.settings, engine.storage)) return;
  if (!services.signedIn()) SignIn();
}

bool GameCenterScript::IsSignedIn() const { return Engine::Get().gameServices.signedIn(); }

void GameCenterScript::SignIn() {
  // Results may come after this bridge is gone, so they look for the live one.
  Engine::Get().gameServices.SignIn([](bool success) {
    if (success && instance) instance->GestionOnlineScore();
  });
}

void GameCenterScript::GestionOnlineScore() {
  Engine::Get().gameServices.LoadPlayerCentredScore(stringAndroidLeaderboard,
                                                    [](std::optional<GameServices::LoadedScore> own) {
                                                      if (own && instance)
                                                        instance->ReadOnlineScore(own->formattedValue);
                                                    });
}

void GameCenterScript::ReadOnlineScore(std::string_view formatted) {
  std::int64_t value = 0;
  const char* first = formatted.data();
  const char* last = first + formatted.size();
  // Accepts "1234" but not "1,234", where parsing stops at the comma, short of the end. A number
  // too large for 64 bits is refused by the same test.
  const auto [end, error] = std::from_chars(first, last, value);
  // from_chars takes a leading minus; a plain score is digits only.
  if (formatted.empty() || formatted.front() == '-' || error != std::errc() || end != last) {
    std::fprintf(stderr, "Leaderboard score \"%s\" is not a plain number; ignored\n",
                 ForLog(formatted).c_str());
    return;
  }
  // Variables is given an int, so 2147483648 must stop here before the cast below.
  if (value > INT_MAX) {
    std::fprintf(stderr, "Leaderboard score %s is out of range; ignored\n", ForLog(formatted).c_str());
    return;
  }
  // A zero is stored here but not passed to Variables.
  bestOnlineScore = value;
  if (bestOnlineScore != 0 && Variables::instance)
    Variables::instance->SetOnlineScore(static_cast<int>(value));
}

// Gives at most one achievement per call, the lowest still open. A score past all three thresholds
// with none done yields 0 on the first call, 1 on the next and 2 on the third.
void GameCenterScript::GereAchievementsScore(int combienScore) {
  const Variables* variables = Variables::instance;
  if (!variables || combienScore < kSeuilsAchievements[0]) return;
  int quel = -1;
  if (!variables->IsAchievementScoreDone(0)) {
    quel = 0;
  } else if (combienScore >= kSeuilsAchievements[1]) {
    if (!variables->IsAchievementScoreDone(1))
      quel = 1;
    else if (combienScore >= kSeuilsAchievements[2] && !variables->IsAchievementScoreDone(2))
      quel = 2;
  }
  if (quel >= 0) GereAchievements(quel);
}

void GameCenterScript::GereAchievements(int quel) {
  // The flag is kept whatever the platform says, so an achievement is asked for once.
  if (Variables::instance) Variables::instance->SetAchievementDone(quel);
  achievementsReported.push_back(quel);
  SubmitAchievement(achievementIds.at(static_cast<std::size_t>(quel)));
}

void GameCenterScript::SubmitAchievement(const std::string& str) {
  Engine::Get().gameServices.ReportProgress(str, 100.0, nullptr);
}

// While signed out, the score is neither sent nor queued here.
void GameCenterScript::SubmitHighScore() {
  if (!IsSignedIn() || !Variables::instance) return;
  ReportScore(Variables::instance->GetBestScore());
}

void GameCenterScript::ReportScore(std::int64_t combien) {
  scoresPosted.push_back(combien);
  Engine::Get().gameServices.ReportScore(combien, stringAndroidLeaderboard, nullptr);
}

// While signed out, a press just starts signing in; the leaderboard needs another press once that
// succeeds.
void GameCenterScript::ClickButtonLeaderboard() {
  if (!IsSignedIn()) {
    SignIn();
    return;
  }
  GameServices& services = Engine::Get().gameServices;
  // Sent first, so the best score is on its way before the board opens.
  if (Variables::instance) ReportScore(Variables::instance->GetBestScore());
  services.ShowLeaderboard(stringAndroidLeaderboard);
  GestionOnlineScore();
}

void GameCenterScript::ClickButtonAchievements() {
  if (!IsSignedIn()) {
    SignIn();
    return;
  }
  Engine::Get().gameServices.ShowAchievements();
}
