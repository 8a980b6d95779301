#include "PanelsFixture.h"

#include "platform/Input.h"
#include "platform/Time.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using panelstest::PanelsTest;

TEST_F(PanelsTest, TheReadyPromptPopsInThenSwingsItsArrowsUntilPressed) {
  Start("Restart");
  ASSERT_GE(Until([&] { return Jeu().gameObject()->activeSelf(); }), 0);
  EcranJeuScript& jeu = Jeu();
  const PanelFrame f = Frame();
  EXPECT_EQ(jeu.state, -1);
  // The buttons sit on their spots from the start; the arrows wait hidden on them.
  EXPECT_FLOAT_EQ(Centre(jeu.imageButton[0]).x, f.L + 18.5f);
  EXPECT_FLOAT_EQ(Centre(jeu.imageButton[1]).x, f.R - 18.5f);
  EXPECT_FLOAT_EQ(Centre(jeu.imageButton[0]).y, f.B + 16.5f);
  EXPECT_FALSE(jeu.fleche[0]->activeSelf());
  // The pause button waits just outside the left edge, the score just below the bottom.
  EXPECT_FLOAT_EQ(Centre(jeu.buttonPause).x, f.L - 2.5f);
  EXPECT_FLOAT_EQ(Centre(jeu.score).y, f.B - 8.0f);
  EXPECT_FALSE(jeu.buttonPause->activeSelf());

  const int attente = Until([&] { return jeu.state == 0; });
  EXPECT_NEAR(attente, 9, 1);  // 0.15 s
  ASSERT_GE(Until([&] { return jeu.state == 1; }), 0);
  EXPECT_GE(jeu.scaleButtonY, 1.48f);
  EXPECT_EQ(jeu.imageButton[0]->GetComponent<UiImage>()->sprite->name, "ui/buttonJump");
  EXPECT_EQ(jeu.imageButton[1]->GetComponent<UiImage>()->sprite->name, "ui/buttonFire");
  ASSERT_GE(Until([&] { return jeu.state == 2; }), 0);
  EXPECT_FLOAT_EQ(jeu.imageButton[0]->transform.localScale.x, 1.0f);
  EXPECT_TRUE(jeu.fleche[0]->activeSelf());
  EXPECT_TRUE(jeu.fleche[1]->activeSelf());
  // Inward to 46.5 from the edges, back to 38.5, and again.
  float plusLoin = 0.0f;
  ASSERT_GE(Until([&] {
              plusLoin = std::max(plusLoin, Centre(jeu.fleche[0]).x - f.L);
              return jeu.state == 3;
            }),
            0);
  EXPECT_NEAR(plusLoin, 46.5f, 0.05f);
  ASSERT_GE(Until([&] { return jeu.state == 2; }), 0);
  EXPECT_NEAR(Centre(jeu.fleche[0]).x - f.L, 38.5f, 0.05f);
  EXPECT_NEAR(f.R - Centre(jeu.fleche[1]).x, 38.5f, 0.05f);
  EXPECT_FALSE(Controller().gameStarted);
}

TEST_F(PanelsTest, TouchesBeforeTheButtonsHavePoppedInDoNothingAtAll) {
  Start("Restart");
  ASSERT_GE(Until([&] { return Jeu().gameObject()->activeSelf(); }), 0);
  int presses = 0;
  // A press is handled at the start of its frame, before the panel's step: the state it meets
  // is the one read here.
  for (int i = kJump; Jeu().state <= 1; i = 1 - i) {
    Down(kFingerA, AreaPoint(i));
    ++presses;
    EXPECT_FALSE(Perso().clicked);
    EXPECT_FALSE(Weapon().clicked);
    Up(kFingerA, AreaPoint(i));
  }
  EXPECT_GT(presses, 4);
  EXPECT_EQ(Controller().clickCounter, 0);
  EXPECT_FALSE(Jeu().clicked[0] || Jeu().clicked[1]);
}

struct OrderCase {
  const char* name;
  std::vector<int> presses;  // areas, in order
};

