/*
 * Plays the game without a window and checks the report made of it, and also feeds a report by
 * hand to check its figures. The whole-game tests go through Run, which builds a GameRun on the
 * fixture's folder, steps it and returns the JSON. The others drive the engine themselves and call
 * ObserveGame after each frame, since the report learns of runs, stages and endings by looking at
 * the state a frame leaves. Frame numbers in the expectations follow from that order: a change
 * made between frames shows in the next one.
 */
#include "CoreFixture.h"

#include "app/AutoPlayer.h"
#include "app/RunReport.h"
#include "character/PersoScript.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "world/GestionScreensScript.h"
#include "scenes/SceneList.h"

#include "support/GameRun.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using coretest::CoreTest;
using coretest::ReadText;
using coretest::WriteText;

// The game as the executable plays it, for 120 frames with its data folder here; it has closed
// by the time a test reads that folder.
class HeadlessRunTest : public CoreTest {
 protected:
  // Each entry of sets is a "name=value" setting, as in "ecranUILancement=Continue". The report is
  // built while the run is alive and returned by value; the run itself is destroyed as the
  // function returns.
  nlohmann::json Run(const std::vector<std::string>& sets = {}) {
    CommandLine cl;
    // A fixed seed makes the random draws the same at each run of the tests.
    cl.seed = 3;
    cl.dataDir = root_.string();
    cl.sets = sets;
    testsupport::GameRun run(cl);
    run.StepTo(120);
    return run.Report();
  }
};

TEST_F(HeadlessRunTest, ACorruptSaveStartsTheGameFromScratch) {
  WriteText(SaveFile(), "{\"bestScore\": 77,");
  const nlohmann::json report = Run();
  EXPECT_EQ(report.at("bestScore"), 0);
  // The broken text must still be there byte for byte: falling back to a new record does not by
  // itself write one.
  EXPECT_EQ(ReadText(SaveFile()), "{\"bestScore\": 77,") << "nothing was saved over it";
}

TEST_F(HeadlessRunTest, AValidSaveGivesItsBestScoreAndOneRunFromTheMenu) {
  WriteText(SaveFile(), R"({"bestScore": 1234, "playMusic": true, "playSounds": true,
    "privacyPolicyAccepted": true, "rateCount": 0, "achievementsScore": [true, false, false]})");
  const nlohmann::json report = Run();
  EXPECT_EQ(report.at("bestScore"), 1234);
  ASSERT_EQ(report.at("runs").size(), 1u);
  const nlohmann::json& run = report["runs"][0];
  EXPECT_EQ(run.at("launchMode"), "Play");
  EXPECT_EQ(run.at("score"), 0);
  EXPECT_EQ(run.at("difficulty"), 0);
  // A run still going when the report is made has the cause "none" and the last frame stepped,
  // here 120.
  EXPECT_EQ(run.at("end"), (nlohmann::json{{"cause", "none"}, {"frame", 120}}));
  EXPECT_EQ(run.at("kills"), nlohmann::json::object()) << "nothing killed on the menu";
}

TEST_F(HeadlessRunTest, AContinuedRunStartsOnTheContinueStage) {
  testsupport::WriteAcceptedSave(root_);
  const nlohmann::json report = Run({"ecranUILancement=Continue"});
  ASSERT_EQ(report.at("runs").size(), 1u);
  const nlohmann::json& run = report["runs"][0];
  EXPECT_EQ(run.at("launchMode"), "Continue");
  ASSERT_EQ(run.at("stages").size(), 1u) << run.dump();
  // The continue stage is the only one listed, so the intro was not played first.
  EXPECT_EQ(run["stages"][0], (nlohmann::json{{"name", "continue"}, {"frame", 1}}));
}

TEST_F(HeadlessRunTest, ASaveWithExtraAndMissingKeysLoadsWhatItCan) {
  WriteText(SaveFile(), R"({"bestScore": 560, "coins": 3, "skin": "red"})");
  // The missing keys do not spoil the record: the best score is read although the music, sound and
  // other members are absent.
  EXPECT_EQ(Run().at("bestScore"), 560);
}

