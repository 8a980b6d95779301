#include "world/WorldFixture.h"

#include "ground/FondScript.h"
#include "ground/MilieuScript.h"
#include "platform/Sprite.h"

namespace {

using worldtest::WorldTest;

class FondScriptTest : public WorldTest {
 protected:
  FondScript& Fond() { return *gestion().fondScript[0]; }
  MilieuScript& Milieu() { return *gestion().milieuScript[0]; }
  static float X(const CoucheFondScript& c, int i) {
    return c.tileSprites[static_cast<std::size_t>(i)]->gameObject()->transform.position().x;
  }
};

TEST_F(FondScriptTest, TheFarLayerMovesAtAQuarterAndTheMiddleAtHalfThePlatformSpeed) {
  const struct {
    const char* name;
    const char* timeSpeed;
    float fond, milieu;
  } cases[] = {{"normal", "timeSpeed=1", 12, 24}, {"paused", "timeSpeed=0", 0, 0}};
  for (const auto& c : cases) {
    StartGame({c.timeSpeed});
    const double fond = Fond().posXreference, milieu = Milieu().posXreference;
    Frames(60);
    EXPECT_NEAR(fond - Fond().posXreference, c.fond, 1e-3) << c.name;
    EXPECT_NEAR(milieu - Milieu().posXreference, c.milieu, 1e-3) << c.name;
  }
}

TEST_F(FondScriptTest, TilesWrapARingLengthAndAreDrawnOnlyNearTheView) {
  StartGame({"timeSpeed=0"});
  FondScript& f = Fond();
  Frames(1);
  EXPECT_EQ(X(f, 0), -101.0f);
  EXPECT_EQ(X(f, 3), 103.0f);
  EXPECT_TRUE(f.tileSprites[0]->enabled()) << "-101 is within half a tile of the left edge";
  EXPECT_FALSE(f.tileSprites[3]->enabled()) << "103 is past 68 + 34";
  EXPECT_TRUE(f.tileSprites[1]->enabled());
  // Tile 0 reaches the wrap line and jumps in the same frame.
  f.posXreference = -154.0;
  Frames(1);
  EXPECT_EQ(X(f, 0), 118.0f);
  EXPECT_DOUBLE_EQ(f.ouX[0], 272.0);
  EXPECT_FALSE(f.tileSprites[0]->enabled());
  EXPECT_EQ(X(f, 1), -86.0f);
}

TEST_F(FondScriptTest, AStageChangeSwapsBothImagesInPlace) {
  StartGame({"timeSpeed=0"});
  const std::vector<float> avant = {X(Fond(), 0), X(Fond(), 1), X(Fond(), 2), X(Fond(), 3)};
  gestion().ChargeNextStage(8, 0, 0);
  const char* fonds[] = {"fonds/woods-fond-0", "fonds/woods-fond-1"};
  const char* milieux[] = {"milieux/woods-milieu-0", "milieux/woods-milieu-1"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Fond().tileSprites[static_cast<std::size_t>(i)]->sprite->name, fonds[i % 2]);
    EXPECT_EQ(Milieu().tileSprites[static_cast<std::size_t>(i)]->sprite->name, milieux[i % 2]);
    EXPECT_EQ(X(Fond(), i), avant[static_cast<std::size_t>(i)]);
  }
  EXPECT_LT(Fond().tileSprites[0]->sortingOrder, Milieu().tileSprites[0]->sortingOrder);
  EXPECT_LT(Milieu().tileSprites[0]->sortingOrder, 13) << "behind every platform, shadow and enemy";
}

}  // namespace
