/*
 * Places enemies straight into chosen slots and follows them through the per-slot arrays of the
 * enemies script. Stages 2 and 3 give walkers, which pace between two ends that scroll with their
 * platform; stage 5 gives bobbers, which move up and down. A placement picks its starting point
 * from a few possibilities, so tests either repeat it and collect the results in a set, or
 * overwrite vecPosition to get a known one. Tag, image and movement are then advanced by Frames,
 * while the draw order can also be computed by a direct call.
 */
#include "world/WorldFixture.h"

#include "enemies/EnnemiScript.h"
#include "platform/Layers.h"
#include "platform/Sprite.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using worldtest::WorldTest;

class EnnemisScriptTest : public WorldTest {
 protected:
  // An enemy of stage `stage` on screen 0's slot 0, on a platform whose standing point is p.
  int Place(int stage, Vec2 p, int screen = 0) {
    // The slot is fixed at 0, so a repeated call replaces the previous enemy; the value returned
    // is that slot.
    ennemis().Active(stage, screen, 0, p);
    return 0;
  }
  Vec2 Pos(int q = 0) { return ennemis().vecPosition[static_cast<std::size_t>(q)]; }
  GameObject& Vivant(int q = 0) { return *ennemis().vivant[static_cast<std::size_t>(q)]; }
  int Order(int q = 0) { return ennemis().ennemiScripts[static_cast<std::size_t>(q)]->GetSortingOrder(); }
};

TEST_F(EnnemisScriptTest, WalkersStartAtAnEndOrTheMiddleAndTurnAtTheEnds) {
  StartGame({"timeSpeed=1"});
  std::set<float> starts;
  for (int k = 0; k < 40; ++k) {
    Place(2, {20, -1});
    starts.insert(Pos().x - 20);
    // Facing left is a half turn about the vertical axis, so the heading and the picture must
    // agree from the moment of placing.
    EXPECT_EQ(Vivant().transform.localEuler.y, ennemis().sens[0] == "gauche" ? 180.0f : 0.0f);
  }
  // The ends lie 16.5 either side of the standing point, which makes the 33 between vecPos1 and
  // vecPos2 checked below.
  EXPECT_EQ(starts, (std::set<float>{-16.5f, 0.0f, 16.5f}));
  EXPECT_EQ(Vivant().tag, "PasEnnemi") << "harmless until its first frame step";

  // Far enough right to walk over three seconds before the recycle line.
  Place(2, {100, -1});
  int turns = 0;
  std::string sens = ennemis().sens[0];
  // 200 frames at 0.8 come to 160 units: the left end goes from 83.5 to -76.5 and stays right of
  // the recycle line at -88.
  for (int f = 0; f < 200; ++f) {
    const float left = ennemis().vecPos1[0].x;
    Frames(1);
    // Both ends scroll with the platform.
    EXPECT_NEAR(left - ennemis().vecPos1[0].x, 0.8f, 1e-4f);
    EXPECT_NEAR(ennemis().vecPos2[0].x - ennemis().vecPos1[0].x, 33.0f, 1e-3f);
    EXPECT_GE(Pos().x, ennemis().vecPos1[0].x - 1e-3f);
    EXPECT_LE(Pos().x, ennemis().vecPos2[0].x + 1e-3f);
    if (ennemis().sens[0] != sens) {
      ++turns;
      // sens still holds the heading from before the turn, so it names the end just reached: left
      // for gauche, otherwise right.
      const float end = sens == "gauche" ? ennemis().vecPos1[0].x : ennemis().vecPos2[0].x;
      EXPECT_LT(std::fabs(Pos().x - end), 0.02f) << "turns only at an end";
      sens = ennemis().sens[0];
    }
    EXPECT_EQ(Vivant().transform.position().x, Pos().x);
    ASSERT_TRUE(ennemis().ennemis[0]->activeSelf());
  }
  EXPECT_GE(turns, 2);
}

TEST_F(EnnemisScriptTest, AWalkerPastTheRecycleLineIsDroppedButABobberDriftsOn) {
  StartGame({"timeSpeed=1"});
  // Recycle line -88, and the sprite's width past it.
  Place(2, {-107.5f, -1});
  // Placing may start the walker up to 16.5 to either side, so its position is overwritten to put
  // it past the limit whichever start was picked.
  ennemis().vecPosition[0].x = -107.9f;
  Frames(1);
  EXPECT_FALSE(ennemis().ennemis[0]->activeSelf());
  Place(5, {-140, -9});
  Frames(5);
  EXPECT_TRUE(ennemis().ennemis[0]->activeSelf());
}

