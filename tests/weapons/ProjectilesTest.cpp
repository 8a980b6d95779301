/*
 * Launches projectiles directly with projectiles().Active(stage, muzzle), bypassing the weapon and
 * the fire button, then follows each flight frame by frame through its slot's object, body and
 * sprite. The stage picks what is launched, and slots are handed out in turn, so a case finds its
 * first launch at index 0 and its second at index 1. Outcomes are read from state shared with the
 * rest of the game: kills by death type, score, and the ring indexes of impacts and shards.
 * Platforms and enemies have to be placed a frame step before the launch that should meet them.
 */
#include "WeaponsFixture.h"

#include "platform/Body2D.h"

#include <set>

namespace {

using namespace weaponstest;

TEST_F(WeaponsTest, TheRingHasTenObjectsAndTheEleventhLaunchTakesOverTheFirst) {
  // The set drops duplicates, so a size of ten proves that no object was handed out twice.
  std::set<const GameObject*> objets;
  for (int i = 0; i < ProjectilesScript::combienProjectiles; ++i) {
    projectiles().Active(kIntro, {-40.0f, 10.0f});
    const auto s = static_cast<std::size_t>(i);
    const GameObject* g = projectiles().projectiles[s];
    objets.insert(g);
    EXPECT_TRUE(g->activeSelf());
    // A bullet starts 7 ahead and 0.5 up, at 160 with a whole vertical speed within 10.
    EXPECT_FLOAT_EQ(g->transform.position().x, -33.0f);
    EXPECT_FLOAT_EQ(g->transform.position().y, 10.5f);
    const Vec2 v = projectiles().rb2d[s]->velocity();
    EXPECT_FLOAT_EQ(v.x, 160.0f);
    EXPECT_EQ(v.y, std::round(v.y));
    EXPECT_LE(std::fabs(v.y), 10.0f);
    EXPECT_EQ(*projectiles().GetProjectileCategorie(g), ArmeCategorie::Bullet);
    EXPECT_FALSE(projectiles().IsProjBoss(g));
  }
  EXPECT_EQ(objets.size(), 10u);
  EXPECT_EQ(projectiles().quelProjectile, 0);
  // Five frames at 160 a second carry the bullet about 13 units, from -33 to near -20. The return
  // to -33.5 below can then only come from the new launch.
  Frames(5);
  GameObject* premier = projectiles().projectiles[0];
  ASSERT_TRUE(premier->activeSelf()) << "still flying";
  ASSERT_GT(premier->transform.position().x, -30.0f);
  projectiles().Active(kWoods, {-40.0f, 10.0f});
  EXPECT_EQ(projectiles().projectiles[0], premier);
  EXPECT_FLOAT_EQ(premier->transform.position().x, -33.5f) << "restarted from the muzzle";
  EXPECT_EQ(*projectiles().GetProjectileType(premier), ArmeType::BouleFeu);
  EXPECT_EQ(projectiles().quelProjectile, 1);
  EXPECT_FALSE(projectiles().GetProjectileType(perso().gameObject())) << "not one of the ten";
}

TEST_F(WeaponsTest, AFireballKillsEveryEnemyItPassesAndFliesOnWhereABulletStopsAtTheFirst) {
  const Vec2 devant[] = {{-10.0f, 7.0f}, {10.0f, 7.0f}, {30.0f, 7.0f}};
  for (int q = 0; q < 3; ++q) Ennemi(q, devant[q]);
  Frames(1);
  // Its box spans 5.5 to 7.5, the enemies 4 to 14: every one is in its way.
  projectiles().Active(kWoods, {-40.0f, 7.5f});
  GameObject* boule = projectiles().projectiles[0];
  for (int f = 0; f < 30 && (Vivant(0) || Vivant(1) || Vivant(2)); ++f) Frames(1);
  EXPECT_FALSE(Vivant(0) || Vivant(1) || Vivant(2));
  // A fireball's kills are counted under the laser's death type.
  EXPECT_EQ(Kills("laser"), 3);
  EXPECT_EQ(variables().score, 30);
  EXPECT_TRUE(boule->activeSelf()) << "not stopped by what it kills";
  for (int f = 0; f < 60 && boule->activeSelf(); ++f) Frames(1);
  ASSERT_FALSE(boule->activeSelf()) << "gone past the view";

  for (int q = 0; q < 3; ++q) Ennemi(q, devant[q]);
  Frames(1);
  // Slot 1, because the fireball took slot 0. The bullet's kill goes under its own type, so the
  // three earlier kills do not disturb the count.
  projectiles().Active(kIntro, {-40.0f, 6.5f});
  GameObject* balle = projectiles().projectiles[1];
  for (int f = 0; f < 30 && balle->activeSelf(); ++f) Frames(1);
  EXPECT_FALSE(balle->activeSelf());
  EXPECT_FALSE(Vivant(0));
  EXPECT_TRUE(Vivant(1) && Vivant(2));
  EXPECT_EQ(Kills("bullet"), 1);
}

TEST_F(WeaponsTest, AnEnemyStillEnteringAtTheRightEdgeCannotBeHit) {
  // It scrolls 0.8 a frame: the fireball has passed it before it is 2 inside the view.
  Ennemi(0, {68.5f, 7.0f});
  // The fireball appears 6.5 ahead of the muzzle, at 62 + 6.5 = 68.5, right on the enemy. The
  // enemy needs four frames to get below 66, since 68.5 - 3 x 0.8 is still 66.1.
  Frames(1);
  projectiles().Active(kWoods, {62.0f, 7.5f});
  Frames(10);
  EXPECT_TRUE(Vivant(0));
  EXPECT_EQ(Kills("laser"), 0);
}

class PlatformScreensTest : public WeaponsTest {
 protected:
  // A wall of screen 1 from -20 to 20 and one of screen 0 from 30 to 70, both across the path
  // of a bullet fired at their middle height.
  void SetUp() override {
    WeaponsTest::SetUp();
    // Screen 1 has to be active, or its platforms would not be there to be passed through or hit.
    gestion().ActiveScreen(1);
    VideSols(0);
    VideSols(1);
    PoseSol(1, 0, 0.0f, -1.0f);
    PoseSol(0, 0, 50.0f, -1.0f);
    // The boxes follow the positions set above only at the next frame step.
    Frames(1);
    ASSERT_TRUE(sols(1).sol[0]->activeInHierarchy());
    ASSERT_TRUE(sols(1).bc2d[0]->enabled());
  }
  // Fired with the rainbow between screens 0 and 1 held at x, or not at all.
  GameObject* Tire(float rainbow) {
    // The launch adds 0.5 to the height: -1.5 becomes -1, where both walls are centred.
    projectiles().Active(kIntro, {-40.0f, -1.5f});
    GameObject* balle = projectiles().projectiles[0];
    for (int f = 0; f < 40 && balle->activeSelf(); ++f) {
      if (rainbow > -68.0f) {
        // Set again before every step so that the boundary stays put for the whole flight. The
        // second rainbow at 200 is out of view, which leaves screen 1 everything to the right of
        // the first.
        rainbows().vecPosition[0].x = rainbow;
        rainbows().vecPosition[1].x = 200.0f;
      }
      Frames(1);
    }
    return balle;
  }
};

TEST_F(PlatformScreensTest, APlatformOfAnotherScreenIsPassedThrough) {
  const GameObject* balle = Tire(-68.0f);
  EXPECT_FALSE(balle->activeSelf());
  const Vec2 ici = projectiles().GetOuProjectile(0);
  // Stopped at screen 0's wall, with the impact 3 ahead of where it was last seen, a frame's
  // flight or less before the wall.
  const float face = sols(0).vecPosition[0].x - 20.0f;
  EXPECT_GT(ici.x, face);
  EXPECT_LT(ici.x, face + 3.0f);
  // quelImpact is the slot the next impact will use, so the latest one is just before it. Adding
  // the ring size first keeps the index from becoming -1 when quelImpact has wrapped to 0.
  const int dernier =
      (impacts().quelImpact + ImpactsScript::combienImpacts - 1) % ImpactsScript::combienImpacts;
  EXPECT_TRUE(impacts().impacts[static_cast<std::size_t>(dernier)]->activeSelf());
  EXPECT_NEAR(impacts().vecPosition[static_cast<std::size_t>(dernier)].x, ici.x, 2.0f);
}

TEST_F(PlatformScreensTest, ThePlatformOfTheScreenItFliesOverStopsIt) {
  const GameObject* balle = Tire(-30.0f);  // between -30 and 200, screen 1 is shown
  EXPECT_FALSE(balle->activeSelf());
  const Vec2 ici = projectiles().GetOuProjectile(0);
  // The two walls' left faces are set 50 apart, so this window of 3 cannot be confused with a stop
  // at screen 0's wall.
  const float face = sols(1).vecPosition[0].x - 20.0f;
  EXPECT_GT(ici.x, face);
  EXPECT_LT(ici.x, face + 3.0f);
}

TEST_F(WeaponsTest, AProjectileLeavingTheViewVanishesAndOneFallingOutShowsTheFallImpact) {
  // With the platforms out of the way, no hit on one can move the impact index compared below.
  VideSols(0);
  Frames(1);
  const int avant = impacts().quelImpact;
  // Starts at 60 + 7 = 67, one unit from the view's edge at 68.
  projectiles().Active(kIntro, {60.0f, 10.0f});
  Frames(10);
  EXPECT_FALSE(projectiles().projectiles[0]->activeSelf());
  EXPECT_EQ(impacts().quelImpact, avant) << "no impact for one gone sideways";

  // A bone thrown from low down falls below -30.
  projectiles().Active(kCave, {-40.0f, -25.0f});
  for (int f = 0; f < 60 && projectiles().projectiles[1]->activeSelf(); ++f) Frames(1);
  EXPECT_FALSE(projectiles().projectiles[1]->activeSelf());
  EXPECT_LT(projectiles().GetOuProjectile(1).y, -30.0f);
}

TEST_F(WeaponsTest, ABoneGrowsToItsThirdFrameAndAFireballAlternatesWithATrail) {
  VideSols(0);
  const SpritesScript& sheet = *SpritesScript::instance;
  projectiles().Active(kCave, {-40.0f, 30.0f});
  std::vector<const Sprite*> vus;
  for (int f = 0; f < 30; ++f) {
    const Sprite* s = projectiles().projectileScripts[0]->sr[0]->sprite;
    // A sprite is noted only when it differs from the last one, so 30 frames shrink to the order
    // of the images. A loop back to the first would add a fourth entry.
    if (vus.empty() || vus.back() != s) vus.push_back(s);
    Frames(1);
  }
  EXPECT_EQ(
      vus, (std::vector<const Sprite*>{&sheet.GetSpriteProjectile("os-0"), &sheet.GetSpriteProjectile("os-1"),
                                       &sheet.GetSpriteProjectile("os-2")}));

  projectiles().Active(kWoods, {-40.0f, 30.0f});
  int changements = 0;
  const Sprite* avant = projectiles().projectileScripts[1]->sr[0]->sprite;
  const int eclats = EclatsScript::instance->quelEclat;
  for (int f = 0; f < 18; ++f) {
    Frames(1);
    const Sprite* s = projectiles().projectileScripts[1]->sr[0]->sprite;
    if (s != avant) ++changements;
    avant = s;
  }
  // 0.3 s at 0.075 a frame, and a shard every other step.
  EXPECT_GE(changements, 3);
  EXPECT_LE(changements, 4);
  // 18 frames at one shard every other step make 9; the modulo keeps the difference right if the
  // shard ring wraps meanwhile.
  EXPECT_EQ((EclatsScript::instance->quelEclat - eclats + EclatsScript::combienEclats) %
                EclatsScript::combienEclats,
            9);
}

}  // namespace
