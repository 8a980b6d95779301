#include "support/Files.h"
#include "platform/Renderer.h"
#include "support/GameRun.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct DrawnRun {
  std::vector<json> dumps;
  json report;
  std::string screenshot;
};

struct DrawingCase {
  const char* name;
  const char* scene;
  bool autoplay;
  int frames;
};

void PrintTo(const DrawingCase& c, std::ostream* os) { *os << c.name; }

class HeadlessDrawing : public ::testing::TestWithParam<DrawingCase> {
 protected:
  /// Dumps every 100 frames, the report without its timings, and the screenshot of a frame near
  /// the middle, of a headless run that draws every frame or only the screenshot's.
  static DrawnRun Play(const DrawingCase& c, bool everyFrame) {
    const int shotFrame = c.frames / 200 * 100;
    testsupport::TempFolder shots;
    CommandLine cl;
    cl.seed = 5;
    cl.width = 320;
    cl.height = 180;
    cl.scene = c.scene;
    cl.autoplay = c.autoplay;
    cl.drawEveryFrame = everyFrame;
    cl.screenshots = {{shotFrame, shots / "shot.png"}};
    testsupport::GameRun game(cl);
    DrawnRun out;
    for (int f = 100; f <= c.frames; f += 100) {
      game.StepTo(f);
      out.dumps.push_back(game.Dump());
      if (f != shotFrame) continue;
      std::string error;
      EXPECT_TRUE(game.engine().renderer.SaveScreenshot(shots / "shot.png", error)) << error;
      out.screenshot = testsupport::ReadText(shots / "shot.png");
    }
    out.report = game.Report();
    EXPECT_TRUE(out.report.at("frameCost").contains("renderMeanUs")) << "the screenshot's frame was drawn";
    out.report.erase("frameCost");
    return out;
  }
};

// Nothing the game keeps may depend on a frame having been drawn: skipping the drawing leaves
// every dump and the report's runs as they are.
TEST_P(HeadlessDrawing, SkippingTheDrawingChangesNothingButTheTimings) {
  const DrawingCase& c = GetParam();
  const DrawnRun drawn = Play(c, true);
  const DrawnRun skipped = Play(c, false);
  ASSERT_EQ(drawn.dumps.size(), skipped.dumps.size());
  for (std::size_t i = 0; i < drawn.dumps.size(); ++i)
    EXPECT_EQ(drawn.dumps[i], skipped.dumps[i]) << "frame " << (i + 1) * 100;
  EXPECT_EQ(drawn.report, skipped.report);
  ASSERT_FALSE(drawn.screenshot.empty());
  EXPECT_TRUE(drawn.screenshot == skipped.screenshot) << "the screenshot's frame is drawn in full";
  if (c.autoplay) {
    EXPECT_GE(drawn.report.at("runs").size(), 2u) << "the run should reach a game over and a restart";
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, HeadlessDrawing,
                         ::testing::Values(DrawingCase{"AutoplayedGame", "LaunchScene", true, 6000},
                                           DrawingCase{"Sandbox", "sandbox", false, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

// A figure the run could not measure is left out rather than written as zero.
TEST(HeadlessDrawingReport, ARunThatDrewNoFrameHasNoRenderFigure) {
  CommandLine cl;
  cl.scene = "sandbox";
  testsupport::GameRun game(cl);
  game.StepTo(30);
  const json cost = game.Report().at("frameCost");
  EXPECT_TRUE(cost.contains("simMeanUs")) << cost;
  EXPECT_FALSE(cost.contains("renderMeanUs")) << cost;
}

}  // namespace
