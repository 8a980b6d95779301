/*
 * Runs the launch scene against the built-in game services and checks sign-in, achievements, the
 * online best score and the two menu buttons. Launch shortens the service delay and names the
 * player, then hands over to an empty game scene; Seconds lets sign-in and results arrive. Tests
 * drive the saved state and the bridge directly and compare the bridge's lists with the save and
 * the platform's file. A second Launch in one test keeps the save, which is how later runs are
 * covered. Failed and absent services are chosen by override.
 */
#include "core/CoreFixture.h"

#include "platform/GameServices.h"
#include "platform/Settings.h"
#include "scenes/LaunchScene.h"
#include "support/Saves.h"
#include "services/GameCenterScript.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

using coretest::CoreTest;
using coretest::fs::exists;

// Sign-in starts 0.25 s into the game scene; every result takes this long.
constexpr float kUntilSignedIn = 0.25f + 0.1f + 0.1f;
const std::string kBoardId = "dashbrawlers.leaderboard.bestScore";

class GameCenterTest : public CoreTest {
 protected:
  /// The launch scene as the game opens it, with the shipped settings and these overrides.
  void Launch(std::initializer_list<std::string_view> sets = {}) {
    Engine& e = Open(1280, 720, DB_ASSETS_DIR);
    ASSERT_TRUE(e.settings.LoadFile(DB_SOURCE_DIR "/assets/settings.json"));
    ASSERT_TRUE(e.settings.Override("servicesResultSeconds=0.1"));
    // The player name has to match the one in the hand-written leaderboard file, or its score
    // would belong to someone else.
    ASSERT_TRUE(e.settings.Override("servicesPlayerName=Ada"));
    // The test's own overrides come last and so win over the two above.
    for (std::string_view s : sets) ASSERT_TRUE(e.settings.Override(s));
    e.RegisterScene("LaunchScene", BuildLaunchScene);
    e.RegisterScene("GameScene", [] {});
    // A first launch finds the policy accepted; a later one keeps what the first saved.
    if (!coretest::fs::exists(SaveFile())) testsupport::WriteAcceptedSave(root_);
    e.LoadSceneNow("LaunchScene");
    ASSERT_NE(GameCenterScript::instance, nullptr);
    Frames(1);  // the launch scene hands over to the game scene
  }
  // Rounded down to frames, plus two to spare: kUntilSignedIn plays 29 frames, where the 0.25 s
  // start and the 0.1 s result need 21.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f) + 2); }
  GameCenterScript& bridge() { return *GameCenterScript::instance; }
  Variables& state() { return *Variables::instance; }
  GameServices& services() { return engine().gameServices; }

  /// Kills until the score reaches this; the scores at which an achievement went out.
  std::vector<int> KillUntil(int score) {
    std::vector<int> at;
    while (state().score < score) {
      // AugmenteScore must reach the bridge before it returns, so a list that has grown belongs to
      // the score just gained. Calling it in a loop without frames keeps long runs quick.
      const std::size_t before = bridge().achievementsReported.size();
      state().AugmenteScore();
      if (bridge().achievementsReported.size() != before) at.push_back(state().score);
    }
    return at;
  }
  nlohmann::json Save() const {
    // With exceptions off, text that is not JSON gives a discarded value instead of throwing from
    // the parser.
    return nlohmann::json::parse(coretest::ReadText(SaveFile()), nullptr, false);
  }
  // The platform's own record, apart from the player's save. One test fills it before the launch;
  // others take its absence as proof that nothing was recorded there.
  coretest::fs::path PlatformFile() const { return root_ / "data" / "gameservices.json"; }
};

