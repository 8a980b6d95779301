/*
 * Checks the decorations that special stages lend to a world screen: which controller a stage
 * gets, where its objects start, how they scroll and when they are hidden. ChargeStage on a
 * screen's SpeciauxScript picks the controller and lays out its share of the pooled objects;
 * Frames then lets the controller move them. Scrolling strips are four images 68 apart, and one
 * that passes the change line at -154 is sent 272 (4 x 68) to the right. Tests start the game on
 * the stage through settings or load it directly on screen 0, often with time stopped to see the
 * layout unmoved.
 */
#include "world/WorldFixture.h"

#include "app/AllocCounter.h"
#include "character/PersoScript.h"
#include "core/ObjectPooler.h"
#include "ground/DecorsScript.h"
#include "panels/EcranIntroPersoScript.h"
#include "platform/Layers.h"
#include "platform/Sprite.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using worldtest::WorldTest;
using Controleur = SpeciauxScript::Controleur;

// Stage indexes as ChargeStage expects them; they follow the order of the stage list and must
// change with it.
constexpr int kSurf = 5;
constexpr int kCave = 6;
constexpr int kWoods = 8;
constexpr int kSquid = 9;

class SpeciauxTest : public WorldTest {
 protected:
  SpeciauxScript& speciaux(int screen) { return *gestion().speciauxScript[static_cast<std::size_t>(screen)]; }
  GameObject* Decor(int screen, int i) { return speciaux(screen).decorObjects[static_cast<std::size_t>(i)]; }
  float X(int screen, int i) { return Decor(screen, i)->transform.position().x; }
  float Y(int screen, int i) { return Decor(screen, i)->transform.position().y; }
  // Dereferences the sprite, so the object must already have been given an image by a loaded
  // stage.
  const std::string& Image(int screen, int i) {
    return speciaux(screen).decorSprites[static_cast<std::size_t>(i)]->sprite->name;
  }
  int Ordre(int screen, int i) {
    return speciaux(screen).decorSprites[static_cast<std::size_t>(i)]->sortingOrder;
  }
  PersoScript& perso() { return *GestionScreensScript::instance->persoScript; }
  // Indexes come out in ascending order, so results can be compared with a literal list.
  std::vector<int> Shown(int screen) {
    std::vector<int> out;
    for (int i = 0; i < SpeciauxScript::combienDecors; ++i)
      if (Decor(screen, i)->activeSelf()) out.push_back(i);
    return out;
  }
  /// Every pooled decoration of the scene, whoever holds it.
  static std::vector<GameObject*> AllSpecials() {
    std::vector<GameObject*> out;
    for (GameObject* g : ObjectPooler::instance->pooledObjects)
      if (g->name == "Special(Clone)") out.push_back(g);
    return out;
  }
};

TEST_F(SpeciauxTest, TheChoosingRuleGivesEachSpecialStageItsController) {
  StartGame();
  const Stages& stages = *Stages::instance;
  for (int s = 0; s < stages.GetCombien(); ++s) {
    const std::string& nom = stages.GetNom(s);
    // A stage whose name matches none of the five below must get no controller.
    Controleur want = Controleur::Aucun;
    if (nom == "continue") want = Controleur::Continue;
    if (nom == "surf0") want = Controleur::Surf;
    if (nom == "cave0") want = Controleur::Cave;
    if (nom == "woods") want = Controleur::Woods;
    if (nom == "squid") want = Controleur::Squid;
    EXPECT_EQ(SpeciauxScript::Choisit(s), want) << nom;
  }
}

