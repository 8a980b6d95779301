/*
 * Checks the state that lasts across a run: screen measures, the deck of stages, difficulty, score
 * and launch mode. Unlike a fixture that prepares everything, these tests make the global state in
 * their own bodies, so that a seed, a screen size or a forced stage can be in place first. Draws
 * take stages out of a deck that refills when no stage fits the difficulty, and the tests follow
 * the deck's size and the previous stage across that point. Loops that need a fresh run discard
 * the state at the end of each turn.
 */
#include "CoreFixture.h"

#include "app/AllocCounter.h"
#include "platform/Random.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using coretest::CoreTest;

// One device size and the measures expected from it. The label becomes part of the test's name, so
// it must be unique and keep to characters that googletest accepts there.
struct ScreenCase {
  const char* label;
  int w, h;
  float largeur, hauteur, centre;
  int combienSols;
  float largeurMax, hauteurMax;
};

class ScreenMetricsTest : public CoreTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenMetricsTest, StartUpMeasuresTheViewFromTheDevicePixels) {
  const ScreenCase& c = GetParam();
  // The window is opened with the case's pixels before the state is made, because the state takes
  // its measures at start-up.
  Open(c.w, c.h);
  const Variables& v = MakeGlobalState();
  EXPECT_FLOAT_EQ(v.largeurEcran, c.largeur);
  EXPECT_FLOAT_EQ(v.hauteurEcran, c.hauteur);
  EXPECT_FLOAT_EQ(v.centreEcran, c.centre);
  EXPECT_EQ(v.combienSols, c.combienSols);
  EXPECT_FLOAT_EQ(v.largeurEcranMax, c.largeurMax);
  EXPECT_FLOAT_EQ(v.hauteurEcranMax, c.hauteurMax);
  // The right edge of the view never moves.
  EXPECT_NEAR(v.centreEcran + v.largeurEcran * 0.5f, 68.0f, 1e-4f);
}

// At 2220x1080 the height stays 76.5 and the width is 76.5 * 2220 / 1080 = 157.25; with the right
// edge at 68 the centre is 68 - 157.25 / 2 = -10.625. At 1024x768 the width stays 136 and the
// height grows to 136 * 768 / 1024 = 102. The last two cases pass the maxima: 204 wide is held to
// 187 and 108.8 high to 102, in the Max fields alone.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenMetricsTest,
    ::testing::Values(ScreenCase{"16x9", 1280, 720, 136.0f, 76.5f, 0.0f, 5, 136.0f, 76.5f},
                      ScreenCase{"37x18", 2220, 1080, 157.25f, 76.5f, -10.625f, 5, 157.25f, 76.5f},
                      ScreenCase{"4x3", 1024, 768, 136.0f, 102.0f, 0.0f, 5, 136.0f, 102.0f},
                      ScreenCase{"20x9", 2400, 1080, 170.0f, 76.5f, -17.0f, 6, 170.0f, 76.5f},
                      ScreenCase{"8x3", 1920, 720, 204.0f, 76.5f, -34.0f, 6, 187.0f, 76.5f},
                      ScreenCase{"5x4", 1280, 1024, 136.0f, 108.8f, 0.0f, 5, 136.0f, 102.0f}),
    [](const auto& info) { return std::string(info.param.label); });

class VariablesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Open();
  }
  // Usable only after the test body has called MakeGlobalState, which SetUp here leaves to each
  // test.
  const Stages& table() const { return *Stages::instance; }
};