TEST_F(GameCenterTest, AchievementsGoOutAt300And1500And3000OnceEachAndNotAgainInALaterRun) {
  Launch();
  Seconds(kUntilSignedIn);
  ASSERT_TRUE(bridge().IsSignedIn());
  EXPECT_EQ(KillUntil(3000), (std::vector<int>{300, 1500, 3000}));
  // The entries are achievement numbers, not scores: 0, 1 and 2 stand for 300, 1500 and 3000
  // points.
  EXPECT_EQ(bridge().achievementsReported, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Save().at("achievementsScore"), nlohmann::json::parse("[true, true, true]"));
  for (const std::string& id : bridge().achievementIds)
    EXPECT_EQ(services().ProgressOf(id).percent, 100.0) << id;

  // A new launch over the same data: the saved flags hold everything back.
  Launch();
  Seconds(kUntilSignedIn);
  // The score must be back below 3000, or KillUntil would return at once and its empty list would
  // prove nothing.
  state().ResetGame();
  EXPECT_TRUE(KillUntil(3000).empty());
  EXPECT_TRUE(bridge().achievementsReported.empty());
}

// Each call considers just the first flag still unset and compares the score with that
// achievement's threshold. Flags {true, false, false} at 3000 points therefore report 1 alone;
// number 2 has to wait for a later call.
TEST_F(GameCenterTest, AtMostOneNewAchievementPerKillByTheSavedFlags) {
  struct Case {
    const char* name;
    std::array<bool, 3> flags;
    int score;
    std::vector<int> reported;
  };
  const Case cases[] = {
      {"below the first", {false, false, false}, 290, {}},
      {"the first", {false, false, false}, 300, {0}},
      {"first pending even at 3000", {false, false, false}, 3000, {0}},
      {"flag 0 set, 1000 points", {true, false, false}, 1000, {}},
      {"the second", {true, false, false}, 1500, {1}},
      {"second pending at 3000", {true, false, false}, 3000, {1}},
      {"two set, below the third", {true, true, false}, 2990, {}},
      {"the third", {true, true, false}, 3000, {2}},
      {"all set", {true, true, true}, 9000, {}},
  };
  // No wait follows, so the cases run before sign-in starts: setting the flag and listing the
  // report do not depend on a signed-in player.
  Launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Flags and list both carry over between cases, so each case sets its own starting point.
    state().achievementsScore = c.flags;
    bridge().achievementsReported.clear();
    bridge().GereAchievementsScore(c.score);
    EXPECT_EQ(bridge().achievementsReported, c.reported);
    for (int quel : c.reported) EXPECT_TRUE(state().IsAchievementScoreDone(quel)) << "set before the report";
  }
}

TEST_F(GameCenterTest, TheLeaderboardScoreRaisesAndSavesTheBestOnlyWhenHigher) {
  // The platform holds 5000 for this player; the save says 4000.
  coretest::WriteText(PlatformFile(), R"({"leaderboards": {")" + kBoardId +
                                          R"(": [{"player": "Ada", "score": 5000, "date": "2026-01-02"}]}})");
  Launch();
  state().bestScore = 4000;
  // Saved before sign-in begins, so the 5000 loaded afterwards has a lower best score to raise, in
  // memory and on disk.
  state().SaveGame();
  Seconds(kUntilSignedIn + 0.2f);  // sign-in, then the score load
  EXPECT_EQ(bridge().bestOnlineScore, 5000);
  EXPECT_EQ(state().bestScore, 5000);
  EXPECT_EQ(Save().at("bestScore"), 5000);

  struct Text {
    std::string_view text;
    int best;
  };
  // The padded and signed 6000 would beat 5000 if read leniently, so they show that the whole text
  // must be digits. The eleven-digit value does not fit a 32-bit int and is refused rather than
  // clipped. The plain 6000 stays last because it raises the best score the other rows are
  // measured against.
  for (const Text& t :
       {Text{"3000", 5000}, Text{"0", 5000}, Text{"12x", 5000}, Text{"-5", 5000}, Text{"", 5000},
        Text{" 6000", 5000}, Text{"+6000", 5000}, Text{"99999999999", 5000}, Text{"6000", 6000}}) {
    SCOPED_TRACE(std::string(t.text));
    const std::string before = coretest::ReadText(SaveFile());
    bridge().ReadOnlineScore(t.text);
    EXPECT_EQ(state().bestScore, t.best);
    if (t.best == 5000) {
      EXPECT_EQ(coretest::ReadText(SaveFile()), before) << "nothing saved";
    }
  }
  EXPECT_EQ(Save().at("bestScore"), 6000);
}

