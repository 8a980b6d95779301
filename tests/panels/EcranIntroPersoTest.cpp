#include "PanelsFixture.h"

#include "platform/Time.h"

#include <string>

namespace {

using panelstest::PanelsTest;

struct BeamCase {
  const char* name;
  const char* mode;
  int waitFrames;  // the wait at 60 frames a second
};

class IntroBeamTest : public PanelsTest, public ::testing::WithParamInterface<BeamCase> {};

TEST_P(IntroBeamTest, TheBeamDropsTheCharacterThenNarrowsIntoTheInGamePanel) {
  const BeamCase& c = GetParam();
  Start(c.mode);
  if (std::string(c.mode) == "Play") {
    EcranPrincipalScript* menu = Menu();
    ASSERT_GE(Until([&] { return !menu->wait->activeSelf(); }), 0);
    Tap(kFingerA, Frame().O);
  }
  EcranIntroPersoScript* intro = Intro();
  ASSERT_NE(intro, nullptr);
  ASSERT_GE(Until([&] { return intro->gameObject()->activeSelf(); }), 0);
  GameObject* rayon = intro->rayon;
  ASSERT_NE(rayon, nullptr);
  EXPECT_FALSE(rayon->activeSelf());
  // It hangs from just above the top edge, over the character's column.
  const PanelFrame f = Frame();
  EXPECT_FLOAT_EQ(rayon->transform.localScale.x, 7.0f);
  EXPECT_FLOAT_EQ(rayon->transform.localScale.y, 6.0f + f.H * 0.5f);
  EXPECT_FLOAT_EQ(Centre(rayon).x, f.R - 107.5f);
  EXPECT_FLOAT_EQ(Centre(rayon).y + rayon->transform.localScale.y * 0.5f, f.T + 1.5f);

  const int wait = Until([&] { return intro->state == 1; });
  EXPECT_NEAR(wait, c.waitFrames, 1);
  EXPECT_TRUE(rayon->activeSelf());
  EXPECT_FLOAT_EQ(Perso().GetPosition().y, -1.0f);
  EXPECT_GT(Weapon().GetPosCamsY(), 0.0f);  // the screens are shaken down

  // At time scale 0 the beam holds.
  Frames(1);
  engine().time.timeScale = 0.0f;
  const float largeur = rayon->transform.localScale.x;
  Frames(10);
  EXPECT_FLOAT_EQ(rayon->transform.localScale.x, largeur);
  engine().time.timeScale = 1.0f;
  Frames(1);
  EXPECT_FLOAT_EQ(rayon->transform.localScale.x, largeur * 0.5f);

  GameObject* jeu = Jeu().gameObject();
  EXPECT_FALSE(jeu->activeSelf());
  // The panel opens in the step that takes the beam to 0.01 or less; the beam goes with the intro.
  float derniere = largeur;
  ASSERT_GE(Until(
                [&] {
                  if (jeu->activeSelf()) return true;
                  derniere = rayon->transform.localScale.x;
                  return false;
                },
                20),
            0);
  EXPECT_GT(derniere, 0.01f);
  EXPECT_LE(derniere * 0.5f, 0.01f);
  EXPECT_EQ(Intro(), nullptr);
  EXPECT_EQ(engine().Find("EcranIntroPerso"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, IntroBeamTest,
                         ::testing::Values(BeamCase{"Play", "Play", 3}, BeamCase{"Restart", "Restart", 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelsTest, AfterAContinueTheIntroWaitsForTheCarrierThenOpensThePanel) {
  Start("Continue");
  EcranIntroPersoScript* intro = Intro();
  ASSERT_NE(intro, nullptr);
  Frames(10);
  EXPECT_EQ(intro->state, 0);
  EXPECT_EQ(intro->rayon, nullptr);
  EXPECT_FALSE(Jeu().gameObject()->activeSelf());

  Controller().SetContinueReady();
  EXPECT_FLOAT_EQ(Perso().GetPosition().y, 3.0f);
  EXPECT_FLOAT_EQ(Weapon().GetPosCamsY(), -2.0f);
  const int wait = Until([&] { return Jeu().gameObject()->activeSelf(); });
  EXPECT_NEAR(wait, 21, 1);  // 0.35 s
  EXPECT_EQ(Intro(), nullptr);
  // The carrier's own call, once the panel has gone, finds nothing to go on with.
  Controller().SetContinueReady();
  Frames(1);
  EXPECT_EQ(engine().Find("EcranIntroPerso"), nullptr);
}

}  // namespace