TEST_F(HeadlessRunTest, EachLoadOfTheGameSceneIsOneRunOfTheReport) {
  Open(1280, 720, DB_ASSETS_DIR);
  RegisterScenes(engine());
  testsupport::WriteAcceptedSave(root_);
  RunReport report;
  engine().LoadSceneNow("LaunchScene");
  // Observed once before any frame, so the report starts from the state the launch scene left.
  report.ObserveGame(0);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      engine().Frame();
      report.ObserveGame(engine().time.frameCount);
    }
  };
  // Frames 1 to 10 belong to the first run. The reload asked for below happens in frame 11, which
  // is why that run ends at 11.
  frames(10);
  Variables::instance->score = 120;
  Variables::instance->difficulte = 4;
  Variables::instance->ChangeEcran("Continue");
  engine().LoadScene("GameScene");
  // Frames 11 to 15 are the second run's. SetGameOver comes after frame 15 was observed, so the
  // loss is first seen in frame 16.
  frames(5);
  GameController::instance->SetGameOver();
  frames(5);
  const nlohmann::ordered_json j = report.ToJson(engine().time.frameCount, 1, 1280, 720);
  EXPECT_EQ(j.at("bestScore"), 0);
  ASSERT_EQ(j.at("runs").size(), 2u);
  const auto& first = j["runs"][0];
  EXPECT_EQ(first.at("launchMode"), "Play");
  EXPECT_EQ(first.at("end").at("frame"), 11) << "the run lasts through the frame that reloads the scene";
  const auto& second = j["runs"][1];
  EXPECT_EQ(second.at("launchMode"), "Continue");
  // The score of 120 is carried into the continued run, while the difficulty set to 4 is reported
  // as 3.
  EXPECT_EQ(second.at("score"), 120);
  EXPECT_EQ(second.at("difficulty"), 3);
  EXPECT_EQ(second.at("end").at("frame"), 16) << "a lost run ends on the first frame that shows the loss";
}

// The costs are counted in fixed buckets so a long run keeps fixed memory; the figures must
// still be those of the frames.
TEST_F(HeadlessRunTest, TheFrameCostFiguresHoldOverAnyNumberOfFrames) {
  RunReport report;
  // One frame in a hundred gives 3,000 slow frames and 297,000 quick ones. The 99th percentile
  // therefore falls on the dearest quick frame, 20 + 40 = 60 us, just below the jump to 500.
  const int kFrames = 300000;
  double total = 0.0;
  for (int i = 0; i < kFrames; ++i) {
    // 1% of the frames cost 500 us or more, the rest 20 to 60 us.
    const double us = i % 100 == 0 ? 500.0 + i % 7 : 20.0 + (i * 37) % 41;
    total += us;
    report.AddFrame(i + 1, us, 0.0, 0, false);
  }
  const auto cost = report.ToJson(kFrames, 1, 1280, 720).at("frameCost");
  // The mean is compared with the exact sum kept by the loop, so rounding each cost to its bucket
  // must not shift it by more than 0.05 us.
  EXPECT_NEAR(cost.at("simMeanUs").get<double>(), total / kFrames, 0.05);
  // The percentile is allowed 0.1% of its value plus 0.05 us, since it comes from a bucket and not
  // from the cost itself.
  EXPECT_NEAR(cost.at("simP99Us").get<double>(), 60.0, 60.0 * 0.001 + 0.05);
  RunReport quick;
  quick.AddFrame(1, 0.05, 0.0, 0, false);
  // A single frame of 0.05 us is expected to read as 0.1 us, which pins down what the lowest costs
  // are reported as.
  EXPECT_NEAR(quick.ToJson(1, 1, 1280, 720).at("frameCost").at("simP99Us").get<double>(), 0.1, 1e-9);
}

// The longest frame is the sum of its two parts, not the largest of either; a frame at exactly
// 20 ms is not over. Both are named by number, so that start-up is told from play.
TEST_F(HeadlessRunTest, TheReportNamesTheLongestFrameAndCountsThoseOver20Ms) {
  RunReport report;
  // The sums are 300, 21,000, 20,000, 16,500, 25,000 and 19,300 us. Frames 2 and 5 are over 20 ms,
  // although neither part of frame 2 reaches that by itself, and frame 5 is the longest.
  struct {
    double sim, render;
    bool rendered;
  } const frames[] = {{100.0, 200.0, true},    {12000.0, 9000.0, true}, {20000.0, 0.0, false},
                      {1500.0, 15000.0, true}, {25000.0, 0.0, false},   {300.0, 19000.0, true}};
  int n = 0;
  for (const auto& f : frames) report.AddFrame(++n, f.sim, f.render, 0, f.rendered);
  const auto cost = report.ToJson(n, 1, 1280, 720).at("frameCost");
  EXPECT_DOUBLE_EQ(cost.at("maxFrameUs").get<double>(), 25000.0) << cost;
  EXPECT_DOUBLE_EQ(cost.at("maxFrameSimUs").get<double>(), 25000.0) << cost;
  // The dearest drawing, 19,000 us, is in frame 6 and not in the longest frame, so the two maxima
  // are kept apart.
  EXPECT_DOUBLE_EQ(cost.at("maxRenderUs").get<double>(), 19000.0) << cost;
  EXPECT_EQ(cost.at("framesOver20ms").get<int>(), 2) << cost;
  EXPECT_EQ(cost.at("maxFrame").get<int>(), 5) << cost;
  EXPECT_EQ(cost.at("framesOver20msFirst").get<std::vector<int>>(), (std::vector<int>{2, 5})) << cost;
  EXPECT_FALSE(cost.contains("heapAllocsPerFrame")) << "every frame so far is warm-up";

  // Past the warm-up: the drawing's share of the allocations is told apart.
  report.AddFrame(RunReport::kWarmupFrames + 1, 10.0, 10.0, 6, true, 4, 7.5);
  // Two frames now count: 6 and 0 allocations make a mean of 3, and the drawing's 4 and 0 make a
  // mean of 2. The six frames added earlier must stay out of both means.
  report.AddFrame(RunReport::kWarmupFrames + 2, 10.0, 10.0, 0, true, 0);
  const auto steady = report.ToJson(n + 2, 1, 1280, 720).at("frameCost");
  EXPECT_DOUBLE_EQ(steady.at("heapAllocsPerFrame").get<double>(), 3.0) << steady;
  EXPECT_DOUBLE_EQ(steady.at("drawHeapAllocsPerFrame").get<double>(), 2.0) << steady;
  EXPECT_DOUBLE_EQ(steady.at("maxSceneLoadUs").get<double>(), 7.5) << steady;
}