class ReadyOrderTest : public PanelsTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ReadyOrderTest, EachReadyButtonCountsOnceAndTheRunStartsWhenBothAreIn) {
  Start("Restart");
  ToReadyPrompt();
  EcranJeuScript& jeu = Jeu();
  bool jump = false, fire = false;
  for (int i : GetParam().presses) {
    Down(kFingerA, AreaPoint(i));
    // The ready press goes on to the character or the weapon.
    EXPECT_TRUE(i == kJump ? Perso().clicked : Weapon().clicked);
    Up(kFingerA, AreaPoint(i));
    (i == kJump ? jump : fire) = true;
    EXPECT_EQ(Controller().clickCounter, static_cast<int>(jump) + static_cast<int>(fire));
    EXPECT_EQ(Controller().gameStarted, jump && fire);
    // Only a pressed button turns white and flattens away.
    EXPECT_EQ(jeu.clicked[0], jump);
    EXPECT_EQ(jeu.clicked[1], fire);
  }
  // The play bar slides in only once both buttons are gone.
  ASSERT_GE(Until([&] { return jeu.state == 4; }), 0);
  EXPECT_EQ(jeu.imageButton[0], nullptr);
  EXPECT_EQ(jeu.fleche[1], nullptr);
  EXPECT_TRUE(jeu.buttonPause->activeSelf());
  EXPECT_TRUE(jeu.score->activeSelf());
  ASSERT_GE(Until([&] { return jeu.state == 5; }), 0);
  const PanelFrame f = Frame();
  EXPECT_FLOAT_EQ(Centre(jeu.buttonPause).x, f.L + 12.5f);
  EXPECT_FLOAT_EQ(Centre(jeu.buttonPause).y, f.T - 9.0f);
  EXPECT_FLOAT_EQ(Centre(jeu.score).x, f.O.x);
  EXPECT_FLOAT_EQ(Centre(jeu.score).y, f.B + 7.0f);
}

