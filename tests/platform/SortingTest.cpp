/*
 * Checks which of two overlapping sprites ends up on top by drawing a frame and reading single
 * pixels back. The parameterised test covers one camera: layer rank decides first, then order,
 * then creation. The camera tests cover depth between cameras and a rank changed between two
 * frames. Red is made before blue throughout, so red in the middle means something other than
 * creation order decided.
 */
#include "EngineFixture.h"

#include "platform/Layers.h"

#include <string>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

struct Layered {
  const char* layer;
  int order;
};

struct SortCase {
  const char* name;
  Layered first;   // red, created first
  Layered second;  // blue
  int sharedRank;  // of "ScreenAll"; the screens rank 1, "Default" 0
  Rgb top;
};

class EngineSortingTest : public DrawingTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(EngineSortingTest, OverlapShowsTheSpriteThatSortsLast) {
  const SortCase& c = GetParam();
  // The four screens share rank 1, so sharedRank alone decides whether "ScreenAll" ties with them
  // or stands above them.
  for (const char* l : {"Screen0", "Screen1", "Screen2", "Screen3"}) engine().layers.SetSortingRank(l, 1);
  engine().layers.SetSortingRank("ScreenAll", c.sharedRank);
  MakeCamera({}, 8.0f, {"Default", "Screen0", "Screen1", "Screen2", "Screen3", "ScreenAll"});
  // The second block is offset so each shows alone on one side of the overlap.
  MakeBlock(c.first.layer, c.first.order, kRed, {-2.0f, 0.0f}, {8.0f, 8.0f});
  MakeBlock(c.second.layer, c.second.order, kBlue, {2.0f, 0.0f}, {8.0f, 8.0f});

  const Picture p = Draw();
  // The middle pixel lies in both blocks and shows the winner. The side pixels show that both were
  // drawn, so a block that failed to appear cannot pass for a hidden one.
  EXPECT_EQ(p.At(kWidth / 2, kHeight / 2), c.top);
  EXPECT_EQ(p.At(kWidth / 2 - 20, kHeight / 2), kRedPx);
  EXPECT_EQ(p.At(kWidth / 2 + 20, kHeight / 2), kBluePx);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, EngineSortingTest,
    ::testing::Values(
        // Screens and the shared layer rank together, so their orders interleave.
        SortCase{"ScreenGroundOverSharedCrateBehind", {"Screen0", 10}, {"ScreenAll", 5}, 1, kRedPx},
        SortCase{"SharedCrateInFrontOverScreenGround", {"Screen0", 10}, {"ScreenAll", 15}, 1, kBluePx},
        SortCase{"HigherOrderBeatsLaterCreation", {"ScreenAll", 20}, {"Screen1", 15}, 1, kRedPx},
        SortCase{"NegativeOrderSortsBelow", {"Screen2", -1}, {"ScreenAll", -2}, 1, kRedPx},
        SortCase{"LastScreenInterleavesToo", {"ScreenAll", 6}, {"Screen3", 7}, 1, kBluePx},
        SortCase{"EqualOrderLaterCreatedOnTop", {"ScreenAll", 10}, {"Screen0", 10}, 1, kBluePx},
        SortCase{"RankBeatsAnyOrder", {"Default", 100}, {"Screen0", 0}, 1, kBluePx},
        SortCase{"SharedRankedAboveScreens", {"ScreenAll", -50}, {"Screen1", 50}, 2, kRedPx}),
    [](const auto& info) { return std::string(info.param.name); });

class EngineSortingCameraTest : public DrawingTest {};

TEST_F(EngineSortingCameraTest, CamerasDrawInIncreasingDepthWhateverTheirCreationOrder) {
  // The camera of depth 1 is made first and its block has order -1000 against 1000, so blue can
  // win the middle by camera depth alone.
  MakeCamera({}, 8.0f, {"Screen1"}, {0, 0, 1, 1}, 1);
  MakeCamera({}, 8.0f, {"Screen0"}, {0, 0, 1, 1}, 0);
  MakeBlock("Screen0", 1000, kRed, {-2.0f, 0.0f}, {8.0f, 8.0f});
  MakeBlock("Screen1", -1000, kBlue, {2.0f, 0.0f}, {8.0f, 8.0f});
  const Picture p = Draw();
  EXPECT_EQ(p.At(kWidth / 2, kHeight / 2), kBluePx);
  EXPECT_EQ(p.At(kWidth / 2 - 20, kHeight / 2), kRedPx);
}

TEST_F(EngineSortingCameraTest, SortingRankChangeTakesEffectOnTheNextFrame) {
  engine().layers.SetSortingRank("ScreenAll", 0);
  engine().layers.SetSortingRank("Screen0", 0);
  MakeCamera({}, 8.0f, {"Screen0", "ScreenAll"});
  MakeBlock("ScreenAll", 0, kRed, {0.0f, 0.0f}, {8.0f, 8.0f});
  MakeBlock("Screen0", 0, kBlue, {0.0f, 0.0f}, {8.0f, 8.0f});
  EXPECT_EQ(Draw().At(kWidth / 2, kHeight / 2), kBluePx);
  // Rank and order tied until here, so blue won by being made later; rank 3 against 0 must now
  // lift red without remaking either block.
  engine().layers.SetSortingRank("ScreenAll", 3);
  EXPECT_EQ(Draw().At(kWidth / 2, kHeight / 2), kRedPx);
}

}  // namespace
