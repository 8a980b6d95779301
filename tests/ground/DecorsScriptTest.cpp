#include "world/WorldFixture.h"

#include "app/AllocCounter.h"
#include "core/ObjectPooler.h"
#include "ground/DecorsScript.h"
#include "panels/EcranIntroPersoScript.h"
#include "platform/Layers.h"
#include "platform/Sprite.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using worldtest::WorldTest;
using Controleur = SpeciauxScript::Controleur;

class SpeciauxTest : public WorldTest {
 protected:
  SpeciauxScript& speciaux(int screen) { return *gestion().speciauxScript[static_cast<std::size_t>(screen)]; }
  GameObject* Decor(int screen, int i) { return speciaux(screen).decorObjects[static_cast<std::size_t>(i)]; }
  float X(int screen, int i) { return Decor(screen, i)->transform.position().x; }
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
      EXPECT_EQ(std::count(seen.begin(), seen.end(), g), 0) << "lent to two screens";
      seen.push_back(g);
    }
  }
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
  while (!cs.largue && frames < 600) {
    before = X(0, 4);
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(cs.largue) << "the ambulance never dropped the character";
  EXPECT_GT(before, -46.0f);
  EXPECT_LE(X(0, 4), -46.0f);
  ASSERT_TRUE(controller().routes.suiteContinue) << "the intro goes on 0.35 s later, not at once";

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
  for (int i = 0; i < 600 && X(0, 4) > -40.0f; ++i) Frames(1);
  EXPECT_EQ(HeapAllocations() - before, 0u);
  for (int i = 0; i < 600 && !cs.largue; ++i) Frames(1);
  ASSERT_TRUE(cs.largue);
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
  EXPECT_GT(X(0, 3), X(0, 0)) << "the wrapped object comes back right of the others";
  for (int i = 0; i < 600; ++i) {
    Frames(1);
    for (int k = 0; k < 4; ++k) ASSERT_GT(X(0, k), -154.0f - 68.0f) << "object " << k << " was not wrapped";
  }
}

TEST_F(SpeciauxTest, UnloadingOrLoadingAPlainStageHidesEveryDecoration) {
  StartGame({"ecranUILancement=Continue"});
  ASSERT_FALSE(Shown(0).empty());
  speciaux(0).ChargeStage(2);  // collines0: no decorations
  EXPECT_FALSE(speciaux(0).active);
  EXPECT_TRUE(Shown(0).empty());

  speciaux(0).ChargeStage(1);
  ASSERT_EQ(Shown(0).size(), 5u);
  gestion().DesactiveScreen(0);
  EXPECT_FALSE(speciaux(0).active);
  EXPECT_TRUE(Shown(0).empty());
}

}  // namespace