INSTANTIATE_TEST_SUITE_P(Orders, ReadyOrderTest,
                         ::testing::Values(OrderCase{"JumpThenFire", {0, 1}},
                                           OrderCase{"FireThenJump", {1, 0}},
                                           OrderCase{"JumpTwiceThenFire", {0, 0, 1}},
                                           OrderCase{"FireJumpFire", {1, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelsTest, JumpAndFireHoldTogetherAndAThumbSlidesFromOneToTheOther) {
  Start("Restart");
  ToRun();
  // Two fingers: each area holds its own.
  Down(kFingerA, AreaPoint(kJump));
  Down(kFingerB, AreaPoint(kFire));
  EXPECT_TRUE(Perso().clicked);
  EXPECT_TRUE(Weapon().clicked);
  Up(kFingerA, AreaPoint(kJump));
  EXPECT_FALSE(Perso().clicked);
  EXPECT_TRUE(Weapon().clicked);
  Up(kFingerB, AreaPoint(kFire));
  EXPECT_FALSE(Weapon().clicked);

  // A thumb sliding over lets go of jump and takes fire, and lifting lets go of fire.
  Down(kFingerA, AreaPoint(kJump));
  Move(kFingerA, AreaPoint(kFire));
  EXPECT_FALSE(Perso().clicked);
  EXPECT_TRUE(Weapon().clicked);
  Up(kFingerA, AreaPoint(kFire));
  EXPECT_FALSE(Weapon().clicked);

  // Two fingers on one area: the press lasts until the last one lifts.
  Down(kFingerA, AreaPoint(kFire));
  Down(kFingerB, AreaPoint(kFire));
  Up(kFingerA, AreaPoint(kFire));
  EXPECT_TRUE(Weapon().clicked);
  Up(kFingerB, AreaPoint(kFire));
  EXPECT_FALSE(Weapon().clicked);
}

TEST_F(PanelsTest, APressAndReleaseInOneFrameBothArrive) {
  Start("Restart");
  ToRun();
  auto* jump = Area(kJump)->GetComponent<ButtonsScript>();
  const Vec2 p = Pixel(AreaPoint(kJump));
  engine().input.PointerDown(kFingerA, p.x, p.y);
  engine().input.PointerUp(kFingerA, p.x, p.y);
  const double before = Perso().timeHelp;
  Frames(1);
  EXPECT_GT(Perso().timeHelp, before);  // pressed in this frame
  EXPECT_FALSE(Perso().clicked);        // and released in it
  EXPECT_FALSE(jump->IsHeld());
}

TEST_F(PanelsTest, ArrowKeysPressTheAreasAndUpJumpsOnlyOnce) {
  Start("Restart");
  ASSERT_GE(Until([&] { return Jeu().gameObject()->activeSelf(); }), 0);
  // Keys obey the prompt like fingers.
  Key(Input::Key::Up, true);
  EXPECT_FALSE(Perso().clicked);
  Key(Input::Key::Up, false);
  ToReadyPrompt();
  Key(Input::Key::Left, true);
  Key(Input::Key::Left, false);
  Key(Input::Key::Right, true);
  EXPECT_TRUE(Weapon().clicked);
  Key(Input::Key::Right, false);
  EXPECT_FALSE(Weapon().clicked);
  EXPECT_EQ(Controller().clickCounter, 2);
  ASSERT_GE(Until([&] { return Jeu().state == 5; }), 0);

  // Left and Up hold the same area: one press, released when the last key goes up.
  const double before = Perso().timeHelp;
  Key(Input::Key::Left, true);
  const double pressed = Perso().timeHelp;
  EXPECT_GT(pressed, before);
  Key(Input::Key::Up, true);
  EXPECT_EQ(Perso().timeHelp, pressed);
  Key(Input::Key::Left, false);
  EXPECT_TRUE(Perso().clicked);
  Key(Input::Key::Up, false);
  EXPECT_FALSE(Perso().clicked);
}

TEST_F(PanelsTest, PauseFreezesTheGameAndResumingLetsGoOfEveryHeldPress) {
  Start("Restart");
  ToRun();
  Down(kFingerA, AreaPoint(kJump));
  Down(kFingerB, AreaPoint(kFire));
  ASSERT_TRUE(Perso().clicked && Weapon().clicked);
  Tap(3, Centre(Jeu().buttonPause));
  EXPECT_TRUE(Pause().gameObject()->activeSelf());
  EXPECT_EQ(engine().time.timeScale, 0.0f);
  EXPECT_FALSE(Area(kJump)->activeSelf());
  EXPECT_FALSE(Jeu().buttonPause->activeSelf());
  // The veil sits on the playable area, the resume button 6.25 above its middle.
  const PanelFrame f = Frame();
  EXPECT_FLOAT_EQ(Pause().fond->transform.localScale.x, f.W + 2.0f);
  EXPECT_FLOAT_EQ(Centre(Pause().buttonPlay).y, f.O.y + 6.25f);

  Tap(3, Centre(Pause().buttonPlay));
  EXPECT_FALSE(Pause().gameObject()->activeSelf());
  EXPECT_EQ(engine().time.timeScale, Variables::instance->timeSpeed);
  EXPECT_TRUE(Area(kJump)->activeSelf());
  EXPECT_TRUE(Jeu().buttonPause->activeSelf());
  // The fingers are still down, yet nothing is held any more, and their lifting is no press.
  EXPECT_FALSE(Perso().clicked);
  EXPECT_FALSE(Weapon().clicked);
  Up(kFingerA, AreaPoint(kJump));
  Up(kFingerB, AreaPoint(kFire));
  EXPECT_FALSE(Perso().clicked || Weapon().clicked);
}

TEST_F(PanelsTest, TheBackKeyPausesAndResumesOnePressAtATime) {
  Start("Restart");
  ToRun();
  Key(Input::Key::Escape, true);
  Key(Input::Key::Escape, false);
  EXPECT_TRUE(Pause().gameObject()->activeSelf());
  EXPECT_EQ(engine().time.timeScale, 0.0f);
  EXPECT_FALSE(engine().quitRequested());
  Key(Input::Key::Escape, true);
  Key(Input::Key::Escape, false);
  EXPECT_FALSE(Pause().gameObject()->activeSelf());
  EXPECT_EQ(engine().time.timeScale, 1.0f);
  // Again, now that both panels have run their frame steps once.
  Key(Input::Key::Escape, true);
  EXPECT_TRUE(Pause().gameObject()->activeSelf());
  Key(Input::Key::Escape, false);
  Key(Input::Key::Escape, true);
  EXPECT_FALSE(Pause().gameObject()->activeSelf());
}

struct RefusCase {
  const char* name;
  bool started;     // through the ready prompt first
  bool gameOver;    // the run ended
  bool timeZero;    // time scale already 0
  bool background;  // by going to the background rather than the button
  bool pauses;
};

class PauseRefusTest : public PanelsTest, public ::testing::WithParamInterface<RefusCase> {};

TEST_P(PauseRefusTest, PauseOpensOnlyDuringARunningRun) {
  const RefusCase& c = GetParam();
  Start("Restart");
  if (c.started)
    ToRun();
  else
    ToReadyPrompt();
  if (c.gameOver) Controller().SetGameOver();
  if (c.timeZero) engine().time.timeScale = 0.0f;
  const float scale = engine().time.timeScale;
  if (c.background) {
    engine().input.SetBackground(true);
    Frames(1);
  } else {
    Jeu().ClickButtonPause();
  }
  EXPECT_EQ(Pause().gameObject()->activeSelf(), c.pauses);
  EXPECT_EQ(engine().time.timeScale, c.pauses ? 0.0f : scale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PauseRefusTest,
    ::testing::Values(RefusCase{"Running", true, false, false, false, true},
                      RefusCase{"TimeScaleZero", true, false, true, false, false},
                      RefusCase{"RunOver", true, true, false, false, false},
                      RefusCase{"BackgroundRunning", true, false, false, true, true},
                      RefusCase{"BackgroundBeforeStart", false, false, false, true, false},
                      RefusCase{"BackgroundAfterGameOver", true, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelsTest, EveryScoreChangePopsTheNumberFromTwiceItsSize) {
  Start("Restart");
  ToRun();
  const UiText& text = *Jeu().textScore;
  Controller().ChangeTextScore(10);
  EXPECT_EQ(text.text(), "10");
  EXPECT_FLOAT_EQ(text.transform().localScale.x, 2.0f);
  Frames(3);
  const float shrunk = text.transform().localScale.x;
  EXPECT_LT(shrunk, 2.0f);
  EXPECT_GT(shrunk, 1.0f);
  Controller().ChangeTextScore(20);
  EXPECT_FLOAT_EQ(text.transform().localScale.x, 2.0f);
  // Frozen by a pause, it keeps a valid size.
  engine().time.timeScale = 0.0f;
  Frames(5);
  EXPECT_FLOAT_EQ(text.transform().localScale.x, 2.0f);
  // Slowed behind the game-over panel, it runs at its real-time pace all the same.
  engine().time.timeScale = 0.5f;
  ASSERT_GE(Until([&] { return text.transform().localScale.x == 1.0f; }, 60), 0);
  EXPECT_EQ(text.transform().localScale.y, 1.0f);
}

TEST_F(PanelsTest, AtGameOverTheAreasGoAtOnceAndThePauseButtonSlidesOut) {
  Start("Restart");
  ToRun();
  Down(kFingerA, AreaPoint(kFire));
  ASSERT_TRUE(Weapon().clicked);
  Controller().SetGameOver();
  EXPECT_EQ(Jeu().state, 6);
  EXPECT_FALSE(Area(kJump)->activeSelf());
  EXPECT_FALSE(Area(kFire)->activeSelf());
  EXPECT_FALSE(Weapon().clicked);
  EXPECT_TRUE(Jeu().buttonPause->activeSelf());
  ASSERT_GE(Until([&] { return Jeu().state == 7; }), 0);
  EXPECT_FLOAT_EQ(Centre(Jeu().buttonPause).x, Frame().L - 5.0f);
  EXPECT_FALSE(Jeu().buttonPause->activeSelf());
  EXPECT_TRUE(Jeu().score->activeSelf());
}

TEST_F(PanelsTest, StartingInTheGameOverModeShowsOnlyTheScoreInPlace) {
  Start("GameOver", 2340, 1080, [](Variables& v) { v.score = 70; });
  EcranJeuScript& jeu = Jeu();
  EXPECT_TRUE(jeu.gameObject()->activeSelf());
  EXPECT_TRUE(Controller().ecranGameOver->activeSelf());
  EXPECT_EQ(jeu.state, 5);
  EXPECT_TRUE(jeu.score->activeSelf());
  EXPECT_FLOAT_EQ(Centre(jeu.score).x, Frame().O.x);
  EXPECT_FLOAT_EQ(Centre(jeu.score).y, Frame().B + 7.0f);
  EXPECT_EQ(jeu.textScore->text(), "70");
  GameObject* panel = jeu.gameObject();
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(panel->GetChild(i)->activeSelf()) << panel->GetChild(i)->name;
  EXPECT_EQ(Menu(), nullptr);
  Frames(30);
  EXPECT_EQ(jeu.state, 5);
}

}  // namespace
