/*
 * Checks the game's command line from two sides: the program is run as a child process to see its
 * exit code and what it prints, and the parser is called directly to see where the values end up.
 * Wrong flags give exit code 2 with the usage on the error stream, while asking for help gives 0
 * with the usage on standard output. The child processes are given a temporary folder.
 */
#include "EngineFixture.h"

#include "app/CommandLine.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

struct FlagCase {
  const char* name;
  std::vector<std::string> bad;
  const char* named;  // what the message must point at
};

class EngineCommandLineTest : public ::testing::TestWithParam<FlagCase> {
 protected:
  TempFolder temp_;
};

TEST_P(EngineCommandLineTest, BadFlagPrintsUsageAndExitsWithTwo) {
  const FlagCase& c = GetParam();
  // A bounded headless run in front, so a flag wrongly taken cannot leave the game running.
  std::vector<std::string> args{"--headless", "--frames", "1", "--data-dir", temp_ / "data"};
  // The bad flag goes last, so a --frames without a value has nothing after it that could be taken
  // for one. Where it repeats --frames, the valid 1 in front must not hide the later error.
  args.insert(args.end(), c.bad.begin(), c.bad.end());
  const ProcessResult r = RunGameExe(args, {std::string("DB_ASSETS_DIR=") + DB_ASSETS_DIR}, temp_.path());
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("usage: dashbrawlers"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Flags, EngineCommandLineTest,
    ::testing::Values(FlagCase{"Unknown", {"--bogus"}, "--bogus"},
                      FlagCase{"FramesNotANumber", {"--frames", "x"}, "not x"},
                      FlagCase{"FramesZero", {"--frames", "0"}, "not 0"},
                      FlagCase{"FramesWithoutValue", {"--frames"}, "--frames needs a value"},
                      FlagCase{"ScreenWithoutHeight", {"--screen", "12"}, "not 12"},
                      FlagCase{"ScreenshotWithoutFrame", {"--screenshot", "foo.png"}, "not foo.png"},
                      FlagCase{"SetWithoutValue", {"--set", "novalue"}, "not novalue"},
                      FlagCase{"UnknownScene", {"--scene", "nowhere"}, "unknown scene nowhere"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineCommandLine, HelpPrintsUsageAndSucceeds) {
  TempFolder temp;
  const ProcessResult r = RunGameExe({"--headless", "--help"}, {}, temp.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("usage: dashbrawlers"), std::string::npos) << r.out;
}

TEST(EngineCommandLine, EveryFlagLandsInItsField) {
  const char* argv[] = {"dashbrawlers",
                        "--headless",
                        "--frames",
                        "150",
                        "--seed",
                        "7",
                        "--screen",
                        "640x360",
                        "--data-dir",
                        "/tmp/d",
                        "--scene",
                        "sandbox",
                        "--screenshot",
                        "120:a.png",
                        "--screenshot",
                        "130:b.png",
                        "--dump",
                        "120:a.json",
                        "--set",
                        "speed=2",
                        "--set",
                        "name=x=y",
                        "--report",
                        "r.json",
                        "--draw-every-frame"};
  CommandLine cl;
  std::string error;
  // The count is taken from the array, program name included, so adding a flag above needs no
  // second edit.
  ASSERT_TRUE(ParseCommandLine(static_cast<int>(std::size(argv)), argv, cl, error)) << error;
  EXPECT_TRUE(cl.headless);
  EXPECT_TRUE(cl.drawEveryFrame);
  EXPECT_EQ(cl.frames, 150);
  EXPECT_TRUE(cl.seedGiven);
  EXPECT_EQ(cl.seed, 7u);
  EXPECT_EQ(cl.width, 640);
  EXPECT_EQ(cl.height, 360);
  EXPECT_EQ(cl.dataDir, "/tmp/d");
  EXPECT_EQ(cl.scene, "sandbox");
  // A repeated --screenshot adds an entry, kept in the order given; 120:a.png is split at the
  // colon into frame and path.
  EXPECT_EQ(cl.screenshots, (std::vector<std::pair<int, std::string>>{{120, "a.png"}, {130, "b.png"}}));
  EXPECT_EQ(cl.dumps, (std::vector<std::pair<int, std::string>>{{120, "a.json"}}));
  // Settings are kept as whole strings, so the second equals sign in name=x=y survives.
  EXPECT_EQ(cl.sets, (std::vector<std::string>{"speed=2", "name=x=y"}));
  EXPECT_EQ(cl.reportPath, "r.json");
}

}  // namespace