TEST_F(SpeciauxTest, EachWorldScreenHoldsTwelveOwnDecorationsAndAPlainStageShowsNone) {
  StartGame();  // "Play": the opening stage, which has no decorations
  std::vector<GameObject*> seen;
  for (int n = 0; n < GestionScreensScript::combienScreens; ++n) {
    EXPECT_FALSE(speciaux(n).active) << n;
    for (GameObject* g : speciaux(n).decorObjects) {
      ASSERT_NE(g, nullptr);
      // Compares with the objects of earlier screens and with earlier ones of the same screen, so
      // no decoration may be held twice.
      EXPECT_EQ(std::count(seen.begin(), seen.end(), g), 0) << "lent to two screens";
      seen.push_back(g);
    }
  }
  // Four screens of twelve make 48. The pool is searched by name, so a spare object held by no
  // screen would show up here too.
  ASSERT_EQ(AllSpecials().size(), 48u) << "the pool made more than the screens took";
  Frames(30);
  for (GameObject* g : AllSpecials()) EXPECT_FALSE(g->activeSelf()) << g->Path();
}

TEST_F(SpeciauxTest, TheContinueStageLaysItsStripAndAmbulanceOnItsScreen) {
  StartGame({"ecranUILancement=Continue"});
  SpeciauxScript& sp = speciaux(0);
  ASSERT_TRUE(sp.active);
  EXPECT_FLOAT_EQ(sp.posXreference, 34.0f);
  EXPECT_EQ(Shown(0), (std::vector<int>{0, 1, 2, 3, 4}));
  const char* keys[] = {"speciaux/front0", "speciaux/front1", "speciaux/front0", "speciaux/front1",
                        "speciaux/ambulance"};
  for (int i = 0; i < 5; ++i) {
    const SpriteRenderer& sr = *sp.decorSprites[static_cast<std::size_t>(i)];
    ASSERT_NE(sr.sprite, nullptr);
    EXPECT_EQ(sr.sprite->name, keys[i]) << i;
    // The ambulance has the lower order, so the strip passes in front of it.
    EXPECT_EQ(sr.sortingOrder, i < 4 ? 105 : 95) << i;
    EXPECT_EQ(Decor(0, i)->layer(), engine().layers.RenderLayer("Screen0")) << i;
  }
  // The strip keeps 68 apart at y 0; the ambulance drives on its own line above it.
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(X(0, i - 1) - X(0, i), 68.0f, 1e-3f) << i;
  EXPECT_NEAR(Decor(0, 4)->transform.position().y, 2.5f, 1e-4f);

  // Moving the references: the ambulance at four times the strip's pace (5 against 1.25).
  const float strip0 = X(0, 1);
  const float amb0 = X(0, 4);
  Frames(10);
  const float stripMove = strip0 - X(0, 1);
  const float ambMove = amb0 - X(0, 4);
  EXPECT_NEAR(stripMove, 1.25f * 48.0f * 10.0f / 60.0f, 0.05f);
  EXPECT_NEAR(ambMove / stripMove, 4.0f, 0.01f);
}