TEST_F(VariablesTest, StartUpDealsThePlayableStagesIntoTheDeck) {
  const Variables& v = MakeGlobalState();
  // Stages 0 and 1, "intro" and "continue", exist in the table but are not dealt.
  const std::vector<int> playable{2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(v.GetStages(), playable);
  EXPECT_EQ(v.GetStagesDispos(), playable);
  EXPECT_TRUE(v.gameObject()->survivesLoads());
}

TEST_F(VariablesTest, EasyDrawsDealTheThreeEasyStagesThenRefillWithoutRepeatingTheLast) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    // Seeding comes before the state is made, so a failing seed can be replayed from the start of
    // its run.
    engine().random.Seed(seed);
    Variables& v = MakeGlobalState();
    std::set<int> firstThree;
    for (int i = 0; i < 3; ++i) firstThree.insert(v.GetStage());
    // A set is compared because the order is random. Three distinct values also prove that no
    // stage came twice, since a repeat would leave the set smaller.
    EXPECT_EQ(firstThree, (std::set<int>{2, 3, 4})) << "seed " << seed;
    const int third = v.previousStage;
    // Five harder stages are still in the deck, but none of class 0, so this draw has to refill.
    // It must then pass over the third stage, which is back in the deck.
    const int fourth = v.GetStage();
    EXPECT_NE(fourth, third) << "seed " << seed;
    EXPECT_EQ(table().GetDifficulte(fourth), 0);
    // The refill put all eight back before the fourth draw took one.
    EXPECT_EQ(v.stagesDispos.size(), 7u);
    Discard({&v});
  }
}

TEST_F(VariablesTest, EachDifficultyDrawsOnlyFromItsClasses) {
  struct Case {
    int difficulte;
    int maxClass;
  };
  // The classes widen at difficulty 2. Up to there only class 0 is dealt, also at -1, which a
  // continue at the start can produce; at 2 and 3 class 1 joins, and stage 6, the one of class 2,
  // stays out.
  for (const Case c : {Case{-1, 0}, Case{1, 0}, Case{2, 1}, Case{3, 1}}) {
    Variables& v = MakeGlobalState();
    v.difficulte = c.difficulte;
    for (int i = 0; i < 30; ++i) EXPECT_LE(table().GetDifficulte(v.GetStage()), c.maxClass) << c.difficulte;
    Discard({&v});
  }
}

TEST_F(VariablesTest, HardDrawsDealEveryStageOncePerPassAndNeverRepeatAcrossARefill) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    engine().random.Seed(seed);
    Variables& v = MakeGlobalState();
    // At 4 all three classes are allowed, so eight draws use up the whole deck and the ninth must
    // refill it.
    v.difficulte = 4;
    std::vector<int> pass;
    for (int i = 0; i < 8; ++i) pass.push_back(v.GetStage());
    std::sort(pass.begin(), pass.end());
    EXPECT_EQ(pass, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(v.stagesDispos.empty());
    const int last = v.previousStage;
    EXPECT_NE(v.GetStage(), last) << "seed " << seed;
    Discard({&v});
  }
}

TEST_F(VariablesTest, TestStageOverridesEveryDrawAndLeavesTheDeckAlone) {
  Variables& v = MakeGlobalState([](Variables& v) { v.testStage = 5; });
  // Stage 5 is of class 1, which an easy draw would not deal, so the forced stage overrides the
  // difficulty as well as the deck.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(v.GetStage(), 5);
  EXPECT_EQ(v.stagesDispos.size(), 8u);
}

TEST_F(VariablesTest, ChangeEcranSetsTheLaunchModeAndResetsOrStepsBackTheRun) {
  struct Case {
    const char* quelEcran;
    const char* mode;
    int score;
    int difficulte;
    float rainbowSpeed;
  };
  // Each case starts from a run at score 120, difficulty 3, speed 1.65, launched as "Play".
  for (const Case c : {Case{"Quit", "Play", 0, 0, 1.5f}, Case{"Restart", "Restart", 0, 0, 1.5f},
                       Case{"Gallery", "GameOver", 120, 3, 1.65f}, Case{"Continue", "Continue", 120, 2, 1.6f},
                       Case{"Options", "Play", 120, 3, 1.65f}}) {
    Variables& v = MakeGlobalState();
    v.score = 120;
    v.difficulte = 3;
    v.rainbowSpeed = 1.65f;
    v.ChangeEcran(c.quelEcran);
    EXPECT_EQ(v.ecranUILancement, c.mode) << c.quelEcran;
    EXPECT_EQ(v.score, c.score) << c.quelEcran;
    EXPECT_EQ(v.difficulte, c.difficulte) << c.quelEcran;
    EXPECT_FLOAT_EQ(v.rainbowSpeed, c.rainbowSpeed) << c.quelEcran;
    Discard({&v});
  }
}

