#include "PanelsFixture.h"

#include <string>

namespace {

using panelstest::PanelsTest;

TEST_F(PanelsTest, TheMenuLeavesOnceAndOpensTheIntro) {
  Start("Play");
  EcranPrincipalScript* menu = Menu();
  ASSERT_NE(menu, nullptr);
  GameObject* options = nullptr;
  engine().Build([&] { options = GameObject::Create("Options"); });
  options->SetActive(false);
  menu->options = options;
  ASSERT_GE(Until([&] { return !menu->wait->activeSelf(); }), 0);
  const PanelFrame f = Frame();
  EXPECT_FLOAT_EQ(Centre(menu->imageTitre).y, f.O.y + 8.0f);
  EXPECT_FLOAT_EQ(Centre(menu->buttonLeaderboard).x, f.R - 15.5f);
  EXPECT_FLOAT_EQ(Centre(menu->buttonAchievements).y, f.T - 31.0f);
  const float titreY = Centre(menu->imageTitre).y;

  // Two quick touches on the play area start one exit.
  Tap(kFingerA, f.O);
  EXPECT_EQ(menu->state, 1);
  Tap(kFingerA, f.O);
  EXPECT_EQ(menu->state, 1);
  // During the exit the buttons do nothing.
  Tap(kFingerA, Centre(menu->buttonOptions));
  menu->ClicButtonOptions();
  EXPECT_FALSE(options->activeSelf());
  // 0.2 s after the touch the title starts to leave, and only one step is added.
  ASSERT_GE(Until([&] { return menu->state == 2; }), 0);
  Frames(1);
  EXPECT_LE(menu->state, 2);
  // Each piece covers a fifth of what is left every frame.
  const float avant = Centre(menu->buttonOptions).x;
  Frames(1);
  EXPECT_NEAR(Centre(menu->buttonOptions).x, avant + (f.L - 15.5f - avant) * 0.2f, 1e-3f);
  EXPECT_FLOAT_EQ(Centre(menu->imageTitre).y, titreY);

  GameObject* intro = Intro()->gameObject();
  EXPECT_FALSE(intro->activeSelf());
  ASSERT_GE(Until([&] { return Menu() == nullptr; }), 0);
  EXPECT_TRUE(intro->activeSelf());
  Frames(1);
  EXPECT_EQ(engine().Find("EcranPrincipal"), nullptr);
  // With the menu gone the back key no longer quits.
  Key(Input::Key::Escape, true);
  EXPECT_FALSE(engine().quitRequested());
}

TEST_F(PanelsTest, TheMenuButtonsAnswerBeforeTheStart) {
  Start("Play");
  EcranPrincipalScript* menu = Menu();
  GameObject* options = nullptr;
  engine().Build([&] { options = GameObject::Create("Options"); });
  options->SetActive(false);
  menu->options = options;
  ASSERT_GE(Until([&] { return !menu->wait->activeSelf(); }), 0);
  Tap(kFingerA, Centre(menu->buttonOptions));
  EXPECT_TRUE(options->activeSelf());
  EXPECT_EQ(menu->state, 0);  // the button is over the play area and takes the touch
  // While the menu is up the back key quits the game.
  Key(Input::Key::Escape, true);
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(PanelsTest, TheCoverHidesTheFirstMenuOfTheApplicationRunOnly) {
  Start("Play");
  ASSERT_NE(Menu(), nullptr);
  EXPECT_TRUE(Menu()->wait->activeSelf());
  EXPECT_TRUE(Variables::instance->waitLaunched);
  // A touch on the cover starts nothing.
  Down(kFingerA, Frame().O);
  Up(kFingerA, Frame().O);
  EXPECT_EQ(Menu()->state, 0);
  // 0.1 s of physics steps once the splash screen has ended.
  const int frames = Until([&] { return !Menu()->wait->activeSelf(); });
  EXPECT_LE(frames, 7);

  Variables::instance->ChangeEcran("Quit");
  engine().LoadScene("GameScene");
  Frames(1);
  ASSERT_NE(Menu(), nullptr);
  EXPECT_FALSE(Menu()->wait->activeSelf());
}

struct BestCase {
  const char* name;
  int best;
  const char* shown;
};

class BestScoreTest : public PanelsTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestScoreTest, TheMenuShowsTheBestScoreUpToSixDigits) {
  Start("Play", 1280, 720, [](Variables& v) { v.bestScore = GetParam().best; });
  EXPECT_EQ(Menu()->textBestScore->text(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, BestScoreTest,
                         ::testing::Values(BestCase{"None", 0, "0"}, BestCase{"SixDigits", 999999, "999999"},
                                           BestCase{"SevenDigits", 1000000, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelsTest, ABestScoreRisingWhileTheMenuIsUpShowsAtTheNextPhysicsStep) {
  Start("Play", 1280, 720, [](Variables& v) { v.bestScore = 40; });
  Variables::instance->SetOnlineScore(350);
  Frames(1);
  EXPECT_EQ(Menu()->textBestScore->text(), "350");
  Variables::instance->bestScore = 1200000;
  Frames(1);
  EXPECT_EQ(Menu()->textBestScore->text(), "350");
}

TEST_F(PanelsTest, ARestartOrAContinueSkipsTheMenuAndTheBackKeyNoLongerQuits) {
  for (const char* mode : {"Restart", "Continue"}) {
    Start(mode);
    EXPECT_EQ(Menu(), nullptr) << mode;
    EXPECT_TRUE(Intro()->gameObject()->activeSelf()) << mode;
    Frames(1);
    EXPECT_EQ(engine().Find("EcranPrincipal"), nullptr) << mode;
    Key(Input::Key::Escape, true);
    EXPECT_FALSE(engine().quitRequested()) << mode;
  }
}

TEST_F(PanelsTest, OpenedOnALostRunTheBackKeyGoesToTheMenuRatherThanQuitting) {
  Start("GameOver");
  EXPECT_EQ(Menu(), nullptr);
  Key(Input::Key::Escape, true);
  EXPECT_FALSE(engine().quitRequested());
  EXPECT_EQ(Variables::instance->ecranUILancement, "Play");
  ASSERT_NE(Menu(), nullptr);
  EXPECT_TRUE(Menu()->gameObject()->activeSelf());
}

}  // namespace
