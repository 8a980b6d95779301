#include "platform/EngineFixture.h"

#include <nlohmann/json.hpp>

namespace {

using enginetest::TempFolder;

// The built-in player fires at what comes: its run report counts the kills by how they died,
// and every kill scored.
TEST(WeaponsAutoplay, TheReportCountsTheRunsKillsByDeathTypeAndEachOneScored) {
  TempFolder temp;
  const std::string report = (temp.path() / "r.json").string();
  const enginetest::ProcessResult r = enginetest::RunGameExe(
      {"--headless", "--autoplay", "--seed", "1", "--frames", "700", "--set", "testStage=3", "--data-dir",
       (temp.path() / "data").string(), "--report", report},
      {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, temp.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(enginetest::ReadText(report));
  ASSERT_EQ(j.at("runs").size(), 1u);
  const nlohmann::json& run = j["runs"][0];
  ASSERT_TRUE(run.contains("kills")) << run.dump();
  int total = 0;
  for (const auto& [type, n] : run["kills"].items()) {
    EXPECT_GT(n.get<int>(), 0) << type;
    total += n.get<int>();
  }
  EXPECT_GT(run["kills"].value("laser", 0), 0) << "the town's beam did the killing";
  EXPECT_EQ(run.at("score"), 10 * total);
}

}  // namespace
