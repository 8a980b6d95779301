#include "platform/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace enginetest;
using enginetest::PrintTo;
using nlohmann::json;

// The real executable, headless on a small 16:9 screen (drawing is most of a frame's cost),
// driven by a script of taps. Where the buttons are comes from the panel frame: the canvas is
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
  struct Result {
    json report;
    json dump;
  };
  /// Runs the script for so many frames; the dump, when asked, is taken at dumpFrame.
  Result Run(const std::string& script, int frames, int dumpFrame = 0) {
    const std::string input = temp_ / ("input" + std::to_string(runs_) + ".txt");
    const std::string report = temp_ / ("report" + std::to_string(runs_) + ".json");
    const std::string dump = temp_ / ("dump" + std::to_string(runs_) + ".json");
    const std::string data = temp_ / ("data" + std::to_string(runs_));
    ++runs_;
    std::ofstream(input) << script;
    std::vector<std::string> args{"--headless",
                                  "--seed",
                                  "1",
                                  "--frames",
                                  std::to_string(frames),
                                  "--screen",
                                  std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                  "--input",
                                  input,
                                  "--report",
                                  report,
                                  "--data-dir",
                                  data,
                                  "--set",
                                  "advertCountdownSeconds=0.5"};
    if (dumpFrame > 0) {
      args.push_back("--dump");
      args.push_back(std::to_string(dumpFrame) + ":" + dump);
    }
    const ProcessResult r = RunGameExe(args, {std::string("DB_ASSETS_DIR=") + DB_ASSETS_DIR}, temp_.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Result out;
    out.report = json::parse(ReadText(report));
    if (dumpFrame > 0) out.dump = json::parse(ReadText(dump));
    return out;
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

  TempFolder temp_;
  int runs_ = 0;
  // The main menu's start area is the whole view; then the ready prompt wants one press a side.
  const std::string start_ = Tap(60, std::to_string(Px(0.0f)) + " " + std::to_string(Py(0.0f))) + Ready(200);
};

TEST_F(GameOverScriptedRun, MenuRunContinueWithTheRewardSecondGameOverWithoutContinueThenRestart) {
  // First, where the first run ends when nobody plays it.
  const int f1 = EndFrame(Run(start_, 1500).report, 0);
  ASSERT_GT(f1, 0);

  // Continue, watch the advert out, close it; the continue stage brings the character back in.
  const int advertUp = f1 + kUntilButtons;
  const std::string continued = start_ + Tap(advertUp, kContinue) + Tap(advertUp + 45, kAdvertClose) +
                                Ready(advertUp + 160) + Ready(advertUp + 200) + Ready(advertUp + 240);
  const Result second = Run(continued, advertUp + 1500, advertUp + 20);
  const json* overlay = Object(second.dump, "AdvertOverlay");
  ASSERT_NE(overlay, nullptr) << "the advert never opened";
  EXPECT_TRUE(overlay->at("active").get<bool>());
  const json& runs = second.report.at("runs");
  ASSERT_GE(runs.size(), 2u) << second.report.dump();
  EXPECT_EQ(runs[1].at("launchMode"), "Continue");
  const int f2 = EndFrame(second.report, 1);
  ASSERT_GT(f2, advertUp);

  // The second game over offers no continue: a tap where it would be does nothing, restart does.
  const int buttons = f2 + kUntilButtons;
  const Result third =
      Run(continued + Tap(buttons, kContinue) + Tap(buttons + 20, kRestartAlone), buttons + 60, buttons + 10);
  const json* cont = Object(third.dump, "Interface/EcranGameOver/ButtonContinue");
  const json* restart = Object(third.dump, "Interface/EcranGameOver/ButtonRestart");
  ASSERT_TRUE(cont && restart);
  EXPECT_FALSE(cont->at("active").get<bool>());
  EXPECT_TRUE(restart->at("active").get<bool>());
  EXPECT_NEAR(restart->at("y").get<float>(), 2.0f, 1e-3f);
  const json& all = third.report.at("runs");
  ASSERT_EQ(all.size(), 3u) << third.report.dump();
  EXPECT_EQ(all[2].at("launchMode"), "Restart");
  EXPECT_GT(all[2].at("stages").at(0).at("frame").get<int>(), buttons + 20);
}

TEST_F(GameOverScriptedRun, AnAdvertClosedEarlyKeepsThePanelUntilRestart) {
  const int f1 = EndFrame(Run(start_, 1500).report, 0);
  ASSERT_GT(f1, 0);
  const int advertUp = f1 + kUntilButtons;
  // Closed a quarter of a second in, long before its half-second countdown ends.
  const std::string script = start_ + Tap(advertUp, kContinue) + Tap(advertUp + 8, kAdvertClose) +
                             Tap(advertUp + 100, kRestartWithContinue);
  const Result r = Run(script, advertUp + 160, advertUp + 60);
  const json* panel = Object(r.dump, "Interface/EcranGameOver");
  const json* overlay = Object(r.dump, "AdvertOverlay");
  ASSERT_TRUE(panel && overlay);
  EXPECT_TRUE(panel->at("active").get<bool>()) << "the panel left without the reward";
  EXPECT_FALSE(overlay->at("active").get<bool>());
  const json& runs = r.report.at("runs");
  ASSERT_EQ(runs.size(), 2u) << r.report.dump();
  EXPECT_EQ(runs[1].at("launchMode"), "Restart");
  EXPECT_GT(runs[1].at("stages").at(0).at("frame").get<int>(), advertUp + 100);
}

}  // namespace
