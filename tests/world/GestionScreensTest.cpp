/*
 * Checks how play and visibility pass between the four world screens: the layout at start-up, the
 * launch modes, the hand-over of ground, the enemies of a hidden screen and the strips shown by
 * the cameras. The tests open the game through StartGame and then call the screen manager or a
 * camera script directly instead of waiting for play to get there. A hand-over takes two calls in
 * order: ChargeNextStage lays a stage on the target screen, then ChangePlayableStage gets the
 * index of the screen before it, so 3 leads round to screen 0.
 */
#include "WorldFixture.h"

#include "platform/Layers.h"

namespace {

using worldtest::WorldTest;
using V = std::vector<float>;

using GestionScreensTest = WorldTest;

TEST_F(GestionScreensTest, APlayStartLaysTheIntroOnScreenZeroAndHidesTheOtherScreens) {
  // Time stands still, so the positions are those of the start-up itself.
  StartGame({"timeSpeed=0"});
  // The centres step by 40 from -52, and -52 + 4 * 40 = 108, so the row runs on past the right
  // edge of the view at x = 68.
  EXPECT_EQ(Xs(0), (V{-52, -12, 28, 68, 108}));
  EXPECT_EQ(Ys(0), (V{-9, -9, -9, -9, -9}));
  EXPECT_EQ(sols(0).quelStage, 0);
  EXPECT_TRUE(sols(0).actif);
  EXPECT_TRUE(gestion().screens[0]->activeSelf());
  for (GameObject* g : sols(0).sol) {
    EXPECT_TRUE(g->activeInHierarchy());
    EXPECT_EQ(g->tag, "Sol");
    EXPECT_EQ(g->GetChild(1)->GetChild(0)->GetComponent<SpriteRenderer>()->sprite->name,
              "sols/intro-solBack");
  }
  for (int n = 1; n < 4; ++n) {
    EXPECT_FALSE(gestion().screens[static_cast<std::size_t>(n)]->activeSelf()) << n;
    EXPECT_FALSE(sols(n).visible) << n;
    EXPECT_FALSE(sols(n).actif) << n;
    // activeSelf reads the platform's own switch, so hiding just the parent screen would not
    // satisfy this.
    for (GameObject* g : sols(n).sol) EXPECT_FALSE(g->activeSelf()) << n;
  }
  EXPECT_TRUE(EnnemisActifs().empty());
  EXPECT_EQ(gestion().quelsSols, 0);
  EXPECT_EQ(gestion().quelStage, 0);
}

TEST_F(GestionScreensTest, TheLaunchModeChoosesTheOpeningStageOfScreenZero) {
  const struct {
    const char* name;
    const char* mode;
    int stage;
    bool ennemis;
  } cases[] = {{"play", "Play", 0, false},
               {"restart", "Restart", 0, false},
               {"continue", "Continue", 1, false},
               {"game over", "GameOver", 6, true}};
  for (const auto& c : cases) {
    // testStage=6 is set for every mode, yet only the game over row expects 6: the other rows also
    // show that the setting leaves their opening stage alone.
    StartGame({std::string("ecranUILancement=") + c.mode, "testStage=6", "timeSpeed=0"});
    EXPECT_EQ(sols(0).quelStage, c.stage) << c.name;
    EXPECT_EQ(gestion().GetQuelStageDeScreen(0), c.stage) << c.name;
    EXPECT_EQ(gestion().quelStage, 0) << c.name << ": kept until the first change of the playable screen";
    // A game over shows the drawn stage peopled: every platform laid gets its enemy.
    EXPECT_EQ(EnnemisActifs().size(), c.ennemis ? 5u : 0u) << c.name;
  }
}

TEST_F(GestionScreensTest, HandingPlayToScreenZeroStopsTheGroundOfTheOthers) {
  StartGame({"timeSpeed=0"});
  gestion().ChargeNextStage(2, 3, 0);
  gestion().ChangePlayableStage(2);
  EXPECT_TRUE(sols(3).actif);
  EXPECT_FALSE(sols(0).actif);
  // Screen 0 got no new stage in between, so the stage number in play returns to its opening 0.
  gestion().ChangePlayableStage(3);
  EXPECT_EQ(gestion().quelsSols, 0);
  EXPECT_EQ(gestion().quelsAnciensSols, 3);
  EXPECT_EQ(gestion().quelStage, 0);
  EXPECT_TRUE(sols(0).actif);
  for (int n = 1; n < 4; ++n) EXPECT_FALSE(sols(n).actif) << n;
  // Screen 3's platforms other than the one under the character are no longer ground.
  const float c = -39.5f;
  for (std::size_t i = 0; i < sols(3).sol.size(); ++i) {
    const float x = sols(3).vecPosition[i].x;
    // Centres from -44.5 to -34.5 count as under the character and are skipped, as their tag may
    // differ.
    if (x < c - 5 || x > c + 5) {
      EXPECT_EQ(sols(3).sol[i]->tag, "PasSol") << x;
    }
  }
}

TEST_F(GestionScreensTest, EnteringASurfStageReleasesARaisedPlatformUnderTheCharacter) {
  for (const float pied : {-1.0f, -17.0f}) {
    StartGame({"timeSpeed=0"});
    controller().gameStarted = true;
    gestion().ChargeNextStage(2, 1, 0);
    gestion().ChangePlayableStage(0);
    // Put a platform of each screen under the character's column, as the anchor lays them in play.
    SolsScript& ancien = sols(1);
    ancien.vecPosition[0] = {-39.5f, pied, 0.0f};
    gestion().ChargeNextStage(5, 2, 1);
    sols(2).vecPosition[0].x = -39.5f;
    gestion().ChangePlayableStage(1);
    // The two heights lie on either side of -16: at -1 the platform is raised and gets released,
    // at -17 it keeps its tag.
    const bool releve = pied > -16.0f;
    EXPECT_EQ(gestion().activeSolSurf, releve) << pied;
    EXPECT_EQ(ancien.sol[0]->tag, releve ? "PasSol" : "Sol") << pied;
    // The surf ground at the same place becomes ground at once only after a release.
    EXPECT_EQ(sols(2).sol[0]->tag, releve ? "Sol" : "PasSol") << pied;
    EXPECT_TRUE(sols(2).actif);
    EXPECT_FALSE(ancien.actif);
  }
}

TEST_F(GestionScreensTest, AHiddenScreenLeavesItsEnemiesOff) {
  // A game over start is used because it opens with all five enemies out, which gives the hiding
  // something to turn off.
  StartGame({"ecranUILancement=GameOver", "testStage=2", "timeSpeed=0"});
  ASSERT_EQ(EnnemisActifs(), (std::vector<int>{0, 1, 2, 3, 4}));
  gestion().DesactiveScreen(0);
  EXPECT_TRUE(EnnemisActifs().empty());
  EXPECT_FALSE(gestion().screens[0]->activeSelf());
}

TEST_F(GestionScreensTest, ScreenZerosCameraShowsThePlayableWidthAndTheOthersNothing) {
  const struct {
    const char* name;
    int w, h;
    // At 8:3 the view is 2 * 38.25 = 76.5 high and 76.5 * 8 / 3 = 204 wide, of which 187 are
    // playable. At 4:3 the height grows to 102 so that 136 units still fit across.
    float half, widthMax;
  } cases[] = {{"16:9", 1280, 720, 38.25f, 1.0f},
               {"8:3", 2048, 768, 38.25f, 187.0f / 204.0f},
               {"4:3", 1024, 768, 51.0f, 1.0f}};
  for (const auto& c : cases) {
    StartGame({}, c.w, c.h);
    Frames(1);
    const Camera& cam = Cam(0);
    EXPECT_FLOAT_EQ(cam.orthographicSize, c.half) << c.name;
    EXPECT_FLOAT_EQ(CamScript(0).widthMax, c.widthMax) << c.name;
    // Right-aligned after the first self-refresh: the right edge of the view is x = 68.
    EXPECT_NEAR(cam.viewport.x, 1.0f - c.widthMax, 1e-6f) << c.name;
    EXPECT_FLOAT_EQ(cam.viewport.w, c.widthMax) << c.name;
    EXPECT_NEAR(cam.transform().position().x, 68.0f - variables().largeurEcranMax * 0.5f, 1e-4f) << c.name;
    EXPECT_EQ(cam.cullingMask, engine().layers.Mask({"Screen0", "ScreenAll"})) << c.name;
    for (int n = 1; n < 4; ++n) {
      // Being active does not make a screen visible: its camera still has a strip of width 0.
      gestion().ActiveScreen(n);
      Frames(1);
      EXPECT_EQ(Cam(n).viewport.w, 0.0f) << c.name << n;
    }
  }
}

TEST_F(GestionScreensTest, AStripCutByARainbowIsNoLongerRefreshedByTheCamera) {
  StartGame();
  CameraScreenScript& cam = CamScript(0);
  // The strip ends at 20 and is 30 wide, so it spans -10 to 20 with its centre at 5.
  cam.Actualise("gauche", 20.0f, 30.0f);
  EXPECT_FLOAT_EQ(cam.transform().position().x, 5.0f);
  EXPECT_FLOAT_EQ(Cam(0).viewport.x, (20.0f - 30.0f + 68.0f) / 136.0f);
  EXPECT_FLOAT_EQ(Cam(0).viewport.w, 30.0f / 136.0f);
  Frames(3);
  EXPECT_FLOAT_EQ(Cam(0).viewport.w, 30.0f / 136.0f);
  // Here 20 is the left end: the strip spans 20 to 68 and its centre is 20 + 24 = 44.
  cam.Actualise("droite", 20.0f, 48.0f);
  EXPECT_FLOAT_EQ(cam.transform().position().x, 44.0f);
  EXPECT_FLOAT_EQ(Cam(0).viewport.x, 88.0f / 136.0f);
  cam.Actualise("dessus", 0.0f, 136.0f);
  EXPECT_FLOAT_EQ(Cam(0).viewport.x, 88.0f / 136.0f) << "an unknown side changes nothing";
}

}  // namespace
