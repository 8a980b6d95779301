/*
 * Checks the ring of five platforms that each screen scrolls: where a stage load lays them, which
 * heights they take, when they are recycled and which of them are offered to enemies. A platform's
 * x is the ring's posXreference plus its own offset in ouX, and recycling moves the offset while
 * scrolling moves the reference. Most tests pause time and call the load, recycle or activation
 * step themselves; the scrolling and recycle line tests let frames run. Later tests cover the
 * position queries and the hand-over of play between screens.
 */
#include "world/WorldFixture.h"

#include "core/Stages.h"
#include "platform/BoxTrigger.h"

#include <algorithm>
#include <cmath>

namespace {

using worldtest::WorldTest;
using V = std::vector<float>;

class SolsScriptTest : public WorldTest {
 protected:
  // Screen 1 shown but not playable, holding a stage laid from a base platform.
  SolsScript& Charge(int stage, Vec2 base, int difficulte = 0) {
    // The difficulty is set before the load so that the heights and the count laid by
    // ChargeNextStage already follow it.
    variables().difficulte = difficulte;
    gestion().ActiveScreen(1);
    sols(1).ChargeNextStage(stage, base);
    return sols(1);
  }
  // Recycles the leftmost platform, as the frame step does when it passes the line.
  int RecycleLeftmost(SolsScript& s) {
    // The index of the leftmost platform changes with each recycle, so it is looked up each time
    // and returned for the caller to read the new height.
    const auto it = std::min_element(s.vecPosition.begin(), s.vecPosition.end(),
                                     [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
    const int q = static_cast<int>(it - s.vecPosition.begin());
    s.SolTropLoin(q);
    return q;
  }
};

// The base sits at index count, so the first platform is at base.x minus count steps: 68 - 3 * 40
// = -52 when joined, 68 - 3 * 55 = -97 when gapped. With a count of 0 the base itself comes first.
TEST_F(SolsScriptTest, TheAnchorPutsTheBaseCountPlatformsInOnTheBase) {
  const struct {
    const char* name;
    int stage;
    Vec2 base;
    int count;
    float first;
  } cases[] = {{"joined, base at the view's right edge", 0, {68, -9}, 3, -52},
               {"gapped, base at 28", 6, {28, -9}, 2, -82},
               {"gapped, base at 68", 6, {68, -1}, 3, -97},
               {"joined, base far left", 2, {-60, -17}, 0, -60}};
  StartGame({"timeSpeed=0"});
  for (const auto& c : cases) {
    SolsScript& s = Charge(c.stage, c.base);
    EXPECT_EQ(s.combienSolsMiniAvantBase, c.count) << c.name;
    // AleatoireSaut stages leave gaps, so their platforms are 55 apart; the other stages used here
    // have them 40 apart.
    const float step = Stages::instance->GetSolType(c.stage) == SolType::AleatoireSaut ? 55.0f : 40.0f;
    for (int i = 0; i < 5; ++i)
      EXPECT_FLOAT_EQ(Xs(1)[static_cast<std::size_t>(i)], c.first + step * i) << c.name;
    EXPECT_FLOAT_EQ(Xs(1)[static_cast<std::size_t>(c.count)], c.base.x) << c.name;
    EXPECT_FLOAT_EQ(Ys(1)[static_cast<std::size_t>(c.count)], c.base.y)
        << c.name << ": the base keeps its height";
    // The layout does not depend on how far the ring has scrolled.
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_FLOAT_EQ(static_cast<float>(s.posXreference + s.ouX[i]), Xs(1)[i]) << c.name;
  }
}

TEST_F(SolsScriptTest, EachPatternKeepsItsHeightsThroughLoadsAndRecycles) {
  StartGame({"timeSpeed=0"});
  const auto level = [](float y) { return y == -17.0f || y == -9.0f || y == -1.0f; };
  for (int difficulte : {0, 2, 4}) {
    SolsScript& plat = Charge(0, {68, -1}, difficulte);
    EXPECT_EQ(Ys(1), (V{-1, -1, -1, -1, -1}));
    // Twelve recycles go round the ring of five more than twice, so every platform has been laid
    // again at least once.
    for (int k = 0; k < 12; ++k) RecycleLeftmost(plat);
    EXPECT_EQ(Ys(1), (V{-1, -1, -1, -1, -1})) << "platCollé keeps its height";

    SolsScript& surf = Charge(5, {68, -9}, difficulte);
    EXPECT_EQ(Ys(1), (V{-17, -17, -17, -17, -17})) << "even under the base";
    for (int k = 0; k < 12; ++k) RecycleLeftmost(surf);
    EXPECT_EQ(Ys(1), (V{-17, -17, -17, -17, -17}));

    for (int stage : {2, 6}) {
      SolsScript& s = Charge(stage, {68, -9}, difficulte);
      // oldSolY holds the height of the last platform laid, which is what the first recycled one
      // is compared with.
      float previous = s.oldSolY;
      for (int k = 0; k < 60; ++k) {
        const int q = RecycleLeftmost(s);
        const float y = Ys(1)[static_cast<std::size_t>(q)];
        EXPECT_TRUE(level(y)) << y;
        if (stage == 6) {
          // Levels are 8 apart, so a move from -17 to -9 passes and one from -17 to -1, 16 apart,
          // fails. The check is on the absolute difference, so it limits drops as well as climbs.
          // Stage 2 has no such limit here.
          EXPECT_LE(std::fabs(y - previous), 8.0f) << "aléatoireSaut climbs one level at most";
        }
        previous = y;
      }
    }
  }
}

// With the count at 4 and 5, easy repeats the last height and at 6 it draws; medium repeats at 7
// and draws at 8. A draw may land on the same height, so only repeats are checked one by one, and
// the total of changes shows that draws do vary.
TEST_F(SolsScriptTest, TheRandomPatternsRepeatHeightsByTheDifficultysRhythm) {
  StartGame({"timeSpeed=0"});
  const struct {
    const char* name;
    int difficulte;
    bool (*repeats)(int n);
  } cases[] = {{"easy: two repeats then a draw", 0, [](int n) { return n % 3 != 0; }},
               {"medium: odd counts repeat", 3, [](int n) { return n % 2 != 0; }},
               {"hard: always draws", 4, [](int) { return false; }}};
  for (const auto& c : cases) {
    for (int stage : {3, 7}) {
      SolsScript& s = Charge(stage, {68, -9}, c.difficulte);
      int changes = 0;
      for (int k = 0; k < 90; ++k) {
        // The height is taken before the recycle, which replaces oldSolY, while the count is read
        // after it, since the rule applies to the count as the recycle leaves it.
        const float before = s.oldSolY;
        const int q = RecycleLeftmost(s);
        const float y = s.vecPosition[static_cast<std::size_t>(q)].y;
        if (c.repeats(s.solsCount)) {
          EXPECT_EQ(y, before) << c.name << " count " << s.solsCount;
        }
        if (y != before) ++changes;
      }
      EXPECT_GT(changes, 10) << c.name << ": the draws do change the height";
    }
  }
}

TEST_F(SolsScriptTest, TheBaseRestartsTheRhythmOnlyUpToMediumDifficulty) {
  StartGame({"timeSpeed=0"});
  for (const int difficulte : {3, 4}) {
    // The count is set again on each pass because the load changes it. Only the platform after the
    // base adds to it: at difficulty 3 the base resets it to 0 and it ends at 1, at 4 it goes from
    // 40 to 41.
    sols(1).solsCount = 40;
    SolsScript& s = Charge(2, {68, -9}, difficulte);
    // Three platforms before the base, the base, one after it.
    EXPECT_EQ(s.solsCount, difficulte <= 3 ? 1 : 41) << difficulte;
  }
  sols(1).solsCount = 7;
  EXPECT_EQ(Charge(0, {68, -9}).solsCount, 7) << "platCollé loads leave the count alone";
}

// Easy keeps even counts, medium drops multiples of 3 and hard keeps all. A game over accepts the
// platform whatever the count, but stages 0 and 1 refuse it even then, at the highest difficulty
// in the table.
TEST_F(SolsScriptTest, OfferedPlatformsAreThinnedByDifficultyAndCount) {
  const struct {
    const char* name;
    int stage, difficulte, solsCount;
    bool gameOver, ennemi;
  } cases[] = {{"easy, even count", 2, 0, 4, false, true},
               {"easy, odd count", 2, 1, 3, false, false},
               {"medium, multiple of 3", 2, 3, 6, false, false},
               {"medium, other count", 2, 3, 7, false, true},
               {"hard, any count", 2, 7, 3, false, true},
               {"game over, odd count", 2, 0, 3, true, true},
               {"intro", 0, 7, 2, true, false},
               {"continue", 1, 7, 2, true, false}};
  StartGame({"timeSpeed=0"});
  for (const auto& c : cases) {
    SolsScript& s = sols(0);
    // Every slot is cleared first, so the active list holds nothing but the result of this row's
    // call.
    for (std::size_t i = 0; i < ennemis().ennemis.size(); ++i) ennemis().Desactive(static_cast<int>(i));
    // The fields are written directly instead of loading the stage, which would set the count and
    // offer platforms by itself.
    s.quelStage = c.stage;
    s.difficulte = c.difficulte;
    s.solsCount = c.solsCount;
    controller().gameOver = c.gameOver;
    s.AddEnnemi(3, {28, -1});
    EXPECT_EQ(EnnemisActifs(), c.ennemi ? std::vector<int>{3} : std::vector<int>{}) << c.name;
  }
  // Platform q of screen n owns slot q + n * combienSols.
  sols(2).quelStage = 7;
  sols(2).difficulte = 9;
  sols(2).AddEnnemi(1, {28, -1});
  // Platform 1 of screen 2 is slot 1 + 2 * 5 = 11.
  EXPECT_EQ(EnnemisActifs(), (std::vector<int>{11}));
  EXPECT_EQ(ennemis().quelScreen[11], 2);
}

TEST_F(SolsScriptTest, AStageLoadOffersOnlyThePlatformsPastTheBaseUnlessItIsAGameOver) {
  StartGame({"timeSpeed=0"});
  // At this difficulty no offered platform is thinned out, so a missing enemy means that the
  // platform was not offered.
  variables().difficulte = 9;
  gestion().ChargeNextStage(7, 1, 0);
  std::vector<int> apres;
  // Screen 1 owns slots 5 to 9, hence the 5 added to the platform's index. The later check that
  // the list is not empty keeps the comparison from passing with nothing on either side.
  for (std::size_t i = 0; i < 5; ++i)
    if (sols(1).vecPosition[i].x > 69.0f) apres.push_back(5 + static_cast<int>(i));
  EXPECT_EQ(EnnemisActifs(), apres);
  EXPECT_FALSE(apres.empty());
}

// Doubling timeSpeed makes the step four times as long, 0.8 to 3.2 a frame, not twice.
TEST_F(SolsScriptTest, PlatformsScrollAtTheWorldsSpeedAndStandStillWhenHidden) {
  const struct {
    const char* name;
    const char* timeSpeed;
    float perFrame;
  } cases[] = {
      {"normal", "timeSpeed=1", 0.8f}, {"paused", "timeSpeed=0", 0.0f}, {"double", "timeSpeed=2", 3.2f}};
  for (const auto& c : cases) {
    StartGame({c.timeSpeed});
    const V before0 = Xs(0), before1 = Xs(1);
    Frames(1);
    for (std::size_t i = 0; i < 5; ++i) {
      // A platform passing the recycle line this frame leaves the comparison.
      if (Xs(0)[i] > before0[i]) continue;
      EXPECT_NEAR(before0[i] - Xs(0)[i], c.perFrame, 1e-3f) << c.name;
    }
    EXPECT_EQ(Xs(1), before1) << c.name << ": a hidden screen does not scroll";
  }
}

TEST_F(SolsScriptTest, APlatformPastTheLineIsRecycledOnTheNextEvenFrameByOneRingLength) {
  StartGame();
  SolsScript& s = sols(0);
  EXPECT_FLOAT_EQ(s.posXchangement, -88.0f);
  // The recycle check runs on every other frame, so the test first lines up with the counter to
  // know that the next frame is an odd one.
  FramesUntilCounterIs(true);
  // Put platform 0 just past the line on the coming odd frame.
  s.ouX[0] = s.posXchangement - s.posXreference + 0.5;
  const double ouXAvant = s.ouX[0];
  Frames(1);
  ASSERT_LE(Xs(0)[0], s.posXchangement);
  EXPECT_EQ(s.ouX[0], ouXAvant) << "odd frame: not yet";
  Frames(1);
  EXPECT_DOUBLE_EQ(s.ouX[0], ouXAvant + 5 * 40.0);
  EXPECT_NEAR(Xs(0)[0], s.posXchangement - 1.1f + 200.0f, 1e-3f);
  EXPECT_EQ(s.sol[0]->GetChild(1)->GetChild(0)->GetComponent<SpriteRenderer>()->sprite->name,
            "sols/intro-solBack");
  EXPECT_EQ(s.sol[0]->tag, "Sol") << "recycled while its screen is playable";
}

// The offset makes up for the height so that the walking surface stays 4 above the platform's y on
// every stage: a box 8 high needs an offset of 0, and one 10 high would need -1.
TEST_F(SolsScriptTest, BoxesTakeTheStagesPlatformSizeWithTheTopFourAboveTheReference) {
  StartGame({"timeSpeed=0"});
  for (const int stage : {4, 6, 0}) {
    SolsScript& s = Charge(stage, {68, -9});
    const Vec2 taille = Stages::instance->GetTailleSol(stage);
    for (BoxTrigger* box : s.bc2d) {
      EXPECT_EQ(box->size(), taille) << stage;
      EXPECT_FLOAT_EQ(box->offset().y + taille.y * 0.5f, 4.0f) << stage;
    }
  }
}

TEST_F(SolsScriptTest, ActivationSparesThePlatformUnderTheCharacterOnceTheRunHasStarted) {
  for (const bool started : {false, true}) {
    StartGame({"timeSpeed=0"});
    SolsScript& s = sols(0);
    s.Desactivation();
    // Moves platform 1 to the character's x, which makes it the one to be spared.
    s.vecPosition[1].x = -39.5f;
    // The tag is the opposite of what Activation sets, so a platform left alone can be told from
    // one that was handled. Before the start all platforms become ground and all contact strips go
    // off; once started, the others get both the tag and the strip.
    s.sol[1]->tag = "PasSol";
    s.contactSol[1]->SetActive(true);
    s.contactSol[2]->SetActive(false);
    controller().gameStarted = started;
    s.Activation();
    EXPECT_TRUE(s.actif);
    EXPECT_EQ(s.sol[1]->tag, started ? "PasSol" : "Sol") << started;
    EXPECT_EQ(s.contactSol[1]->activeSelf(), started) << started;
    EXPECT_EQ(s.sol[2]->tag, "Sol") << started;
    EXPECT_EQ(s.contactSol[2]->activeSelf(), started) << started;
    // The tag is put back to ground so that the following Desactivation has something to spare.
    s.sol[1]->tag = "Sol";
    s.Desactivation();
    EXPECT_FALSE(s.actif);
    EXPECT_EQ(s.sol[1]->tag, "Sol") << "the platform under the character stays ground";
    EXPECT_EQ(s.sol[2]->tag, "PasSol");
    EXPECT_FALSE(s.contactSol[2]->activeSelf());
  }
}

// The threshold is 107.5 / rainbowSpeed - 39.5, but at least 20. At 1.5 it is about 32.17, so 33
// passes and 32 does not. At 2 it would be 14.25, so 20 applies, and a platform exactly at 20 is
// refused while 20.5 is taken. With no match the answer is (1000, 1000), which callers must not
// take for a real position.
TEST_F(SolsScriptTest, ThePlatformJustAheadMustLetARainbowStartBeyondTheView) {
  const struct {
    const char* name;
    float rainbowSpeed;
    V xs;
    Vec2 expected;
  } cases[] = {{"nearest past 107.5 / 1.5 - 39.5", 1.5f, {-52, 33, 68, 32, 108}, {33, -9}},
               {"32 is short of the threshold", 1.5f, {-52, -12, 32, 68, 108}, {68, -9}},
               {"a tie goes to the first", 1.5f, {-52, 50, 50, -12, 10}, {50, -9}},
               {"the floor of 20 governs at speed 2", 2.0f, {-52, 20, 20.5f, 68, 108}, {20.5f, -9}},
               {"none", 1.5f, {-52, -12, 28, 30, 31}, {1000, 1000}}};
  StartGame({"timeSpeed=0"});
  for (const auto& c : cases) {
    variables().rainbowSpeed = c.rainbowSpeed;
    for (std::size_t i = 0; i < 5; ++i) sols(0).vecPosition[i] = {c.xs[i], -9.0f, 0.0f};
    EXPECT_EQ(gestion().GetPositionSolJusteDevantPerso(0), c.expected) << c.name;
  }
}

// Edges count as touching: the platform at 108 ends at 128 and is found from 128 on. The one at
// -12 covers -32 to 8, so -31.9 to 7.9 finds it alone, while -32 to 8 also meets the ends of its
// two neighbours.
TEST_F(SolsScriptTest, PlatformsInFrontAreThoseTouchingTheInterval) {
  StartGame({"timeSpeed=0"});
  // Platforms 40 wide at -52, -12, 28, 68, 108.
  const struct {
    const char* name;
    float debut, fin;
    V xs;
  } cases[] = {{"nothing there", 130, 200, {}},
               {"an edge touches", 128, 200, {108}},
               {"just past an edge", -31.9f, 7.9f, {-12}},
               {"both edges touch", -32, 8, {-52, -12, 28}}};
  for (const auto& c : cases) {
    const std::vector<InfoSol>& infos = gestion().GetInfosSolsDevant(0, c.debut, c.fin);
    V xs;
    for (const InfoSol& i : infos) {
      xs.push_back(i.vecPosition.x);
      EXPECT_EQ(i.vecSize, (Vec2{40, 8})) << c.name;
      EXPECT_EQ(i.vecPosition.y, -9.0f) << c.name;
    }
    EXPECT_EQ(xs, c.xs) << c.name;
  }
  EXPECT_EQ(gestion().GetVecPositionDeSol(0, sols(0).sol[2]), (Vec2{28, -9}));
  // A lookup that fails gives the zero vector, both for an object of another screen and for an
  // index past the last platform, here 5 with valid ones from 0 to 4.
  EXPECT_EQ(gestion().GetVecPositionDeSol(1, sols(0).sol[2]), (Vec2{})) << "not a platform of screen 1";
  EXPECT_EQ(sols(0).GetSolPhyPosition(5), (Vec2{}));
}

}  // namespace

namespace {

// The character passes every world screen's strips at the same x: a screen not in play that
// kept its strips on would count each platform of the first stage twice.
TEST_F(SolsScriptTest, OnlyTheScreenInPlayCountsThePlatformsPassed) {
  StartGame();
  const auto Allumees = [&](int screen) {
    int n = 0;
    for (const GameObject* c : sols(screen).contactSol) n += c->activeSelf() ? 1 : 0;
    return n;
  };
  // Starts at 1 because screen 0 is the one in play after the start.
  for (int screen = 1; screen < GestionScreensScript::combienScreens; ++screen)
    EXPECT_EQ(Allumees(screen), 0) << "screen " << screen << " counts before it is in play";
  controller().SetGameStarted();
  controller().SetGameStarted();
  gestion().ChargeNextStage(2, 1, 0);
  EXPECT_EQ(Allumees(1), 0) << "loaded is not yet in play";
  // The argument is 0, yet screen 1 is the one that comes into play: it was loaded by the call
  // before, and screen 0 is left.
  gestion().ChangePlayableStage(0);
  EXPECT_GT(Allumees(1), 0) << "in play, its platforms count";
  EXPECT_LE(Allumees(0), 1) << "out of play, only the platform under the character may still count";
}

}  // namespace
