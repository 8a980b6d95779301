/*
 * Drives the game with the mouse, a gamepad and a resized window, and checks that each reaches the
 * same actions as touch and keys. Helpers feed one event into the engine's input and run a frame,
 * so an expectation can follow directly. Most tests start in the \"Restart\" mode, go on to the
 * run and read the held state of the character and the weapon; the menu tests walk the focus with
 * the d-pad and press A. The last test builds its own session, because it needs a real window.
 */
#include "panels/PanelsFixture.h"

#include "app/GameSession.h"
#include "panels/EcranGameOverScript.h"
#include "panels/OptionsScript.h"
#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/PointerHandler.h"
#include "platform/Renderer.h"
#include "support/Saves.h"
#include "support/TempFolder.h"

#include <SDL.h>

#include <string>

namespace {

using panelstest::PanelsTest;
using Pad = Input::PadButton;

// Press, release and unplugging must all name the same pad, or the held buttons would not be
// matched.
constexpr int kPad = 4;

class DesktopInputTest : public PanelsTest {
 protected:
  // Takes a canvas point and converts it to pixels, the unit the input calls work in. The event
  // only waits in the input until the frame below handles it.
  void Mouse(PointerEvent::Kind kind, Vec2 at) {
    const Vec2 p = Pixel(at);
    if (kind == PointerEvent::Kind::Down)
      engine().input.MouseDown(p.x, p.y);
    else if (kind == PointerEvent::Kind::Move)
      engine().input.MouseMove(p.x, p.y);
    else
      engine().input.MouseUp(p.x, p.y);
    Frames(1);
  }
  void PadDown(Pad b) {
    engine().input.PadButtonDown(kPad, b);
    Frames(1);
  }
  void PadUp(Pad b) {
    engine().input.PadButtonUp(kPad, b);
    Frames(1);
  }
  // Takes two frames, one for the press and one for the release, so code that counts frames after
  // a tap must allow for both.
  void PadTap(Pad b) {
    PadDown(b);
    PadUp(b);
  }
  // Null means that nothing has the focus; tests compare it with a target or with null directly.
  const GameObject* Focused() {
    const PointerHandler* h = engine().focused();
    return h ? h->gameObject() : nullptr;
  }
  /// Moves the focus with the d-pad until it rests on the object; whether it got there.
  bool FocusOn(const GameObject* target) {
    // A fixed walk of at most ten taps: three down, four up, one left, two right. The fourth up
    // can reach an item above the starting one, and the second right makes up for the left. The
    // focus is checked before each tap, so a target that already has it costs no press, and once
    // more after the loop for the last tap.
    for (Pad way : {Pad::DpadDown, Pad::DpadDown, Pad::DpadDown, Pad::DpadUp, Pad::DpadUp, Pad::DpadUp,
                    Pad::DpadUp, Pad::DpadLeft, Pad::DpadRight, Pad::DpadRight}) {
      if (Focused() == target) return true;
      PadTap(way);
    }
    return Focused() == target;
  }
};

TEST_F(DesktopInputTest, AHeldMouseSlidingOverPressesFireAndReleasesJumpAndAnUnheldOneOnlyHovers) {
  Start("Restart");
  ToRun();
  Mouse(PointerEvent::Kind::Down, AreaPoint(kJump));
  EXPECT_TRUE(Perso().clicked);
  Mouse(PointerEvent::Kind::Move, AreaPoint(kFire));
  EXPECT_FALSE(Perso().clicked) << "sliding off jump lets go of it";
  EXPECT_TRUE(Weapon().clicked) << "sliding onto fire presses it";
  Mouse(PointerEvent::Kind::Move, AreaPoint(kJump));
  EXPECT_TRUE(Perso().clicked);
  EXPECT_FALSE(Weapon().clicked);
  Mouse(PointerEvent::Kind::Up, AreaPoint(kJump));
  EXPECT_FALSE(Perso().clicked);
  EXPECT_FALSE(Weapon().clicked);

  // The button up, the mouse passes over both halves and presses neither.
  Mouse(PointerEvent::Kind::Move, AreaPoint(kFire));
  Mouse(PointerEvent::Kind::Move, AreaPoint(kJump));
  EXPECT_FALSE(Perso().clicked);
  EXPECT_FALSE(Weapon().clicked);
}

// One pad button and the action expected of it: jumps true means the character is held, false
// means the weapon is.
struct PadCase {
  const char* name;
  Pad button;
  bool jumps;
};

class PadActionTest : public DesktopInputTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PadActionTest, APadButtonHoldsItsActionUntilLetGo) {
  const PadCase& c = GetParam();
  Start("Restart");
  ToRun();
  PadDown(c.button);
  // The two checks are opposites, so a button that pressed both actions, or neither, would fail
  // one of them.
  EXPECT_EQ(Perso().clicked, c.jumps);
  EXPECT_EQ(Weapon().clicked, !c.jumps);
  PadUp(c.button);
  EXPECT_FALSE(Perso().clicked);
  EXPECT_FALSE(Weapon().clicked);
}