TEST_F(EnnemisScriptTest, BobbersStartAtOneOfThreeHeightsAndBobBetweenTheTwoEnds) {
  StartGame({"timeSpeed=1"});
  std::set<float> heights, offsets;
  for (int k = 0; k < 60; ++k) {
    Place(5, {40, -9});
    heights.insert(Pos().y);
    offsets.insert(Pos().x - 40);
    EXPECT_EQ(Vivant().transform.localEuler.y, 180.0f);
  }
  EXPECT_EQ(heights, (std::set<float>{-5, 8, 21}));
  EXPECT_EQ(offsets, (std::set<float>{-5, 0, 5, 10}));
  // Both start outside the range on the wrong side, so the first frame replaces them. The enemy
  // followed is the last one placed by the loop above.
  float lo = 100, hi = -100;
  for (int f = 0; f < 400; ++f) {
    Frames(1);
    lo = std::min(lo, Pos().y);
    hi = std::max(hi, Pos().y);
  }
  EXPECT_NEAR(lo, -5.0f, 0.05f);
  EXPECT_NEAR(hi, 21.0f, 0.05f);
}

TEST_F(EnnemisScriptTest, DrawOrderFollowsThePlatformRowOrTheBobbersPlace) {
  const struct {
    const char* name;
    int stage;
    Vec2 p;
    int order;
  } cases[] = {{"walker, high", 2, {20, 7}, 35},      {"walker, middle", 2, {20, -1}, 85},
               {"walker, low", 2, {20, -9}, 135},     {"bobber ahead", 5, {0, 8}, 52},
               {"bobber at the top", 5, {0, 21}, 39}, {"bobber behind", 5, {-43.5f, 8}, 13}};
  StartGame({"timeSpeed=0"});
  // Walkers take a fixed order for their row. For bobbers the order falls as height rises: 60 - y
  // ahead of the character (60 - 8 = 52, 60 - 21 = 39), and 21 - 8 = 13 for the one behind.
  for (const auto& c : cases) {
    Place(c.stage, c.p);
    // Removes the varying start, so the order is computed from exactly the point in the table.
    ennemis().vecPosition[0] = c.p;
    ennemis().GestionLayerOrder(0);
    EXPECT_EQ(Order(), c.order) << c.name;
  }
  Place(2, {20, -9});
  ennemis().GestionLayerOrder(0);
  // Height 3 matches none of the three rows, so the second call must leave the 135 set by the
  // first.
  ennemis().vecPosition[0].y = 3;
  ennemis().GestionLayerOrder(0);
  EXPECT_EQ(Order(), 135) << "walkers off the rows keep their order";
}

TEST_F(EnnemisScriptTest, AnEnemyIsHarmlessWhereItsScreenIsNotShown) {
  StartGame({"timeSpeed=1"});
  Place(2, {20, -1}, 0);
  // Goes to slot 7 on screen 1 while slot 0 plays on screen 0. After one frame both have stepped,
  // and the tag differs because of the screen.
  ennemis().Active(3, 1, 7, {20, -1});
  Frames(1);
  EXPECT_EQ(Vivant(0).tag, "Ennemi");
  EXPECT_EQ(Vivant(7).tag, "PasEnnemi");
  EXPECT_EQ(Vivant(7).layer(), engine().layers.RenderLayer("Screen1"));
  EXPECT_EQ(ennemis().ennemiScripts[7]->sr->sortingLayer, engine().layers.SortingLayer("Screen1"));
}

TEST_F(EnnemisScriptTest, WalkersCycleTheirThreeFramesThereAndBack) {
  StartGame({"timeSpeed=1"});
  Place(3, {60, -1});
  std::vector<std::string> frames;
  for (int f = 0; f < 60; ++f) {
    Frames(1);
    const Sprite* s = ennemis().ennemiScripts[0]->sr->sprite;
    // An enemy has no image before its first step; that state is recorded as an empty name and
    // skipped in the comparison.
    const std::string n = s ? s->name : "";
    if (frames.empty() || frames.back() != n) frames.push_back(n);
  }
  ASSERT_GE(frames.size(), 6u);
  std::vector<std::string> expected;
  // The cycle runs 0, 1, 2, 1 and starts at 1, so the end images appear once per round and the
  // middle one twice.
  for (const int k : {1, 2, 1, 0, 1, 2}) expected.push_back("ennemis/ville0-marche-" + std::to_string(k));
  // The first image comes with the first step, 0.085 s after placing.
  EXPECT_EQ(std::vector<std::string>(frames.begin() + 1, frames.begin() + 7), expected);
}

TEST_F(EnnemisScriptTest, TheOpeningStagesEnemiesNeitherMoveNorAnimate) {
  // Time runs at normal speed, so the stillness comes from the stage and not from a stopped clock.
  StartGame({"timeSpeed=1"});
  Place(0, {20, -1});
  const Vec2 placed = Pos();
  Frames(10);
  EXPECT_EQ(Pos(), placed);
  EXPECT_EQ(ennemis().ennemiScripts[0]->sr->sprite, nullptr);
}

}  // namespace
