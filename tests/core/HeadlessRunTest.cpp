#include "CoreFixture.h"

#include "app/RunReport.h"
#include "scenes/SceneList.h"

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

using coretest::CoreTest;
using coretest::Slurp;
using coretest::Spit;

// The game executable, headless for 120 frames with its data folder here; returns its report.
class HeadlessRunTest : public CoreTest {
 protected:
  nlohmann::json Run() {
    const auto quoted = [](const coretest::fs::path& p) { return "'" + p.string() + "'"; };
    const std::string command = std::string(DB_GAME_EXE) + " --headless --frames 120 --seed 3 --data-dir " +
                                quoted(root_) + " --report " + quoted(root_ / "r.json") + " 2> " +
                                quoted(root_ / "stderr.txt");
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(root_ / "stderr.txt");
    return nlohmann::json::parse(Slurp(root_ / "r.json"));
  }
};

TEST_F(HeadlessRunTest, ACorruptSaveStartsTheGameFromScratch) {
  Spit(SaveFile(), "{\"bestScore\": 77,");
  const nlohmann::json report = Run();
  EXPECT_EQ(report.at("bestScore"), 0);
  EXPECT_EQ(Slurp(SaveFile()), "{\"bestScore\": 77,") << "nothing was saved over it";
}

TEST_F(HeadlessRunTest, AValidSaveGivesItsBestScoreAndOneRunFromTheMenu) {
  Spit(SaveFile(), R"({"bestScore": 1234, "playMusic": true, "playSounds": true,
    "privacyPolicyAccepted": true, "rateCount": 0, "achievementsScore": [true, false, false]})");
  const nlohmann::json report = Run();
  EXPECT_EQ(report.at("bestScore"), 1234);
  ASSERT_EQ(report.at("runs").size(), 1u);
  const nlohmann::json& run = report["runs"][0];
  EXPECT_EQ(run.at("launchMode"), "Play");
  EXPECT_EQ(run.at("score"), 0);
  EXPECT_EQ(run.at("difficulty"), 0);
  EXPECT_EQ(run.at("end"), (nlohmann::json{{"cause", "none"}, {"frame", 120}}));
  EXPECT_FALSE(run.contains("kills"));
}

TEST_F(HeadlessRunTest, ASaveWithExtraAndMissingKeysLoadsWhatItCan) {
  Spit(SaveFile(), R"({"bestScore": 560, "coins": 3, "skin": "red"})");
  EXPECT_EQ(Run().at("bestScore"), 560);
}

TEST_F(HeadlessRunTest, EachLoadOfTheGameSceneIsOneRunOfTheReport) {
  Open(1280, 720, DB_ASSETS_DIR);
  RegisterScenes(engine());
  RunReport report(0);
  engine().LoadSceneNow("LaunchScene");
  report.ObserveGame(0);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      engine().Frame();
      report.ObserveGame(engine().time.frameCount);
    }
  };
  frames(10);
  Variables::instance->score = 120;
  Variables::instance->difficulte = 4;
  Variables::instance->ChangeEcran("Continue");
  engine().LoadScene("GameScene");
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
  EXPECT_EQ(second.at("score"), 120);
  EXPECT_EQ(second.at("difficulty"), 3);
  EXPECT_EQ(second.at("end").at("frame"), 16) << "a lost run ends on the first frame that shows the loss";
}

}  // namespace
