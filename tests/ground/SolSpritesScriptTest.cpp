/*
 * Checks how one platform picks its images, draw order, mirroring, animation and shadow. Most
 * tests start the game paused, take a platform of screen 0, call ChangeStage or GestionOmbre on it
 * directly and read back its renderers. The platform keeps its state between table rows, so some
 * expectations depend on the row before. The animation test runs frames instead, and the missing
 * image test writes its own atlas before opening the engine on it.
 */
#include "world/WorldFixture.h"

#include "core/GameScenesSupport.h"
#include "ground/SolSpritesScript.h"
#include "platform/AssetError.h"
#include "platform/Layers.h"
#include "platform/Sprite.h"
#include "platform/Time.h"

#include <set>

namespace {

using worldtest::WorldTest;

class SolSpritesScriptTest : public WorldTest {
 protected:
  SolSpritesScript& Sprites(int q = 0) { return *sols(0).solSpritesScripts[static_cast<std::size_t>(q)]; }
  // An inactive object reports "hidden" even if a sprite is still set, so a row can tell a part
  // that is switched off from an active one without an image, which reports "none".
  static std::string Name(const SpriteRenderer* sr) {
    if (!sr->gameObject()->activeSelf()) return "hidden";
    return sr->sprite ? sr->sprite->name : "none";
  }
};

TEST_F(SolSpritesScriptTest, KeysFollowTheDecorationAndForSomeTheHeight) {
  const struct {
    const char* name;
    int stage;
    float y;
    const char* back;
    const char* front;
  } cases[] = {
      {"solNormal", 0, -9, "sols/intro-solBack", "hidden"},
      {"solNormalFront", 1, -1, "sols/continue-solBack", "sols/continue-solFront"},
      {"animated", 4, -17, "sols/eglise0-solBack-0", "sols/eglise0-solFront-0"},
      {"solLimite high", 6, -1, "sols/cave0-solBack-Limite-Haut", "hidden"},
      {"solLimite middle", 6, -9, "sols/cave0-solBack-Limite-Milieu", "hidden"},
      {"solLimite low", 6, -17, "sols/cave0-solBack-Limite-Bas", "hidden"},
      {"off the levels keeps the last image", 6, -5, "sols/cave0-solBack-Limite-Bas", "hidden"},
      {"squid ignores the height", 9, -1, "sols/squid-solBack-Limite", "sols/squid-solFront-Limite"},
      {"squid low", 9, -17, "sols/squid-solBack-Limite", "sols/squid-solFront-Limite"},
      {"pasDeSol", 5, -17, "hidden", "hidden"},
  };
  StartGame({"timeSpeed=0"});
  SolSpritesScript& s = Sprites();
  for (const auto& c : cases) {
    // The same platform goes through all rows, so their order matters: y = -5 is none of the three
    // levels and must still show the Bas image that the -17 row before it left.
    s.ChangeStage(c.stage, {0.0f, c.y, 0.0f});
    EXPECT_EQ(Name(s.srSolBack), c.back) << c.name;
    EXPECT_EQ(Name(s.srSolFront), c.front) << c.name;
  }
}

// Each row down adds 50 to both orders, with the shadow 25 below the front of its own row. At y =
// -9 the shadow is 75, above the front of the row at -1 (50) and below its own front (100). The
// back stays at 15 at every height.
TEST_F(SolSpritesScriptTest, LowerRowsDrawInFrontOfHigherOnes) {
  const struct {
    float y;
    int ombre, front;
  } cases[] = {{-1, 25, 50}, {-9, 75, 100}, {-17, 125, 150}};
  StartGame({"timeSpeed=0"});
  SolSpritesScript& s = Sprites();
  for (const auto& c : cases) {
    s.ChangeStage(1, {0.0f, c.y, 0.0f});
    EXPECT_EQ(s.srSolBack->sortingOrder, 15) << c.y;
    EXPECT_EQ(s.srOmbrePerso->sortingOrder, c.ombre) << c.y;
    EXPECT_EQ(s.srSolFront->sortingOrder, c.front) << c.y;
  }
  // The loop ended at y = -17, so 150 is the order left by that row; 3 matches no level and must
  // not change it.
  s.ChangeStage(1, {0.0f, 3.0f, 0.0f});
  EXPECT_EQ(s.srSolFront->sortingOrder, 150) << "other heights keep their order";
  EXPECT_EQ(s.srSolBack->sortingLayer, engine().layers.SortingLayer("Screen0"));
  EXPECT_EQ(s.srSolBack->gameObject()->layer(), engine().layers.RenderLayer("Screen0"));
  EXPECT_EQ(sols(2).solSpritesScripts[0]->srSolFront->sortingLayer, engine().layers.SortingLayer("Screen2"));
}

TEST_F(SolSpritesScriptTest, OnlyStagesThatAllowItDrawPlatformsMirrored) {
  StartGame({"timeSpeed=0"});
  SolSpritesScript& s = Sprites();
  for (const int stage : {2, 3}) {
    std::set<float> angles;
    // The angle can differ from call to call, so forty calls are gathered in a set: stage 2 must
    // show both 0 and 180, stage 3 nothing but 0. Back and front are compared each time because
    // they must turn together.
    for (int k = 0; k < 40; ++k) {
      s.ChangeStage(stage, {0.0f, -9.0f, 0.0f});
      EXPECT_EQ(s.srSolBack->gameObject()->transform.localEuler,
                s.srSolFront->gameObject()->transform.localEuler);
      angles.insert(s.srSolBack->gameObject()->transform.localEuler.y);
    }
    EXPECT_EQ(angles, stage == 2 ? (std::set<float>{0, 180}) : (std::set<float>{0})) << stage;
  }
}

TEST_F(SolSpritesScriptTest, AnimatedPlatformsTurnTheirFramesWithGameTime) {
  StartGame({"ecranUILancement=GameOver", "testStage=4"});
  SolSpritesScript& s = Sprites();
  std::set<std::string> seen;
  std::string previous = Name(s.srSolBack);
  int changes = 0;
  // 0.075 s of game time per frame at time scale 0.5 is nine frames of 1/60 s.
  for (int k = 0; k < 90; ++k) {
    Frames(1);
    seen.insert(Name(s.srSolBack));
    if (Name(s.srSolBack) != previous) ++changes;
    previous = Name(s.srSolBack);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"sols/eglise0-solBack-0", "sols/eglise0-solBack-1"}));
  // 90 frames at nine frames per image make ten changes; one either way allows for where in the
  // cycle the count begins.
  EXPECT_GE(changes, 9);
  EXPECT_LE(changes, 11);
  // The last character of the name is the frame number, so this requires front and back to show
  // the same frame.
  EXPECT_EQ(Name(s.srSolFront),
            "sols/eglise0-solFront-" + Name(s.srSolBack).substr(Name(s.srSolBack).size() - 1));
  engine().time.timeScale = 0.0f;
  const std::string stopped = Name(s.srSolBack);
  Frames(30);
  EXPECT_EQ(Name(s.srSolBack), stopped);
}

