/*
 * Runs the whole game from input scripts and checks where the back key leads in each scene. Small
 * builders turn a frame number and a screen point into script lines, which join by plain
 * concatenation. Each case steps to a chosen frame, then reads the object dump, the engine or the
 * shared settings.
 */
#include "support/GameRun.h"

#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;

// Taps and keys in the --input form, on a 1280x720 screen: the menu's options button at
// (-52.5, 24.25) on the canvas, the options panel's sound switch 20 right and 1 below it.
const std::string kOptions = "146 132";
// About 9.4 pixels make one canvas unit and y grows downwards: 146 + 20 * 9.4 = 334, 132 + 9.4 =
// 141.
const std::string kSounds = "334 141";
std::string Tap(int frame, const std::string& point) {
  return std::to_string(frame) + " press " + point + "\n" + std::to_string(frame + 1) + " release " + point +
         "\n";
}
std::string Back(int frame) {
  return std::to_string(frame) + " press back\n" + std::to_string(frame + 1) + " release back\n";
}
// The menu's play area, then one press of each ready button.
const std::string kStart =
    Tap(60, "640 360") + "200 press jump\n204 release jump\n210 press fire\n214 release fire\n";

// An unknown path also gives false, so a false result alone does not prove that the object exists.
bool Active(const json& dump, const std::string& path) {
  for (const json& o : dump.at("objects"))
    if (o.at("path") == path) return o.at("active").get<bool>();
  return false;
}

TEST(BackKey, OnTheMainMenuAndOverItsOptionsPanelItQuitsTheApplication) {
  const struct {
    std::string script;
    bool panelUp;
    int quitFrame;
  } cases[] = {{Back(45), false, 45}, {Tap(40, kOptions) + Back(50), true, 50}};
  for (const auto& c : cases) {
    testsupport::GameRun game;
    game.Script(c.script);
    // Frame 46 lies between the options tap (40, 41) and its back press at 50; in the other case
    // the back press at 45 has already been played.
    game.StepTo(46);
    EXPECT_EQ(Active(game.Dump(), "Interface/Options"), c.panelUp) << c.script;
    game.StepTo(60);
    EXPECT_TRUE(game.engine().quitRequested()) << c.script;
    // Stepping ends with the quit, so the count stays at the frame of the press although frame 60
    // was asked for.
    EXPECT_EQ(game.frame(), c.quitFrame) << c.script;
  }
}

TEST(BackKey, InPlayItPausesAndOnThePauseItResumes) {
  testsupport::GameRun game;
  game.Script(kStart + Back(300) + Back(340));
  game.StepTo(301);
  EXPECT_TRUE(Active(game.Dump(), "Interface/EcranPause"));
  EXPECT_FLOAT_EQ(game.engine().time.timeScale, 0.0f);
  game.StepTo(341);
  EXPECT_FALSE(Active(game.Dump(), "Interface/EcranPause"));
  EXPECT_FLOAT_EQ(game.engine().time.timeScale, 1.0f);
  EXPECT_FALSE(game.engine().quitRequested());
}

TEST(BackKey, TheOptionsSceneSwitchesAndLeavesToTheGameSceneByItsQuitButtonOrTheBackKey) {
  CommandLine cl;
  cl.scene = "OptionsScene";
  // In this scene the point of the menu's options button lies over the quit button.
  for (const std::string& script : {Back(10), Tap(10, kOptions)}) {
    testsupport::GameRun game(cl);
    game.Script(Tap(5, kSounds) + script);
    game.StepTo(6);
    ASSERT_EQ(game.engine().sceneName(), "OptionsScene");
    EXPECT_FALSE(Variables::instance->playSounds) << "the switch sits where it does over the menu";
    EXPECT_TRUE(game.StepUntil([&] { return game.engine().sceneName() == "GameScene"; }, 20)) << script;
    EXPECT_EQ(game.frame(), 10) << script;
  }
}

}  // namespace