TEST_F(VariablesTest, AContinueAtTheStartStepsBelowZero) {
  Variables& v = MakeGlobalState();
  v.ChangeEcran("Continue");
  // There is no floor at 0: one step back gives -1, and 1.5 - 0.05 = 1.45.
  EXPECT_EQ(v.difficulte, -1);
  EXPECT_FLOAT_EQ(v.rainbowSpeed, 1.45f);
}

TEST_F(VariablesTest, DifficultyGrowsWithEveryStageAndRainbowsStopAtTwice) {
  Variables& v = MakeGlobalState();
  for (int i = 0; i < 12; ++i) v.AugmenteDifficulte();
  EXPECT_EQ(v.difficulte, 12);
  EXPECT_FLOAT_EQ(v.rainbowSpeed, 2.0f);
  // With the controller in game over, the call must leave the difficulty at 12.
  MakeController().gameOver = true;
  v.AugmenteDifficulte();
  EXPECT_EQ(v.difficulte, 12);
}

TEST_F(VariablesTest, KillsRaiseTheBestScoreOnlyPastItAndStopAtTheCap) {
  Variables& v = MakeGlobalState();
  v.bestScore = 25;
  v.AugmenteScore();
  v.AugmenteScore();
  EXPECT_EQ(v.bestScore, 25);
  v.AugmenteScore();
  EXPECT_EQ(v.score, 30);
  EXPECT_EQ(v.bestScore, 30);
  // 999989 + 10 lands exactly on the cap, which still counts.
  v.score = 999989;
  v.AugmenteScore();
  EXPECT_EQ(v.score, 999999);
  EXPECT_EQ(v.bestScore, 999999);
  // Five points below the cap, a kill would pass it and adds nothing.
  v.score = 999995;
  v.AugmenteScore();
  EXPECT_EQ(v.score, 999995);
}

TEST_F(VariablesTest, ReachingFiftyBumpsTheRatingCounterOncePerApplication) {
  Variables& v = MakeGlobalState();
  for (int kill = 1; kill <= 4; ++kill) v.AugmenteScore();
  EXPECT_EQ(v.rateCount, 0);
  v.AugmenteScore();
  EXPECT_EQ(v.score, 50);
  EXPECT_EQ(v.rateCount, 1);
  for (int kill = 0; kill < 5; ++kill) v.AugmenteScore();
  // Restart puts the score back to 0, so the next five kills reach 50 a second time on the same
  // object, and the counter must not move again.
  v.ChangeEcran("Restart");
  for (int kill = 0; kill < 5; ++kill) v.AugmenteScore();
  EXPECT_EQ(v.score, 50);
  EXPECT_EQ(v.rateCount, 1);
}

TEST_F(VariablesTest, DrawsAndKillsDuringPlayDoNotAllocate) {
  Variables& v = MakeGlobalState();
  MakeController();
  v.difficulte = 4;
  // Read after the objects are made, so that their own allocations are not counted.
  const std::size_t before = HeapAllocations();
  // Twenty draws empty the deck twice over, so the refill runs too.
  for (int i = 0; i < 20; ++i) v.GetStage();
  for (int i = 0; i < 20; ++i) v.AugmenteScore();
  v.AugmenteDifficulte();
  v.ChangeEcran("Continue");
  // The difference is taken before the EXPECT, so that nothing the test macro allocates can enter
  // the count.
  const std::size_t allocations = HeapAllocations() - before;
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