TEST_F(HeadlessRunTest, TheReportListsEveryStagePlayedInOrderAndHowTheRunEnded) {
  Open(1280, 720, DB_ASSETS_DIR);
  RegisterScenes(engine());
  // The stages drawn and the play that follows depend on random numbers, so the seed is fixed
  // before the first scene is loaded.
  engine().random.Seed(1);
  RunReport report;
  AutoPlayer joueur;
  testsupport::WriteAcceptedSave(root_);
  engine().LoadSceneNow("LaunchScene");
  report.ObserveGame(0);
  // The order matters: the player acts first, the engine then runs the frame, and the report looks
  // at the outcome.
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      joueur.BeforeFrame();
      engine().Frame();
      report.ObserveGame(engine().time.frameCount);
    }
  };
  frames(1500);
  // Whatever the built-in player managed, the run ends by a fall: dropped below the platforms.
  if (!GameController::instance->gameOver) GestionScreensScript::instance->persoScript->Active(-20.0f);
  // Gives the game two frames to turn the drop into a loss and the report a chance to see it
  // before the scene is reloaded.
  frames(2);
  Variables::instance->ChangeEcran("Restart");
  engine().LoadScene("GameScene");
  frames(40);
  // Touched by an enemy, as the enemy squad ends a run.
  GestionScreensScript::instance->persoScript->LanceGameOverToucheEnnemi();
  // Both calls are made, the first on the character and the second on the controller, and the
  // report must then give "contact" as the cause.
  GameController::instance->SetGameOver();
  frames(3);
  const nlohmann::ordered_json j = report.ToJson(engine().time.frameCount, 1, 1280, 720);
  ASSERT_EQ(j.at("runs").size(), 2u);
  const auto& run = j["runs"][0];
  const auto& stages = run.at("stages");
  // An assertion and not an expectation: with fewer stages the loop below would check little or
  // nothing.
  ASSERT_GE(stages.size(), 3u) << run.dump();
  EXPECT_EQ(stages[0].at("name"), "intro");
  // Drawn at difficulty 0 and 1 from the easy stages, at 2 and 3 from those up to difficulty 1.
  const Stages& table = *Stages::instance;
  // Looks a stage up by name in the game's own table; -1 marks a name the table does not hold,
  // which the loop then rejects.
  auto difficulte = [&](const std::string& nom) {
    for (int s = 0; s < table.GetCombien(); ++s)
      if (table.GetNom(s) == nom) return table.GetDifficulte(s);
    return -1;
  };
  for (std::size_t i = 1; i < stages.size(); ++i) {
    EXPECT_GT(stages[i].at("frame").get<int>(), stages[i - 1].at("frame").get<int>()) << i;
    const int d = difficulte(stages[i].at("name").get<std::string>());
    EXPECT_GE(d, 0) << run.dump();
    // The intro has index 0, so stage i was drawn at difficulty i - 1: stages 1 and 2 at 0 and 1,
    // stages 3 and 4 at 2 and 3. Later stages are checked for being in the table.
    if (i <= 2) {
      EXPECT_EQ(d, 0) << run.dump();
    } else if (i <= 4) {
      EXPECT_LE(d, 1) << run.dump();
    }
  }
  EXPECT_EQ(run.at("end").at("cause"), "fall");
  // Equality is allowed because a run may end in the frame that began its last stage.
  EXPECT_GE(run.at("end").at("frame").get<int>(), stages.back().at("frame").get<int>());
  const auto& second = j["runs"][1];
  ASSERT_EQ(second.at("stages").size(), 1u);
  EXPECT_EQ(second["stages"][0].at("name"), "intro");
  // The first run took 1500 + 2 frames, so the reload and the new intro fall in frame 1503.
  EXPECT_EQ(second["stages"][0].at("frame"), 1503);
  EXPECT_EQ(second.at("end").at("cause"), "contact");
}

}  // namespace