// The full shadow is 7 by 2 and loses size evenly over 16 units above standing height: at y = 7
// the character is 8 up, so half is left, 3.5 by 1. At x = -33 it would span -36.5 to -29.5; cut
// at -32 it is 4.5 wide, centred on -34.25. Its y is the platform's top, -9 + 4 = -5.
TEST_F(SolSpritesScriptTest, TheShadowShrinksWithHeightAndIsCutAtThePlatformsEnds) {
  // Platform 0 of the intro at x = -52, y = -9: ends at -72 and -32; standing height y = -1.
  const struct {
    const char* name;
    Vec2 perso;
    bool shown;
    float x, w, h;
  } cases[] = {{"standing", {-50, -1}, true, -50, 7, 2},
               {"half way up", {-50, 7}, true, -50, 3.5f, 1},
               {"too high", {-50, 15}, true, -50, 0, 0},
               {"just below the top", {-50, -2.5f}, true, -50, 7, 2},
               {"under the platform", {-50, -3}, true, -50, 0, 0},
               {"overhanging the right end", {-33, -1}, true, -34.25f, 4.5f, 2},
               {"past the right end", {-25, -1}, false, 0, 0, 0}};
  StartGame({"timeSpeed=0"});
  SolSpritesScript& s = Sprites();
  GameObject* ombre = s.srOmbrePerso->gameObject();
  for (const auto& c : cases) {
    s.GestionOmbre(c.perso);
    EXPECT_EQ(ombre->activeSelf(), c.shown) << c.name;
    // A hidden shadow has no position or size worth checking, so the zeros in that row are only
    // fillers.
    if (!c.shown) continue;
    EXPECT_NEAR(ombre->transform.position().x, c.x, 1e-4f) << c.name;
    EXPECT_FLOAT_EQ(ombre->transform.position().y, -5.0f) << c.name;
    EXPECT_NEAR(ombre->transform.localScale.x, c.w, 1e-4f) << c.name;
    EXPECT_NEAR(ombre->transform.localScale.y, c.h, 1e-4f) << c.name;
  }
  // The platform ahead (x = -12, left end -32) takes the part past its left end.
  SolSpritesScript& devant = Sprites(1);
  // At x = -34 the shadow spans -37.5 to -30.5, so 1.5 of it lies past -32, centred on -31.25.
  // Each platform draws just its own part, and the two parts meet at the join.
  devant.GestionOmbre({-34, -1});
  GameObject* o = devant.srOmbrePerso->gameObject();
  ASSERT_TRUE(o->activeSelf());
  EXPECT_NEAR(o->transform.localScale.x, 1.5f, 1e-4f);
  EXPECT_NEAR(o->transform.position().x, -32 + 0.75f, 1e-4f);
  // Platforms at or right of x = 0 never carry it.
  Sprites(2).GestionOmbre({28, -1});
  EXPECT_FALSE(Sprites(2).srOmbrePerso->gameObject()->activeSelf());
}

TEST_F(SolSpritesScriptTest, AMissingPlatformImageStopsTheSceneNamingIt) {
  std::vector<std::string> names = gamescenes::CookedNames();
  // Only one image is removed, so the error can be tied to that name. The atlas must be written
  // before Open is given its folder.
  std::erase(names, "sols/cave0-solBack-Limite-Bas");
  const coretest::fs::path assets = root_ / "assets";
  gamescenes::WriteAtlas(assets, names);
  Open(1280, 720, assets.string());
  RegisterScenes(engine());
  testsupport::WriteAcceptedSave(root_);
  engine().LoadSceneNow("LaunchScene");
  try {
    Frames(2);
    FAIL() << "the scene started without the image";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("cave0-solBack-Limite-Bas"), std::string::npos) << e.what();
  }
}

}  // namespace
