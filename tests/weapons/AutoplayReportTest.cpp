#include "support/GameRun.h"

#include <nlohmann/json.hpp>

namespace {

// The built-in player fires at what comes: its run report counts the kills by how they died,
// and every kill scored.
TEST(WeaponsAutoplay, TheReportCountsTheRunsKillsByDeathTypeAndEachOneScored) {
  CommandLine cl;
  cl.autoplay = true;
  cl.seed = 1;
  cl.sets = {"testStage=3"};
  testsupport::GameRun game(cl);
  game.StepTo(700);
  const nlohmann::json j = game.Report();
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
