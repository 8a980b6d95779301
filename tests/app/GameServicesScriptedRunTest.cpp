/*
 * Drives the executable through one scripted headless session: taps open and close the two
 * game-services screens, then start a run that is left to end by itself. Canvas points are turned
 * into pixels for the input script, the state of the scene is read from JSON dumps, and the report
 * and the stored services file are checked last. Each dump frame falls after the tap whose effect
 * it shows and before the next one, so the two sets of frames must be changed together.
 */
#include "support/ChildProcess.h"
#include "support/Saves.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The executable on a small 16:9 screen, where the canvas is the view's 76.5 units high with
// its origin at the screen centre. The main menu's round buttons sit at the right edge; the
// game-services screens put their close button at the window's top-right corner.
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr float kPixelsPerUnit = kHeight / 76.5f;
// Canvas y grows upwards and pixel y downwards, hence the minus sign; adding 0.5 before the cast
// rounds to the nearest pixel. At about 4.706 pixels a unit, the leaderboard button at (52.5,
// 23.25) becomes "567 71".
std::string At(float x, float y) {
  return std::to_string(static_cast<int>(kWidth * 0.5f + x * kPixelsPerUnit + 0.5f)) + " " +
         std::to_string(static_cast<int>(kHeight * 0.5f - y * kPixelsPerUnit + 0.5f));
}
const std::string kLeaderboard = At(52.5f, 23.25f);
const std::string kAchievements = At(52.5f, 7.25f);
const std::string kClose = At(52.5f, 32.5f);
const std::string kStart = At(0.0f, 0.0f);

// The release comes two frames after the press, so Tap(20, p) takes up frames 20 to 22 and the
// next tap must start later.
std::string Tap(int frame, const std::string& point) {
  return std::to_string(frame) + " press " + point + "\n" + std::to_string(frame + 2) + " release " + point +
         "\n";
}

// Returns a pointer into the dump, or null when no object has that path. The dump must outlive the
// pointer, so a temporary one may be used only within the same expression.
const json* Object(const json& dump, const std::string& path) {
  for (const json& o : dump.at("objects"))
    if (o.at("path") == path) return &o;
  return nullptr;
}
// An object that is absent from the dump counts as inactive, like one that is present but switched
// off.
bool Active(const json& dump, const std::string& path) {
  const json* o = Object(dump, path);
  return o && o->at("active").get<bool>();
}

TEST(GameServicesScriptedRun, MenuLeaderboardTwiceCloseAchievementsCloseThenPlay) {
  testsupport::TempFolder folder;
  // Sign-in is asked for at 0.25 s and answers 0.3 s later: the first press lands before the
  // answer, so it only signs in again; the second shows the board.
  const std::string script = Tap(20, kLeaderboard) + Tap(90, kLeaderboard) + Tap(130, kClose) +
                             Tap(150, kAchievements) + Tap(190, kClose) + Tap(220, kStart) +
                             "300 press jump\n304 release jump\n310 press fire\n314 release fire\n";
  testsupport::WriteAcceptedSave(folder / "data");
  const std::string input = folder / "input.txt";
  std::ofstream(input) << script;
  std::vector<std::string> args{"--headless",
                                "--screen",
                                std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                "--frames",
                                "900",
                                "--data-dir",
                                folder / "data",
                                "--input",
                                input,
                                "--report",
                                folder / "report.json",
                                "--set",
                                "servicesResultSeconds=0.3",
                                "--set",
                                "servicesPlayerName=Ada"};
  // Each dump is written to a file named after its frame, such as 60, and the dump lambda below
  // finds it again by that number.
  for (int f : {60, 120, 140, 180, 200, 260})
    for (const std::string& a :
         {std::string("--dump"), std::to_string(f) + ":" + (folder / std::to_string(f))})
      args.push_back(a);
  const testsupport::ChildResult r = testsupport::RunGameExe(args, {}, folder.path());
  // An assertion that stops the test, since the dumps and the report read below need a run that
  // finished.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto dump = [&](int f) { return json::parse(testsupport::ReadText(folder / std::to_string(f))); };

  const json afterFirst = dump(60);
  EXPECT_FALSE(Active(afterFirst, "GameServicesScreens")) << "the first press signs in, nothing more";
  EXPECT_TRUE(Active(afterFirst, "Interface/EcranPrincipal"));
  const json board = dump(120);
  EXPECT_TRUE(Active(board, "GameServicesScreens/Leaderboard"));
  EXPECT_FALSE(Active(board, "GameServicesScreens/Achievements"));
  EXPECT_FALSE(Active(dump(140), "GameServicesScreens"));
  const json achievements = dump(180);
  EXPECT_TRUE(Active(achievements, "GameServicesScreens/Achievements"));
  EXPECT_FALSE(Active(achievements, "GameServicesScreens/Leaderboard"));
  const json closed = dump(200);
  EXPECT_FALSE(Active(closed, "GameServicesScreens"));
  EXPECT_TRUE(Active(closed, "Interface/EcranPrincipal")) << "the taps on the screens never reached the menu";
  // Null means that the menu is gone from the scene; Active would give false for a hidden menu as
  // well.
  EXPECT_EQ(Object(dump(260), "Interface/EcranPrincipal"), nullptr) << "play started";

  const json report = json::parse(testsupport::ReadText(folder / "report.json"));
  const json& runs = report.at("runs");
  ASSERT_FALSE(runs.empty());
  EXPECT_GT(runs[0].at("stages").size(), 1u) << "the run went past the intro: " << runs[0].dump();
  EXPECT_NE(runs[0].at("end").at("cause"), "none") << "nobody plays it, so it ends";
  const json& services = report.at("services");
  EXPECT_EQ(services.at("signedIn"), true);
  // The board's press posts the best (0), and so does the game over of a run that equalled it.
  EXPECT_EQ(services.at("posted"), json::parse("[0, 0]"));
  EXPECT_EQ(services.at("achievements"), json::array());
  // The services file lies in a data folder inside the one given as --data-dir, hence the name
  // twice.
  const json platform =
      json::parse(testsupport::ReadText(folder.path() / "data" / "data" / "gameservices.json"));
  EXPECT_EQ(platform.at("leaderboards").at("dashbrawlers.leaderboard.bestScore").at(0).at("player"), "Ada");
}

}  // namespace
