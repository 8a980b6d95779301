/*
 * Plays whole games from scripted taps on a fixed seed and checks what follows a game over:
 * continuing through an advert, being refused a second continue, and restarting. Each test first
 * lets a run end by itself, then places its later taps at offsets from the frame that run ended
 * on. Taps go in through the script, and results come back as JSON, either a report of the runs so
 * far or a dump of the scene's objects.
 */
#include "core/GameController.h"
#include "support/GameRun.h"
#include "support/Taps.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;

using testsupport::Taps;
constexpr int kWidth = Taps::kWidth;
constexpr int kHeight = Taps::kHeight;
constexpr int kUntilButtons = Taps::kUntilButtons;
const std::string kContinue = Taps::Continue();
const std::string kRestartWithContinue = Taps::RestartWithContinue();
const std::string kRestartAlone = Taps::RestartAlone();
const std::string kAdvertClose = Taps::AdvertClose();
std::string Tap(int frame, const std::string& point) { return Taps::Tap(frame, point); }
std::string Ready(int frame) { return Taps::Ready(frame); }

class GameOverScriptedRun : public ::testing::Test {
 protected:
  static CommandLine Flags() {
    CommandLine cl;
    cl.seed = 1;
    cl.width = kWidth;
    cl.height = kHeight;
    // A half-second countdown is over well before the close tap that comes 45 frames after
    // continue, yet still running at the one that comes 8 frames after.
    cl.sets = {"advertCountdownSeconds=0.5"};
    return cl;
  }
  // The pointer points into the dump passed in, so the caller must keep that dump in a variable
  // for as long as it uses the result. Null means no object has that path.
  static const json* Object(const json& dump, const std::string& path) {
    for (const json& o : dump.at("objects"))
      if (o.at("path") == path) return &o;
    return nullptr;
  }
  /// The frame a run ended on, failing the test when it did not end.
  static int EndFrame(const json& report, std::size_t run) {
    const json& runs = report.at("runs");
    EXPECT_GT(runs.size(), run);
    // An int function cannot use ASSERT, so a missing run returns 0 and the caller's own check
    // stops the test.
    if (runs.size() <= run) return 0;
    EXPECT_NE(runs[run].at("end").at("cause"), "none") << runs[run].dump();
    return runs[run].at("end").at("frame").get<int>();
  }
  /// Plays until that run of the report (the first is 0) has ended, up to frame last; the frame
  /// it ended on.
  int PlayUntilTheEndOfRun(std::size_t run, int last) {
    const auto ended = [&] {
      // The game-over flag is tested first, so the report is not built on every frame of play.
      if (!GameController::instance || !GameController::instance->gameOver) return false;
      const json runs = game_.Report().at("runs");
      return runs.size() > run && runs[run].at("end").at("cause") != "none";
    };
    // StepUntil takes a number of frames while last is a frame of the whole session, hence the
    // subtraction.
    game_.StepUntil(ended, last - game_.frame());
    return EndFrame(game_.Report(), run);
  }

  testsupport::GameRun game_{Flags()};
  const std::string start_ = Taps::Start();
};

TEST_F(GameOverScriptedRun, MenuRunContinueWithTheRewardSecondGameOverWithoutContinueThenRestart) {
  // First, where the first run ends when nobody plays it.
  game_.Script(start_);
  const int f1 = PlayUntilTheEndOfRun(0, 1500);
  ASSERT_GT(f1, 0);

  // Continue, watch the advert out, close it; the continue stage brings the character back in.
  const int advertUp = f1 + kUntilButtons;
  // If advertUp were 700, continue would be tapped at 700, the dump taken at 720 with the advert
  // still open, the close tapped at 745 and the ready taps sent at 860, 900 and 940.
  game_.Script(Tap(advertUp, kContinue) + Tap(advertUp + 45, kAdvertClose) + Ready(advertUp + 160) +
               Ready(advertUp + 200) + Ready(advertUp + 240));
  game_.StepTo(advertUp + 20);
  const json advertDump = game_.Dump();
  const json* overlay = Object(advertDump, "AdvertOverlay");
  ASSERT_NE(overlay, nullptr) << "the advert never opened";
  EXPECT_TRUE(overlay->at("active").get<bool>());
  const int f2 = PlayUntilTheEndOfRun(1, advertUp + 1500);
  const json second = game_.Report();
  const json& runs = second.at("runs");
  ASSERT_GE(runs.size(), 2u) << second.dump();
  EXPECT_EQ(runs[1].at("launchMode"), "Continue");
  ASSERT_GT(f2, advertUp);

  // The second game over offers no continue: a tap where it would be does nothing, restart does.
  const int buttons = f2 + kUntilButtons;
  game_.Script(Tap(buttons, kContinue) + Tap(buttons + 20, kRestartAlone));
  // Ten frames on falls between the two taps, so the dump shows the panel after the continue tap
  // and before the restart.
  game_.StepTo(buttons + 10);
  const json buttonsDump = game_.Dump();
  const json* cont = Object(buttonsDump, "Interface/EcranGameOver/ButtonContinue");
  const json* restart = Object(buttonsDump, "Interface/EcranGameOver/ButtonRestart");
  ASSERT_TRUE(cont && restart);
  EXPECT_FALSE(cont->at("active").get<bool>());
  EXPECT_TRUE(restart->at("active").get<bool>());
  EXPECT_NEAR(restart->at("y").get<float>(), 2.0f, 1e-3f);
  game_.StepTo(buttons + 60);
  const json third = game_.Report();
  const json& all = third.at("runs");
  ASSERT_EQ(all.size(), 3u) << third.dump();
  EXPECT_EQ(all[2].at("launchMode"), "Restart");
  // A first stage later than the restart tap ties the third run to that tap and not to the
  // continue tap 20 frames earlier.
  EXPECT_GT(all[2].at("stages").at(0).at("frame").get<int>(), buttons + 20);
}

TEST_F(GameOverScriptedRun, AnAdvertClosedEarlyKeepsThePanelUntilRestart) {
  game_.Script(start_);
  const int f1 = PlayUntilTheEndOfRun(0, 1500);
  ASSERT_GT(f1, 0);
  const int advertUp = f1 + kUntilButtons;
  // Closed a quarter of a second in, long before its half-second countdown ends.
  game_.Script(Tap(advertUp, kContinue) + Tap(advertUp + 8, kAdvertClose) +
               Tap(advertUp + 100, kRestartWithContinue));
  // Frame 60 lies after the close at 8 and before the restart at 100, so a panel still up here
  // survived the closed advert.
  game_.StepTo(advertUp + 60);
  const json dump = game_.Dump();
  const json* panel = Object(dump, "Interface/EcranGameOver");
  const json* overlay = Object(dump, "AdvertOverlay");
  ASSERT_TRUE(panel && overlay);
  EXPECT_TRUE(panel->at("active").get<bool>()) << "the panel left without the reward";
  EXPECT_FALSE(overlay->at("active").get<bool>());
  game_.StepTo(advertUp + 160);
  const json report = game_.Report();
  const json& runs = report.at("runs");
  // Exactly two runs means that closing the advert early started none.
  ASSERT_EQ(runs.size(), 2u) << report.dump();
  EXPECT_EQ(runs[1].at("launchMode"), "Restart");
  EXPECT_GT(runs[1].at("stages").at(0).at("frame").get<int>(), advertUp + 100);
}

}  // namespace
