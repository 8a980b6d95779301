#include "WeaponsFixture.h"

namespace {

using namespace weaponstest;

// The muzzle at the character column: x = -35, samples at the weapon's y - 2 .. y + 1. The view
// ends at 68 whatever the screen shape.
constexpr float kBouche = kColonne + 4.5f;
constexpr float kBord = 68.0f;
constexpr float kY = 7.0f;

class LaserTraceTest : public WeaponsTest {
 protected:
  void SetUp() override {
    WeaponsTest::SetUp();
    Arme(kVille);
    for (int s = 0; s < 3; ++s) VideSols(s);
    perso().vecPosition = {kColonne, kY, 0.0f};
    weapon().vecRecaleAnim[0] = {};
    laser().Boom(kVille, 0);
  }
  // A platform whose left face is at x and whose top is at `top`, on a screen.
  void Face(int screen, std::size_t i, float x, float top) {
    const Vec2 z = sols(screen).bc2d[i]->size();
    PoseSol(screen, i, x + z.x * 0.5f, top - 4.0f);
  }
  void Rainbow(int r, float x) { rainbows().vecPosition[static_cast<std::size_t>(r)].x = x; }
  // Where the drawn beam ends.
  float Pointe() { return kBouche + laser().largeurLaser; }
};

TEST_F(LaserTraceTest, WithNothingAtItsHeightTheBeamReachesTheViewEdge) {
  Face(0, 0, 0.0f, kY - 3.0f);  // top exactly at the lowest sample: not strictly inside
  laser().Laser();
  EXPECT_FLOAT_EQ(Pointe(), kBord);
  EXPECT_EQ(laser().ouLaserTouche.x, LaserScript::kAucun) << "no impact past the edge";
}

TEST_F(LaserTraceTest, APlatformAtTheLowestSampleStopsIt) {
  Face(0, 0, 0.0f, kY - 2.0f + 0.5f);
  laser().Laser();
  EXPECT_FLOAT_EQ(Pointe(), -0.5f);
  EXPECT_FLOAT_EQ(laser().ouLaserTouche.x, 0.0f);
  EXPECT_FLOAT_EQ(laser().ouLaserTouche.y, kY - 0.5f);
}

TEST_F(LaserTraceTest, ThePlayedScreensNearestPlatformStopsItHalfAUnitShort) {
  Face(0, 0, kBouche + 40.0f, kY + 4.0f);
  Face(0, 1, kBouche + 20.0f, kY + 4.0f);
  laser().Laser();
  EXPECT_FLOAT_EQ(laser().correctionX, 1.0f);
  EXPECT_FLOAT_EQ(Pointe(), kBouche + 19.5f);
  // The beam's area spans it with a point one unit behind the muzzle.
  const PolygonTrigger& poly = *laser().polyLaser;
  ASSERT_EQ(poly.pointCount(), 5);
  laser().ToucheLaser();
  EXPECT_FLOAT_EQ(poly.points()[0].x, -laser().largeurLaser * 0.5f - 1.0f);
  EXPECT_FLOAT_EQ(poly.points()[2].x, laser().largeurLaser * 0.5f);
}

TEST_F(LaserTraceTest, APlatformOfTheNextScreenAcrossTheRainbowStopsItAtTheRainbow) {
  Rainbow(0, 10.0f);
  Face(1, 0, 5.0f, kY + 4.0f);   // starts left of the rainbow: its screen begins at 10
  Face(0, 0, 30.0f, kY + 4.0f);  // beyond the rainbow, screen 0 is not shown: ignored
  Face(2, 0, 20.0f, kY + 4.0f);  // the screen after is not in view while rainbow 1 is parked
  laser().Laser();
  EXPECT_FLOAT_EQ(laser().correctionX, 2.0f);
  EXPECT_FLOAT_EQ(Pointe(), 10.0f - 1.5f);
}

TEST_F(LaserTraceTest, TheThirdScreenCountsPastTheSecondRainbow) {
  Rainbow(0, 0.0f);
  Rainbow(1, 30.0f);
  Face(2, 0, 40.0f, kY + 4.0f);
  laser().Laser();
  EXPECT_FLOAT_EQ(laser().correctionX, 1.0f);
  EXPECT_FLOAT_EQ(Pointe(), 40.0f - 0.5f);
}

TEST_F(LaserTraceTest, TwoScreensWithTheSameNearestObstacleLetTheBeamRunToTheEdge) {
  Rainbow(0, 10.0f);
  Face(0, 0, 10.0f, kY + 4.0f);
  Face(1, 0, 5.0f, kY + 4.0f);
  laser().Laser();
  EXPECT_FLOAT_EQ(Pointe(), kBord);
}

TEST_F(WeaponsTest, TheImpactAtTheBeamsEndFlickersEveryOtherFrame) {
  VideSols(0);
  PersoA(kY);
  Arme(kVille);
  // A wall 40 ahead, tall enough for every height the weapon bobs through.
  PoseSol(0, 0, 30.0f, kY);
  weapon().ClickButtonFire();
  Frames(3);
  ASSERT_TRUE(weapon().laser->activeSelf());
  ASSERT_LT(laser().ouLaserTouche.x, kBord);
  std::vector<int> nouveaux;
  for (int f = 0; f < 8; ++f) {
    const int avant = impacts().quelImpact;
    Frames(1);
    nouveaux.push_back((impacts().quelImpact - avant + ImpactsScript::combienImpacts) %
                       ImpactsScript::combienImpacts);
  }
  for (std::size_t i = 1; i < nouveaux.size(); ++i) EXPECT_EQ(nouveaux[i] + nouveaux[i - 1], 1) << i;
  weapon().ReleaseButtonFire();
}

}  // namespace
