#include "WorldFixture.h"

#include "character/PersoScript.h"
#include "world/RainbowsScript.h"

#include <cmath>

namespace {

using worldtest::WorldTest;

class RainbowsTest : public WorldTest {
 protected:
  RainbowsScript& rainbows() { return *RainbowsScript::instance; }
  float X(int r) { return rainbows().vecPosition[static_cast<std::size_t>(r)].x; }
  void SetX(int r, float x) {
    rainbows().vecPosition[static_cast<std::size_t>(r)].x = x;
    rainbows().rainbows[static_cast<std::size_t>(r)]->transform.SetPosition(Vec3{x, 0.0f, 0.0f});
  }
  /// Both ready presses: the first rainbow is armed and the run starts.
  void StartRun() {
    controller().SetGameStarted();
    controller().SetGameStarted();
  }
};

TEST_F(RainbowsTest, ARainbowStartsAsFarRightOfTheCharacterAsItsBasePlatformTimesItsSpeed) {
  StartGame({"timeSpeed=0"});
  EXPECT_FLOAT_EQ(rainbows().maxX, 68.0f);
  EXPECT_FLOAT_EQ(rainbows().minX, -68.0f);
  for (int r = 0; r < 4; ++r) {
    EXPECT_FALSE(rainbows().rainbows[static_cast<std::size_t>(r)]->activeSelf()) << r;
    EXPECT_EQ(X(r), -68.0f) << r;
  }
  const Vec2 base = gestion().GetPositionSolJusteDevantPerso(0);
  StartRun();
  EXPECT_TRUE(rainbows().rainbows[0]->activeSelf());
  EXPECT_FLOAT_EQ(X(0), (base.x + 39.5f) * 1.5f - 39.5f);
  EXPECT_GT(X(0), 68.0f);
  EXPECT_EQ(rainbows().quelScreen, 1);
  EXPECT_EQ(rainbows().quelRainbow, 1);
  EXPECT_TRUE(gestion().screens[1]->activeSelf());
  EXPECT_GE(sols(1).quelStage, 2);
}

TEST_F(RainbowsTest, WithNoBasePlatformTheRainbowStartsFarRightAndTheStageStillLoads) {
  StartGame({"timeSpeed=0"});
  // No platform far enough ahead on screen 0: every one of them is behind the character.
  for (Vec3& p : sols(0).vecPosition) p.x = -60.0f;
  ASSERT_EQ(gestion().GetPositionSolJusteDevantPerso(0).x, 1000.0f);
  StartRun();
  EXPECT_FLOAT_EQ(X(0), -39.5f + (1000.0f + 39.5f) * 1.5f);
  EXPECT_TRUE(gestion().screens[1]->activeSelf());
}

TEST_F(RainbowsTest, ArmingTheLastRainbowLoadsScreenZeroAndWrapsAround) {
  StartGame({"timeSpeed=0"});
  rainbows().quelRainbow = 3;
  rainbows().Recale();
  EXPECT_EQ(rainbows().quelScreen, 0);
  EXPECT_EQ(rainbows().quelRainbow, 0);
  EXPECT_TRUE(rainbows().rainbows[3]->activeSelf());
}

TEST_F(RainbowsTest, TheStepPastTheLeftEdgeOvershootsTheNextClampsAndTheOldScreenGoesAfterATenth) {
  StartGame();
  StartRun();
  Frames(1);
  // Half a step of the rainbow above the left edge: this step takes it below.
  const float pas = 48.0f * 1.5f / 60.0f;
  SetX(0, -68.0f + pas * 0.5f);
  Frames(1);
  EXPECT_LT(X(0), -68.0f);
  EXPECT_TRUE(gestion().screens[0]->activeSelf());
  Frames(1);
  EXPECT_EQ(X(0), -68.0f);
  EXPECT_FLOAT_EQ(CamScript(0).rect.w, 0.0f);
  EXPECT_FLOAT_EQ(CamScript(1).rect.w, 1.0f);
  EXPECT_FLOAT_EQ(CamScript(1).rect.x, 0.0f);
  EXPECT_TRUE(rainbows().rainbows[0]->activeSelf());
  // 0.1 s is six frames of 1/60 s. The engine counts a wait begun in a frame step from the
  // previous frame's time, so the hiding may come one frame early, never later.
  Frames(4);
  EXPECT_TRUE(gestion().screens[0]->activeSelf());
  EXPECT_TRUE(rainbows().rainbows[0]->activeSelf());
  Frames(2);
  EXPECT_FALSE(gestion().screens[0]->activeSelf());
  EXPECT_FALSE(rainbows().rainbows[0]->activeSelf());
  EXPECT_FALSE(sols(0).visible);
}

TEST_F(RainbowsTest, APointBelongsToTheScreenBetweenItsRainbowsAndOnARainbowToTheLastLoaded) {
  StartGame({"timeSpeed=0"});
  rainbows().quelScreen = 2;
  SetX(0, 10.0f);
  SetX(1, 30.0f);
  SetX(2, 50.0f);
  SetX(3, -20.0f);
  const struct {
    float x;
    int screen;
  } cases[] = {{-30.0f, 2}, {-20.0f, 2}, {-19.9f, 0}, {9.9f, 0},  {10.0f, 2}, {10.1f, 1},
               {29.9f, 1},  {30.0f, 2},  {40.0f, 2},  {50.0f, 2}, {60.0f, 2}};
  for (const auto& c : cases) EXPECT_EQ(rainbows().GetSurQuelScreen(c.x), c.screen) << c.x;
  // The last rainbow wraps: screen 3 lies between rainbows 2 and 3.
  SetX(3, 60.0f);
  EXPECT_EQ(rainbows().GetSurQuelScreen(55.0f), 3);
  // All at rest: the screen loaded last everywhere, and the enemies agree.
  for (int r = 0; r < 4; ++r) SetX(r, -68.0f);
  EXPECT_EQ(rainbows().GetSurQuelScreen(0.0f), 2);
  EXPECT_EQ(controller().GetSurQuelScreen(0.0f), 2);
}

TEST_F(RainbowsTest, ACameraStripIsTheWorldWidthItShowsPlacedWhereThatWorldLies) {
  StartGame({"timeSpeed=0"});
  CameraScreenScript& cam = CamScript(0);
  cam.Actualise("gauche", 20.0f, 30.0f);
  EXPECT_FLOAT_EQ(cam.transform().position().x, 5.0f);
  EXPECT_FLOAT_EQ(Cam(0).viewport.x, (20.0f - 30.0f + 68.0f) / 136.0f);
  EXPECT_FLOAT_EQ(Cam(0).viewport.w, 30.0f / 136.0f);
  cam.Actualise("droite", 20.0f, 48.0f);
  EXPECT_FLOAT_EQ(cam.transform().position().x, 44.0f);
  EXPECT_FLOAT_EQ(Cam(0).viewport.x, 88.0f / 136.0f);
  const Rect avant = Cam(0).viewport;
  cam.Actualise("milieu", -5.0f, 10.0f);
  EXPECT_EQ(Cam(0).viewport.x, avant.x);
  EXPECT_EQ(Cam(0).viewport.w, avant.w);
}

TEST_F(RainbowsTest, ARainbowInTheViewCutsTheStripsOfItsTwoScreensAtItsPlace) {
  StartGame();
  StartRun();
  SetX(0, 10.0f);
  Frames(1);
  const float x = X(0);
  EXPECT_NEAR(CamScript(0).rect.x, 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(CamScript(0).rect.w, (x + 68.0f) / 136.0f);
  EXPECT_FLOAT_EQ(CamScript(1).rect.x, (x + 68.0f) / 136.0f);
  EXPECT_FLOAT_EQ(CamScript(1).rect.w, (68.0f - x) / 136.0f);
  // A second rainbow further right bounds screen 1 on its right and opens screen 2.
  rainbows().Recale();
  SetX(1, 40.0f);
  Frames(1);
  const float x1 = X(1);
  // The widths are taken between positions shifted by 1000, which costs a few float steps.
  EXPECT_NEAR(CamScript(1).rect.w, (x1 - X(0)) / 136.0f, 1e-5f);
  EXPECT_NEAR(CamScript(2).rect.x, (x1 + 68.0f) / 136.0f, 1e-5f);
  EXPECT_NEAR(CamScript(2).rect.w, (68.0f - x1) / 136.0f, 1e-5f);
}

TEST_F(RainbowsTest, CrossingARainbowHandsPlayAndTheNewStageToTheCharacterAndRaisesThePace) {
  StartGame();
  PersoScript& perso = *GestionScreensScript::instance->persoScript;
  perso.Active(-1.0f);
  Frames(10);
  StartRun();
  const int nouveau = sols(1).quelStage;
  EXPECT_EQ(perso.quelPerso[1], nouveau);
  // Bring the rainbow to just right of the character rather than wait for it.
  SetX(0, -36.0f);
  Frames(3);
  EXPECT_EQ(gestion().quelsSols, 1);
  EXPECT_EQ(perso.quelStage, nouveau);
  EXPECT_EQ(perso.quelScreen, 1);
  EXPECT_EQ(variables().difficulte, 1);
  EXPECT_FLOAT_EQ(variables().rainbowSpeed, 1.55f);
}

TEST_F(RainbowsTest, EachRainbowHandsPlayToTheScreenOnItsOwnRight) {
  StartGame();
  PersoScript& perso = *GestionScreensScript::instance->persoScript;
  perso.Active(-1.0f);
  Frames(10);
  StartRun();
  SetX(0, -36.0f);
  Frames(3);
  ASSERT_EQ(perso.quelScreen, 1);
  // The second rainbow, armed and brought over: told the wrong index, play would stay on 1.
  rainbows().Recale();
  ASSERT_TRUE(rainbows().rainbows[1]->activeSelf());
  SetX(1, -36.0f);
  Frames(3);
  EXPECT_EQ(gestion().quelsSols, 2);
  EXPECT_EQ(perso.quelScreen, 2);
  EXPECT_EQ(variables().difficulte, 2);
}

TEST_F(RainbowsTest, ThePlatformCountArmsTheNextRainbowAtTheDifficultysThreshold) {
  StartGame({"timeSpeed=0"});
  StartRun();
  ASSERT_EQ(rainbows().quelRainbow, 1);
  // Difficulty 0 and the counter at its first 1: the tenth counted platform reaches 11.
  for (int i = 0; i < 9; ++i) controller().AugmentSolsCount();
  EXPECT_EQ(rainbows().quelRainbow, 1);
  controller().AugmentSolsCount();
  EXPECT_EQ(rainbows().quelRainbow, 2);
  EXPECT_EQ(controller().solsCount, 0);
  EXPECT_TRUE(gestion().screens[2]->activeSelf());
}

struct Forme {
  const char* name;
  int w, h;
  bool quitte;
  int bandes;          // bars shown
  float largeurBande;  // side bar's width, or the top and bottom bars' height
};

class BandesNoiresTest : public WorldTest, public ::testing::WithParamInterface<Forme> {};

TEST_P(BandesNoiresTest, BarsCoverWhatLiesOutsideThePlayableArea) {
  const Forme& f = GetParam();
  StartGame({"timeSpeed=0"}, f.w, f.h);
  Frames(1);
  EXPECT_EQ(engine().quitRequested(), f.quitte);
  GameObject* bandes = engine().Find("BandesNoires");
  if (f.bandes == 0) {
    EXPECT_EQ(bandes, nullptr);
    return;
  }
  ASSERT_NE(bandes, nullptr);
  const Variables& v = variables();
  GameObject* b0 = bandes->GetChild(0);
  GameObject* b1 = bandes->GetChild(1);
  EXPECT_TRUE(b0->activeSelf());
  EXPECT_EQ(b1->activeSelf(), f.bandes == 2);
  if (f.bandes == 1) {
    EXPECT_NEAR(b0->transform.localScale.x, f.largeurBande, 1e-3f);
    EXPECT_FLOAT_EQ(b0->transform.localScale.y, v.hauteurEcran);
    // Flush with the left edge of the view, ending where the playable width begins.
    EXPECT_NEAR(b0->transform.position().x + f.largeurBande * 0.5f,
                -v.largeurEcran * 0.5f + (v.largeurEcran - v.largeurEcranMax), 1e-3f);
  } else {
    for (GameObject* b : {b0, b1}) EXPECT_NEAR(b->transform.localScale.y, f.largeurBande, 1e-3f);
    EXPECT_NEAR(b0->transform.position().y + f.largeurBande * 0.5f, v.hauteurEcran * 0.5f, 1e-3f);
    EXPECT_NEAR(b1->transform.position().y - f.largeurBande * 0.5f, -v.hauteurEcran * 0.5f, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Formes, BandesNoiresTest,
                         ::testing::Values(Forme{"huitTiers", 2048, 768, false, 1, 17.0f},
                                           Forme{"troisUn", 2304, 768, false, 1, 229.5f - 187.0f},
                                           Forme{"dixTiers", 2560, 768, true, 1, 255.0f - 187.0f},
                                           Forme{"seizeNeuviemes", 1280, 720, false, 0, 0.0f},
                                           Forme{"quatreTiers", 1024, 768, false, 0, 0.0f},
                                           Forme{"cinqQuarts", 1280, 1024, false, 2, 3.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RainbowsTest, OnAnEightThirdsScreenTheFullCameraIsRightAligned) {
  StartGame({"timeSpeed=0"}, 2048, 768);
  Frames(1);
  EXPECT_FLOAT_EQ(CamScript(0).widthMax, 187.0f / 204.0f);
  EXPECT_FLOAT_EQ(Cam(0).viewport.x, 1.0f - 187.0f / 204.0f);
  EXPECT_FLOAT_EQ(Cam(0).orthographicSize, 76.5f * 0.5f);
}

}  // namespace