TEST_F(GameCenterTest, PostingAndTheMenuButtonsOnceSignedIn) {
  Launch();
  // Before the platform is set up a press only asks for a sign-in that cannot start yet.
  bridge().ClickButtonLeaderboard();
  EXPECT_FALSE(services().showing());
  Seconds(kUntilSignedIn);
  ASSERT_TRUE(bridge().IsSignedIn());

  state().bestScore = 700;
  bridge().SubmitHighScore();
  EXPECT_EQ(services().PlayerScore(kBoardId)->value, 700);
  bridge().ClickButtonLeaderboard();
  EXPECT_EQ(services().screen(), GameServices::Screen::Leaderboard);
  EXPECT_EQ(services().shownLeaderboard(), kBoardId);
  // Closed first, so that the achievements screen can only come from the next press.
  services().CloseScreen();
  bridge().ClickButtonAchievements();
  EXPECT_EQ(services().screen(), GameServices::Screen::Achievements);
  // SubmitHighScore accounts for one 700; the other comes from the button presses, so using the
  // menu posts the best score as well.
  EXPECT_EQ(bridge().scoresPosted, (std::vector<std::int64_t>{700, 700}));
}

TEST_F(GameCenterTest, AFailedSignInLeavesTheRestWorking) {
  Launch({"servicesMode=signInFails"});
  // The extra half second lets the failure result arrive before anything is checked.
  Seconds(kUntilSignedIn + 0.5f);
  EXPECT_FALSE(bridge().IsSignedIn());
  EXPECT_EQ(KillUntil(300), std::vector<int>{300}) << "the flag is kept whatever the platform says";
  EXPECT_TRUE(state().IsAchievementScoreDone(0));
  bridge().SubmitHighScore();
  EXPECT_TRUE(bridge().scoresPosted.empty()) << "nothing posted while signed out";
  bridge().ClickButtonLeaderboard();
  bridge().ClickButtonAchievements();
  // Time for the sign-in attempts started by the presses to fail in turn; checking at once would
  // miss a screen opened late.
  Seconds(0.5f);
  EXPECT_FALSE(services().showing()) << "each press only tried to sign in again";
  EXPECT_FALSE(exists(PlatformFile()));
  // Settings are still written straight to the player's save, which does not need the services.
  state().ChangePlaySounds(false);
  EXPECT_EQ(Save().at("playSounds"), false);
}

TEST_F(GameCenterTest, WithThePlatformAbsentTheButtonsDoNothingAndTheGameGoesOn) {
  Launch({"servicesMode=absent"});
  Seconds(kUntilSignedIn + 0.5f);
  // The bridge still gets as far as setting this flag, so the later checks are not passing merely
  // because it never started.
  EXPECT_TRUE(bridge().gcShow);
  EXPECT_FALSE(services().available());
  // The second round presses again after 0.3 s, to catch anything the first round left pending
  // that would open a screen.
  for (int i = 0; i < 2; ++i) {
    bridge().ClickButtonLeaderboard();
    bridge().ClickButtonAchievements();
    Seconds(0.3f);
  }
  EXPECT_FALSE(services().showing());
  EXPECT_EQ(engine().Find("GameServicesScreens"), nullptr);
  // Achievements are still listed by the bridge as their scores are reached, though no platform is
  // there to record them.
  EXPECT_EQ(KillUntil(1500), (std::vector<int>{300, 1500}));
  EXPECT_FALSE(exists(PlatformFile()));
}

}  // namespace