// The name field becomes the end of the test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Buttons, PadActionTest,
                         ::testing::Values(PadCase{"A", Pad::A, true},
                                           PadCase{"LeftShoulder", Pad::LeftShoulder, true},
                                           PadCase{"B", Pad::B, false}, PadCase{"X", Pad::X, false},
                                           PadCase{"RightShoulder", Pad::RightShoulder, false},
                                           PadCase{"RightTrigger", Pad::RightTrigger, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopInputTest, APadUnpluggedWhileHeldLetsGoOfItsPresses) {
  Start("Restart");
  ToRun();
  PadDown(Pad::A);
  PadDown(Pad::RightTrigger);
  ASSERT_TRUE(Perso().clicked);
  ASSERT_TRUE(Weapon().clicked);
  // No button release is sent: the removal alone has to end both presses, one on the character and
  // one on the weapon.
  engine().input.PadRemoved(kPad);
  Frames(1);
  EXPECT_FALSE(Perso().clicked);
  EXPECT_FALSE(Weapon().clicked);
}

TEST_F(DesktopInputTest, StartPausesAndResumesAndBackIsTheBackKey) {
  Start("Restart");
  ToRun();
  PadTap(Pad::Start);
  EXPECT_TRUE(Pause().gameObject()->activeSelf());
  EXPECT_EQ(engine().time.timeScale, 0.0f);
  PadTap(Pad::Start);
  EXPECT_FALSE(Pause().gameObject()->activeSelf());
  EXPECT_EQ(engine().time.timeScale, 1.0f);
  PadTap(Pad::Back);
  EXPECT_TRUE(Pause().gameObject()->activeSelf()) << "Back pauses the run as the back key does";
  // On the main menu the same key quits the application; during a run it must not.
  EXPECT_FALSE(engine().quitRequested());
}

TEST_F(DesktopInputTest, TheDpadReachesThePauseButtonAndAPressesIt) {
  Start("Restart");
  ToRun();
  // In play the d-pad has nothing to land on: A jumps.
  PadTap(Pad::DpadUp);
  EXPECT_EQ(Focused(), nullptr);
  PadTap(Pad::Start);
  ASSERT_TRUE(Pause().gameObject()->activeSelf());
  ASSERT_TRUE(FocusOn(Pause().buttonPlay));
  PadTap(Pad::A);
  EXPECT_FALSE(Pause().gameObject()->activeSelf());
  EXPECT_EQ(engine().time.timeScale, 1.0f);
  EXPECT_EQ(Focused(), nullptr) << "the hidden button loses the focus";
}

TEST_F(DesktopInputTest, TheDpadMovesOverTheMainMenuAndAStartsTheRun) {
  Start("Play");
  // The menu is ready for input once its wait object is hidden. Menu() is tested first because it
  // may still be null, and a negative result from Until counts as a failure.
  ASSERT_GE(Until([&] { return Menu() && !Menu()->wait->activeSelf(); }), 0);
  PadTap(Pad::DpadRight);
  ASSERT_NE(Focused(), nullptr);
  ASSERT_TRUE(FocusOn(Menu()->buttonOptions));
  ASSERT_TRUE(FocusOn(Menu()->buttonStart)) << "the start area is one of the menu's buttons";
  PadTap(Pad::A);
  EXPECT_GE(Until([&] { return Intro() && Intro()->gameObject()->activeSelf(); }), 0) << "the run started";
}

TEST_F(DesktopInputTest, TheDpadReachesTheGameOverButtonsAndARestarts) {
  Start("Restart");
  ToRun();
  Controller().SetGameOver();
  auto* panel = engine().Find("EcranGameOver")->GetComponent<EcranGameOverScript>();
  // In state 6 the buttons are sliding in and in state 7 they wait in place; the focus can be
  // walked to them in either.
  ASSERT_GE(Until([&] { return panel->state == 6 || panel->state == 7; }), 0);
  // Noted before the tap: the reloaded scene has a new controller with another sequence number.
  // The panel pointer belongs to the old scene too, so it is not used after the tap.
  const std::uint64_t scene = Controller().gameObject()->sequence();
  ASSERT_TRUE(FocusOn(panel->buttonRestart));
  PadTap(Pad::A);
  Frames(1);
  EXPECT_NE(Controller().gameObject()->sequence(), scene) << "the game scene reloaded";
  EXPECT_EQ(Variables::instance->ecranUILancement, "Restart");
}

TEST_F(DesktopInputTest, TheCharacterDeathShakesThePadUnlessTheDesktopSettingIsOff) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "rumble on" : "rumble off");
    Start("Restart");
    engine().input.rumbleEnabled = on;
    ToRun();
    // The counter is compared with its value just before the death, so the second pass does not
    // depend on what the first one added.
    const int before = engine().input.rumblesAsked();
    // Calling the death directly spares the test from having to steer the character into an enemy.
    Perso().LanceGameOverToucheEnnemi();
    Frames(1);
    EXPECT_EQ(engine().input.rumblesAsked(), before + (on ? 1 : 0));
  }
}

