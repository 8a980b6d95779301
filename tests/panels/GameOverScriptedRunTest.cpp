#include "core/GameController.h"
#include "support/GameRun.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;

// The game as the executable plays it, headless on a small 16:9 screen, driven by a script of
// taps. Where the buttons are comes from the panel frame: the canvas is
// the view's 76.5 units high, its origin the screen centre.
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr float kPixelsPerUnit = kHeight / 76.5f;
int Px(float x) { return static_cast<int>(kWidth * 0.5f + x * kPixelsPerUnit + 0.5f); }
int Py(float y) { return static_cast<int>(kHeight * 0.5f - y * kPixelsPerUnit + 0.5f); }
// Game-over buttons: continue (0, 12), restart (0, -7), or (0, 2) without continue.
const std::string kContinue = std::to_string(Px(0.0f)) + " " + std::to_string(Py(12.0f));
const std::string kRestartWithContinue = std::to_string(Px(0.0f)) + " " + std::to_string(Py(-7.0f));
const std::string kRestartAlone = std::to_string(Px(0.0f)) + " " + std::to_string(Py(2.0f));
// The advert's close button, top right of its own canvas.
const std::string kAdvertClose = std::to_string(Px(59.0f)) + " " + std::to_string(Py(30.25f));
// From the death to the buttons in place: 1 s of waiting, the slide, ten laugh steps, the slide
// out and the buttons' slide, all at half speed; with margin.
constexpr int kUntilButtons = 330;

std::string Tap(int frame, const std::string& point) {
  return std::to_string(frame) + " press " + point + "\n" + std::to_string(frame + 2) + " release " + point +
         "\n";
}
std::string Ready(int frame) {
  std::string s;
  for (const char* side : {"jump", "fire"}) {
    s += std::to_string(frame) + " press " + side + "\n" + std::to_string(frame + 4) + " release " + side +
         "\n";
    frame += 10;
  }
  return s;
}

class GameOverScriptedRun : public ::testing::Test {
 protected:
  static CommandLine Flags() {
    CommandLine cl;
    cl.seed = 1;
    cl.width = kWidth;
    cl.height = kHeight;
    cl.sets = {"advertCountdownSeconds=0.5"};
    return cl;
  }
  static const json* Object(const json& dump, const std::string& path) {
    for (const json& o : dump.at("objects"))
      if (o.at("path") == path) return &o;
    return nullptr;
  }
  /// The frame a run ended on, failing the test when it did not end.
  static int EndFrame(const json& report, std::size_t run) {
    const json& runs = report.at("runs");
    EXPECT_GT(runs.size(), run);
    if (runs.size() <= run) return 0;
    EXPECT_NE(runs[run].at("end").at("cause"), "none") << runs[run].dump();
    return runs[run].at("end").at("frame").get<int>();
  }
  /// Plays until that run of the report (the first is 0) has ended, up to frame last; the frame
  /// it ended on.
  int PlayUntilTheEndOfRun(std::size_t run, int last) {
    const auto ended = [&] {
      if (!GameController::instance || !GameController::instance->gameOver) return false;
      const json runs = game_.Report().at("runs");
      return runs.size() > run && runs[run].at("end").at("cause") != "none";
    };
    game_.StepUntil(ended, last - game_.frame());
    return EndFrame(game_.Report(), run);
  }

  testsupport::GameRun game_{Flags()};
  // The main menu's start area is the whole view; then the ready prompt wants one press a side.
  const std::string start_ = Tap(60, std::to_string(Px(0.0f)) + " " + std::to_string(Py(0.0f))) + Ready(200);
};

TEST_F(GameOverScriptedRun, MenuRunContinueWithTheRewardSecondGameOverWithoutContinueThenRestart) {
  // First, where the first run ends when nobody plays it.
  game_.Script(start_);
  const int f1 = PlayUntilTheEndOfRun(0, 1500);
  ASSERT_GT(f1, 0);

  // Continue, watch the advert out, close it; the continue stage brings the character back in.
  const int advertUp = f1 + kUntilButtons;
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
  ASSERT_EQ(runs.size(), 2u) << report.dump();
  EXPECT_EQ(runs[1].at("launchMode"), "Restart");
  EXPECT_GT(runs[1].at("stages").at(0).at("frame").get<int>(), advertUp + 100);
}

}  // namespace
