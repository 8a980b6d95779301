/*
 * Runs the real game as a child process, has it killed while it plays and saves, and checks that
 * the save on disk is still a whole record. The fixture puts a known old save into a temporary
 * data folder; each test then plays on that folder and reads the file back. One test stops the
 * game at named steps of the write, the other after random delays.
 */
#include "platform/EngineFixture.h"

#include "core/GameInfos.h"

#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace enginetest;
using enginetest::PrintTo;
namespace fs = std::filesystem;

// Written compactly, so any save the game makes differs from it byte for byte.
const std::string kOld =
    R"({"bestScore": 1, "playMusic": true, "playSounds": true, "privacyPolicyAccepted": true, "rateCount": 0,)"
    R"( "achievementsScore": [false, false, false]})";

// Parsing with exceptions off catches torn text; the game's own from_json then rejects JSON it
// cannot read as a record.
bool IsRecord(const std::string& text) {
  const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (j.is_discarded()) return false;
  try {
    GameInfos infos;
    from_json(j, infos);
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

class SaveKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data_ / "data");
    WriteText(save_, kOld);
  }
  // With words in before, the game runs under that command: the first word becomes the program and
  // the rest, then the game's own line, its arguments.
  ProcessResult Play(const std::vector<std::string>& before, const std::vector<std::string>& env,
                     int frames) {
    std::vector<std::string> args = before;
    for (const std::string& a :
         {std::string(DB_GAME_EXE), std::string("--headless"), std::string("--autoplay"),
          std::string("--seed"), std::string("5"), std::string("--frames"), std::to_string(frames),
          std::string("--data-dir"), data_.string()})
      args.push_back(a);
    const std::string exe = args.front();
    args.erase(args.begin());
    env_ = env;
    env_.push_back(std::string("DB_ASSETS_DIR=") + DB_ASSETS_DIR);
    return testsupport::RunChild(exe, args, env_, temp_.path());
  }
  // Each path is built from the member above it, so this order must stay.
  TempFolder temp_;
  fs::path data_ = temp_.path() / "persist";
  fs::path save_ = data_ / "data" / "com.morvel.dashbrawlers.txt";
  std::vector<std::string> env_;
};

// The hook stops the process at one step of the replacing write: before the rename the old
// file stands whole, after it the new one does; a start-up after the crash sweeps the rest.
TEST_F(SaveKillTest, AKillAtAnyStepOfASaveLeavesTheOldOrTheNewFile) {
  const struct {
    const char* step;
    bool renamed;
  } steps[] = {{"open", false}, {"write", false}, {"sync", false}, {"rename", false}, {"renamed", true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    WriteText(save_, kOld);
    const ProcessResult killed = Play({}, {std::string("DB_STORAGE_KILL_AT=") + s.step}, 6000);
    EXPECT_EQ(killed.exitCode, 128 + 9) << killed.err;
    const std::string text = ReadText(save_);
    if (s.renamed) {
      EXPECT_NE(text, kOld);
      EXPECT_TRUE(IsRecord(text)) << text;
    } else {
      EXPECT_EQ(text, kOld);
      EXPECT_TRUE(fs::exists(save_.string() + ".tmp"));
    }
    // A run without the hook must start from whatever the kill left.
    const ProcessResult next = Play({}, {}, 5);
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_FALSE(fs::exists(save_.string() + ".tmp"));
    EXPECT_TRUE(IsRecord(ReadText(save_)));
  }
}

TEST_F(SaveKillTest, KillsAtRandomMomentsOfPlayNeverLeaveABrokenSave) {
  std::mt19937 random(21);
  std::uniform_real_distribution<double> when(0.05, 1.2);
  for (int kill = 0; kill < 6; ++kill) {
    const std::string after = std::to_string(when(random));
    // The save is not reset between rounds, so each start reads what the last kill left. The huge
    // frame count keeps the game from ending first.
    const ProcessResult r = Play({"/usr/bin/timeout", "-s", "KILL", after}, {}, 1000000);
    EXPECT_EQ(r.exitCode, 128 + 9) << "kill after " << after << " s: " << r.err;
    ASSERT_TRUE(fs::is_regular_file(save_));
    EXPECT_TRUE(IsRecord(ReadText(save_))) << "kill after " << after << " s";
  }
}

}  // namespace
