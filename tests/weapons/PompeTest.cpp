#include "WeaponsFixture.h"

namespace {

using namespace weaponstest;

class PompeTest : public WeaponsTest {
 protected:
  void SetUp() override {
    WeaponsTest::SetUp();
    VideSols(0);
    PersoA(7.0f);
    Arme(kCollines);
    Frames(30);
  }
  // In the middle of the wedge, 17.5 ahead of the weapon.
  Vec2 Milieu() { return {weapon().GetPosition().x + 17.5f, weapon().GetPosition().y - 1.5f}; }
};

TEST_F(PompeTest, AnEnemyInTheWedgeDuringTheFirstTenthDiesByTheShotgun) {
  Ennemi(0, Milieu());
  Frames(1);
  weapon().ClickButtonFire();
  weapon().ReleaseButtonFire();
  ASSERT_TRUE(weapon().pompe->activeSelf());
  Frames(2);
  EXPECT_FALSE(Vivant(0));
  EXPECT_EQ(Kills("pompe"), 1);
  EXPECT_EQ(variables().score, 10);
}

TEST_F(PompeTest, AnEnemyComingInAfterTheWindowLives) {
  weapon().ClickButtonFire();
  weapon().ReleaseButtonFire();
  Frames(7);  // 0.117 s: the area has closed, the last frames still show
  ASSERT_TRUE(weapon().pompe->activeSelf());
  Ennemi(0, Milieu());
  Frames(3);
  EXPECT_TRUE(Vivant(0));
  for (int f = 0; f < 10 && weapon().pompe->activeSelf(); ++f) Frames(1);
  EXPECT_FALSE(weapon().pompe->activeSelf()) << "off by itself after its last frame";
}

TEST_F(PompeTest, TheBlastFollowsTheCharacterAndLastsLongerAtHalfSpeed) {
  weapon().ClickButtonFire();
  weapon().ReleaseButtonFire();
  Frames(1);
  perso().transform().SetPosition(Vec3{kColonne, 15.0f, 0.0f});
  Frames(2);
  EXPECT_FLOAT_EQ(weapon().pompe->transform.position().y, weapon().GetPosition().y - 0.5f);
  EXPECT_GT(weapon().GetPosition().y, 14.0f);

  for (int f = 0; f < 20; ++f) Frames(1);
  engine().time.timeScale = 0.5f;
  const double debut = Now();
  Frames(40);  // the next shot is due 0.4 scaled seconds after the last: 0.8 real
  weapon().ClickButtonFire();
  weapon().ReleaseButtonFire();
  const double tir = weapon().timeShoot;
  ASSERT_GT(tir, debut);
  int f = 0;
  while (weapon().pompe->activeSelf() && f < 60) {
    Frames(1);
    ++f;
  }
  // 0.17 scaled seconds: 0.34 real, each of its six frame changes falling on a frame step.
  EXPECT_GE(f * kFrame, 0.34 - 1e-6);
  EXPECT_LE(f * kFrame, 0.34 + 6 * kFrame);
  engine().time.timeScale = 1.0f;
}

}  // namespace