TEST_F(DesktopInputTest, TheDpadReachesTheVibrationRowAndSwitchingItOffKeepsThePadStillAtTheNextDeath) {
  Start("Play");
  ASSERT_GE(Until([&] { return Menu() && !Menu()->wait->activeSelf(); }), 0);
  Menu()->ClicButtonOptions();
  auto* options = Menu()->options->GetComponent<OptionsScript>();
  Frames(1);
  // Stops as soon as the row has the focus; the limit of eight taps keeps a broken focus walk from
  // looping forever.
  for (int i = 0; i < 8 && Focused() != options->vibration; ++i) PadTap(Pad::DpadDown);
  ASSERT_EQ(Focused(), options->vibration) << "the d-pad walks down to the last row";
  PadTap(Pad::A);
  EXPECT_EQ(options->texteVibration->text(), "Off");
  // Two separate switches govern the rumble: this one follows the options row, while rumbleEnabled
  // holds the desktop setting. The death below must stay still with rumbleEnabled on, which shows
  // that the row's switch is enough by itself.
  EXPECT_FALSE(engine().input.vibrationAllowed) << "it follows at once";
  EXPECT_TRUE(engine().input.rumbleEnabled) << "the desktop's own choice is left alone";

  // Set before the load, so that the new scene opens past the main menu and ToRun can go on from
  // there.
  Variables::instance->ecranUILancement = "Restart";
  engine().LoadScene("GameScene");
  Frames(1);
  ToRun();
  const int before = engine().input.rumblesAsked();
  Perso().LanceGameOverToucheEnnemi();
  Frames(1);
  EXPECT_EQ(engine().input.rumblesAsked(), before);
  EXPECT_TRUE(engine().input.rumbleEnabled);
}

TEST(DesktopLayout, AGameSceneLoadedAfterAResizeLaysOutForTheWindowsNewShape) {
  // Declared first and so destroyed last: the folder outlives the session that keeps its data in
  // it.
  testsupport::TempFolder temp;
  CommandLine cl;
  cl.headless = false;  // a window of the dummy video driver
  cl.seedGiven = true;
  cl.screenGiven = true;
  cl.dataDir = temp / "data";
  testsupport::WriteAcceptedSave(cl.dataDir);
  GameSession session(cl, DB_ASSETS_DIR);
  Engine& engine = session.engine();
  // With a virtual clock the steps do not depend on how fast the machine runs, even though a
  // window is open.
  engine.SetClock(std::make_unique<VirtualClock>(), true);
  ASSERT_TRUE(session.LoadFirstScene());
  // The window opens in the first frames.
  for (int i = 0; i < 5 && (engine.sceneName() != "GameScene" || !engine.renderer.window()); ++i)
    session.Step();
  ASSERT_EQ(engine.sceneName(), "GameScene");
  ASSERT_NE(engine.renderer.window(), nullptr);
  const float wideHeight = Variables::instance->hauteurEcran;
  // A 1280x720 window has a ratio of about 1.78, so 1.7 tells the wide view from the square one
  // expected later, whose ratio is 1.
  EXPECT_GT(Variables::instance->largeurEcran, wideHeight * 1.7f);

  SDL_SetWindowSize(engine.renderer.window(), 700, 700);
  // Lets SDL collect the resize before the session's next step. Without a scene load that step
  // must leave the layout size alone.
  SDL_PumpEvents();
  session.Step();
  EXPECT_EQ(engine.screenWidth(), 1280) << "until the next load the old layout is scaled";
  // Loads at once, with no step in between, so the sizes below can be read straight away.
  engine.LoadSceneNow("GameScene");
  EXPECT_EQ(engine.screenWidth(), 700);
  EXPECT_EQ(engine.screenHeight(), 700);
  const Variables& v = *Variables::instance;
  EXPECT_FLOAT_EQ(v.hauteurEcran, v.largeurEcran) << "a square window, a square view";
  // Every builder read the new metrics: the interface canvas spans the new view's height.
  EXPECT_FLOAT_EQ(engine.Find("Interface")->GetComponent<Canvas>()->viewHeight, v.hauteurEcran);
}

}  // namespace