TEST_F(SpeciauxTest, TheAmbulanceTellsTheIntroOnceAtMinus46ThenParksOffTheLeftEdge) {
  StartGame({"ecranUILancement=Continue"});
  ASSERT_TRUE(controller().routes.suiteContinue);
  ContinueScript& cs = speciaux(0).continueScript;
  float before = X(0, 4);
  int frames = 0;
  // Before holds the ambulance's place one frame before the drop, so the two checks below show
  // that the drop came in the very frame that crossed -46.
  while (!cs.largue && frames < 600) {
    before = X(0, 4);
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(cs.largue) << "the ambulance never dropped the character";
  EXPECT_GT(before, -46.0f);
  EXPECT_LE(X(0, 4), -46.0f);
  ASSERT_TRUE(controller().routes.suiteContinue) << "the intro goes on 0.35 s later, not at once";

  // One second covers the 0.35 s delay, and at 4 units a frame it also carries the ambulance well
  // past its parking limit.
  Frames(60);
  EXPECT_FALSE(controller().routes.suiteContinue) << "the intro has not gone on to the run";
  // Past the left edge of the playable area by 12.5 it stops following its reference.
  const Variables& v = variables();
  const float parked = X(0, 4);
  EXPECT_LT(parked, v.centreEcran - v.largeurEcranMax * 0.5f - 12.5f);
  Frames(60);
  EXPECT_FLOAT_EQ(X(0, 4), parked);
  EXPECT_TRUE(cs.largue);
}

TEST_F(SpeciauxTest, TheContinueStageDrivesWithoutAllocating) {
  StartGame({"ecranUILancement=Continue"});
  // The advert bridge makes its advert early in the first game scene; the drive watched is the
  // next load's.
  Frames(120);
  engine().LoadScene("GameScene");
  Frames(2);
  // Up to the drop, which hands over to the intro panel, and from then on while the strip runs.
  ContinueScript& cs = speciaux(0).continueScript;
  ASSERT_FALSE(cs.largue);
  std::size_t before = HeapAllocations();
  // Stops at -40, short of the drop at -46. The ambulance moves 4 units a frame, so the frame that
  // hands over to the intro is not counted.
  for (int i = 0; i < 600 && X(0, 4) > -40.0f; ++i) Frames(1);
  EXPECT_EQ(HeapAllocations() - before, 0u);
  for (int i = 0; i < 600 && !cs.largue; ++i) Frames(1);
  ASSERT_TRUE(cs.largue);
  // Lets the delayed hand-over finish before the count starts again, since just the steady drive
  // has to be free of allocations.
  Frames(60);
  before = HeapAllocations();
  Frames(120);
  EXPECT_EQ(HeapAllocations() - before, 0u);
}

TEST_F(SpeciauxTest, StripObjectsWrapBy272AtTheChangeLine) {
  StartGame({"ecranUILancement=Continue"});
  ContinueScript& cs = speciaux(0).continueScript;
  // Object 3 starts at -170, already past -154: its first step sends it round to the right.
  EXPECT_NEAR(cs.ouX[3], -204.0f + 272.0f, 1e-4f);
  Frames(1);
  // From -170 it comes back at 102, while object 0 is still near 34.
  EXPECT_GT(X(0, 3), X(0, 0)) << "the wrapped object comes back right of the others";
  for (int i = 0; i < 600; ++i) {
    Frames(1);
    // The limit is one image width beyond the change line. 600 frames at one unit each take the
    // strip round more than twice, so each object is seen wrapping.
    for (int k = 0; k < 4; ++k) ASSERT_GT(X(0, k), -154.0f - 68.0f) << "object " << k << " was not wrapped";
  }
}

TEST_F(SpeciauxTest, TheCaveLaysItsLavaStripInFrontAndWrapsItsLastImageAtOnce) {
  StartGame({"timeSpeed=0"});
  // Replaces the opening stage's choice on this screen directly, without going through a change of
  // stage in the game.
  speciaux(0).ChargeStage(kCave);
  ASSERT_TRUE(speciaux(0).active);
  EXPECT_EQ(Shown(0), (std::vector<int>{0, 1, 2, 3}));
  const float xs[] = {36.0f, -32.0f, -100.0f, -168.0f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(X(0, i), xs[i]) << i;
    EXPECT_FLOAT_EQ(Y(0, i), 0.0f) << i;
    EXPECT_EQ(Image(0, i), "speciaux/laveFront") << i;
    EXPECT_EQ(Ordre(0, i), 170) << i;
    EXPECT_EQ(Decor(0, i)->layer(), engine().layers.RenderLayer("Screen0")) << i;
  }
  // Stopped time: the first step only sends the image past the change line round.
  Frames(1);
  // ouX is an offset from the strip's reference at 36: the last image starts at -204 + 36 = -168
  // and wraps to -204 + 272 = 68.
  EXPECT_FLOAT_EQ(speciaux(0).caveScript.ouX[3], 68.0f);
  // The transform is still at the old place because the wrap takes effect on the next step, which
  // puts it at 68 + 36 = 104.
  EXPECT_FLOAT_EQ(X(0, 3), -168.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(X(0, 3), 104.0f);
}

// One scrolling strip to check. A stage can have two of them, as the woods do with objects 0 to 3
// behind and 4 to 7 in front, so a row describes a strip and not a stage.
struct Bande {
  const char* name;
  int stage;
  // Index of the strip's first object; the other three follow it.
  int premier;
  float vitesse;  // times the platforms' speed
  const char* pair;
  const char* impair;
  int ordre;
};

class BandeTest : public SpeciauxTest, public ::testing::WithParamInterface<Bande> {};

TEST_P(BandeTest, EachStripShowsItsImagesAndScrollsAtItsOwnPace) {
  const Bande c = GetParam();
  StartGame();
  speciaux(0).ChargeStage(c.stage);
  for (int i = c.premier; i < c.premier + 4; ++i) {
    // Even and odd are counted from the strip's first object, not from 0.
    EXPECT_EQ(Image(0, i), (i - c.premier) % 2 == 0 ? c.pair : c.impair) << i;
    EXPECT_EQ(Ordre(0, i), c.ordre) << i;
  }
  // The second object starts far enough from the change line not to wrap in ten frames. The fast
  // strips move 10 units in that time and the woods' back strip 6.4.
  const float avant = X(0, c.premier + 1);
  Frames(10);
  EXPECT_NEAR(avant - X(0, c.premier + 1), c.vitesse * 48.0f * 10.0f / 60.0f, 0.02f);
  // Wrapped round, the four keep 68 apart and stay in front of the change line.
  for (int n = 0; n < 600; ++n) {
    Frames(1);
    for (int i = c.premier; i < c.premier + 4; ++i) ASSERT_GT(X(0, i), -154.0f - 68.0f) << i;
  }
}

// The last argument names each test after its row; the test framework needs these names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Stages, BandeTest,
    ::testing::Values(
        Bande{"cave", kCave, 0, 1.25f, "speciaux/laveFront", "speciaux/laveFront", 170},
        Bande{"squid", kSquid, 0, 1.25f, "speciaux/squid-front-0", "speciaux/squid-front-1", 170},
        Bande{"woodsBack", kWoods, 0, 0.8f, "speciaux/woods-back-0", "speciaux/woods-back-1", 10},
        Bande{"woodsFront", kWoods, 4, 1.25f, "speciaux/woods-front-0", "speciaux/woods-front-1", 170}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeciauxTest, TheSurfStageLaysWavesSeaBoardAndTrailInTheirOrders) {
  StartGame({"timeSpeed=0"});
  speciaux(0).ChargeStage(kSurf);
  ASSERT_TRUE(speciaux(0).active);
  EXPECT_EQ(Shown(0).size(), 12u);
  const struct {
    int objet;
    float x;
    const char* image;
    int ordre;
  } cases[] = {
      {0, 36.0f, "vagueFond-0", 10},   {1, -32.0f, "vagueFond-0", 10},    {2, -100.0f, "vagueFond-0", 10},
      {3, -168.0f, "vagueFond-0", 10}, {4, -32.0f, "vagueFront-a-0", 14}, {5, -100.0f, "vagueFront-b-0", 14},
      {6, 36.0f, "mer", 170},          {7, -32.0f, "mer", 170},           {8, -100.0f, "mer", 170},
      {9, -168.0f, "mer", 170}};
  // Objects 0 to 3 are the back waves, 4 and 5 the front waves, 6 to 9 the sea, 10 the board and
  // 11 its trail. Their orders stack them as back waves, trail, board, front waves, then the sea
  // in front.
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(X(0, c.objet), c.x) << c.objet;
    EXPECT_EQ(Image(0, c.objet), std::string("speciaux/") + c.image) << c.objet;
    EXPECT_EQ(Ordre(0, c.objet), c.ordre) << c.objet;
  }
  EXPECT_EQ(Image(0, 10), "speciaux/planche");
  EXPECT_EQ(Ordre(0, 10), 12);
  EXPECT_EQ(Image(0, 11), "speciaux/tracePlanche-0");
  EXPECT_EQ(Ordre(0, 11), 11);
  // Stopped time freezes the animations and the tilts too.
  Frames(30);
  EXPECT_EQ(Image(0, 0), "speciaux/vagueFond-0");
  EXPECT_EQ(Image(0, 4), "speciaux/vagueFront-a-0");
  EXPECT_EQ(Image(0, 11), "speciaux/tracePlanche-0");
  EXPECT_FLOAT_EQ(speciaux(0).surfScript.anglePlanche, 0.0f);
  // The wrap does not depend on time, so the last back wave still goes round once, from -168 to
  // 104.
  EXPECT_FLOAT_EQ(X(0, 3), -168.0f + 272.0f);
}

TEST_F(SpeciauxTest, TheSurfWavesSwellInPlaceAndTheBackWavesAndSeaScroll) {
  StartGame();
  speciaux(0).ChargeStage(kSurf);
  std::vector<std::string> vus{Image(0, 4)};
  const float fond = X(0, 1);
  const float mer = X(0, 7);
  for (int n = 0; n < 60; ++n) {
    Frames(1);
    EXPECT_FLOAT_EQ(X(0, 4), -32.0f);
    EXPECT_FLOAT_EQ(X(0, 5), -100.0f);
    if (Image(0, 4) != vus.back()) vus.push_back(Image(0, 4));
    // The names differ in their a or b part, so just the last character, the image number, is
    // compared.
    ASSERT_EQ(Image(0, 5).back(), Image(0, 4).back()) << "the two front waves swell together";
  }
  ASSERT_GE(vus.size(), 5u);
  // The swell goes up and back down: 0, 1, 2, 1, 0.
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(vus[i], std::string("speciaux/vagueFront-a-") + "01210"[i]) << i;
  // Sixty frames of one second: the back waves at the platforms' pace, the sea at 2.5 times it.
  const float pas = 48.0f;
  // Taking the distance modulo 272 gives the same result whether or not the object wrapped. The
  // sea moves 2.5 x 48 = 120; with a wrap the difference would be -152, and -152 + 544 = 392
  // leaves 120 again.
  EXPECT_NEAR(std::fmod(fond - X(0, 1) + 272.0f, 272.0f), pas, 0.05f);
  EXPECT_NEAR(std::fmod(mer - X(0, 7) + 272.0f * 2.0f, 272.0f), std::fmod(2.5f * pas, 272.0f), 0.05f);
}

TEST_F(SpeciauxTest, TheBoardFollowsTheCharacterAndEasesItsTiltTowardItsClimb) {
  StartGame();
  speciaux(0).ChargeStage(kSurf);
  SurfScript& sc = speciaux(0).surfScript;
  const struct {
    float vy;
    float planche;
    float trace;
  } cases[] = {{5.0f, 20.0f, 10.0f}, {-5.0f, -20.0f, -10.0f}, {0.0f, 0.0f, 0.0f}};
  // The targets are four times the climb for the board and twice for the trail. Each step closes a
  // quarter of the board's gap and a twentieth of the trail's: from level at climb 5, the board
  // goes to 5 and then 8.75, the trail to 0.5 and then 0.975.
  for (const auto& c : cases) {
    for (int n = 0; n < 20; ++n) {
      // The character is set by hand and Actualise called directly, with no frame in between that
      // could move it. The height changes at every step to show that the board follows at once, 4
      // below, while the tilt eases.
      perso().vecPosition = {-39.5f, 12.0f + static_cast<float>(n), 0.0f};
      perso().vec2velocity = {0.0f, c.vy, 0.0f};
      const float planche = sc.anglePlanche;
      const float trace = sc.angleTrace;
      sc.Actualise();
      ASSERT_FLOAT_EQ(sc.anglePlanche, planche + (c.planche - planche) * 0.25f) << c.vy;
      ASSERT_FLOAT_EQ(sc.angleTrace, trace + (c.trace - trace) * 0.05f) << c.vy;
      EXPECT_FLOAT_EQ(Decor(0, 10)->transform.angle(), sc.anglePlanche);
      EXPECT_FLOAT_EQ(Decor(0, 11)->transform.angle(), sc.angleTrace);
      for (int objet : {10, 11}) {
        EXPECT_FLOAT_EQ(X(0, objet), -39.5f);
        EXPECT_FLOAT_EQ(Y(0, objet), 8.0f + static_cast<float>(n));
      }
    }
  }

  // Game over: both drift left together at the platforms' pace and keep their last tilt.
  for (int n = 0; n < 20; ++n) sc.Actualise();
  perso().vec2velocity = {0.0f, 5.0f, 0.0f};
  sc.Actualise();
  const float angle = Decor(0, 10)->transform.angle();
  // The climb stays at 5 from here on, so a tilt that still followed the character would keep
  // growing and fail the angle check.
  controller().gameOver = true;
  const float x0 = X(0, 10);
  const float y0 = Y(0, 10);
  // Direct calls do not advance the clock, so deltaTime stays the same and each call moves the
  // board by this same distance.
  const float pas = 48.0f * engine().time.timeScale * engine().time.deltaTime;
  for (int n = 1; n <= 10; ++n) {
    // Moves the character well above the board, so a board that still followed it would jump to
    // 26.
    perso().vecPosition = {-39.5f, 30.0f, 0.0f};
    sc.Actualise();
    EXPECT_NEAR(X(0, 10), x0 - pas * static_cast<float>(n), 1e-3f);
    EXPECT_FLOAT_EQ(Y(0, 10), y0);
    EXPECT_FLOAT_EQ(X(0, 11), X(0, 10));
    EXPECT_FLOAT_EQ(Y(0, 11), y0);
    EXPECT_FLOAT_EQ(Decor(0, 10)->transform.angle(), angle);
  }
}

TEST_F(SpeciauxTest, AGameOverLaunchStartsTheBoard200LeftOfTheCharacter) {
  StartGame({"ecranUILancement=GameOver", "testStage=5"});
  ASSERT_TRUE(speciaux(0).active);
  // Taken before the frame, because the starting place is measured from where the character stood
  // at launch.
  const Vec3 p = perso().transform().position();
  Frames(1);
  EXPECT_LT(X(0, 10), p.x - 200.0f + 1e-3f);
  // Leaves up to 2 units for the leftward drift of the one frame that has run.
  EXPECT_GT(X(0, 10), p.x - 202.0f);
  EXPECT_FLOAT_EQ(Y(0, 10), p.y - 4.0f);
  EXPECT_FLOAT_EQ(X(0, 11), X(0, 10));
}

TEST_F(SpeciauxTest, TheSurfStageRunsWithoutAllocating) {
  StartGame();
  Frames(120);
  speciaux(0).ChargeStage(kSurf);
  // Loading the stage may allocate, so two frames pass before the count starts.
  Frames(2);
  const std::size_t before = HeapAllocations();
  Frames(120);
  EXPECT_EQ(HeapAllocations() - before, 0u);
}

TEST_F(SpeciauxTest, TheContinueIntrosShakeReachesTheCamerasInTheFrameItStarts) {
  StartGame({"ecranUILancement=Continue"});
  ContinueScript& cs = speciaux(0).continueScript;
  for (int i = 0; i < 600 && !cs.largue; ++i) Frames(1);
  ASSERT_TRUE(cs.largue);
  // The camera is read in the same frame that sets largue. The value holds only if the camera
  // takes its shake after the drop in that frame; otherwise it would come one frame late.
  EXPECT_FLOAT_EQ(CamScript(0).transform().position().y, -2.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(CamScript(0).transform().position().y, -0.8f);
}

TEST_F(SpeciauxTest, UnloadingOrLoadingAPlainStageHidesEveryDecoration) {
  StartGame({"ecranUILancement=Continue"});
  ASSERT_FALSE(Shown(0).empty());
  speciaux(0).ChargeStage(2);  // collines0: no decorations
  EXPECT_FALSE(speciaux(0).active);
  EXPECT_TRUE(Shown(0).empty());

  // Loads the continue stage again, whose strip and ambulance make five objects, so that unloading
  // the screen has something to hide.
  speciaux(0).ChargeStage(1);
  ASSERT_EQ(Shown(0).size(), 5u);
  gestion().DesactiveScreen(0);
  EXPECT_FALSE(speciaux(0).active);
  EXPECT_TRUE(Shown(0).empty());
}

}  // namespace
