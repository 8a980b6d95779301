/*
 * Plays the fire button by hand on the weapon of a chosen stage, then reads what the weapon did
 * after whole 60 fps frame steps. A shot is recognised by a change of weapon().timeShoot, which
 * Tirs collects over a number of frames; other cases look at the beam, the sprites or the camera
 * offset. The usual order is Arme, a pause that lets the weapon settle, a press, and a release,
 * since a button left down can still cause shots in later frames.
 */
#include "WeaponsFixture.h"

#include "platform/Camera.h"
#include "platform/Time.h"

#include <cmath>

namespace {

using namespace weaponstest;

struct Intervalle {
  const char* name;
  int stage;
  // Shortest time in seconds between two shots at normal time speed.
  double interval;
};

class PressTest : public WeaponsTest, public ::testing::WithParamInterface<Intervalle> {};

// A press during the interval is served once it ends, if that is within 0.15 s of the press
// and the button is still down; a held button never repeats.
TEST_P(PressTest, APressDuringTheIntervalIsServedOnlyIfHeldAndSoonEnough) {
  const Intervalle c = GetParam();
  Arme(c.stage);
  // Half a second, longer than the longest interval here (0.4), so no earlier shot can hold back
  // the first press.
  Frames(30);
  const double premier = Now();
  weapon().ClickButtonFire();
  ASSERT_EQ(weapon().timeShoot, premier) << "the first press fires at once";
  weapon().ReleaseButtonFire();

  // Pressed 0.1 s before the interval ends, and held.
  const int avant = static_cast<int>(std::lround((c.interval - 0.1) * 60.0));
  // For the gun (0.15 - 0.1) x 60 is 3 frames, for the shotgun 0.3 x 60 is 18. The button is up
  // all this time, so nothing may fire.
  EXPECT_TRUE(Tirs(avant).empty());
  weapon().ClickButtonFire();
  EXPECT_EQ(weapon().timeShoot, premier) << "nothing while the interval runs";
  // One second is more than twice the longest interval, so a weapon that repeated while held would
  // show a second shot.
  const std::vector<double> servis = Tirs(60);
  ASSERT_EQ(servis.size(), 1u) << "served once, never repeated while held";
  EXPECT_GE(servis[0] - premier, c.interval - 1e-6);
  // A waiting press is served on a frame step, so it may come up to one frame after the interval
  // ends; 1e-6 absorbs rounding in the clock.
  EXPECT_LE(servis[0] - premier, c.interval + kFrame + 1e-6);
  weapon().ReleaseButtonFire();

  // The same late press released before the interval ends never fires.
  Frames(60);
  weapon().ClickButtonFire();
  const double second = weapon().timeShoot;
  weapon().ReleaseButtonFire();
  Frames(avant);
  weapon().ClickButtonFire();
  // The press is held for one step and so seen by the weapon, then dropped early: for the gun it
  // is down from frame 3 to frame 4, while the interval ends at frame 9.
  Frames(1);
  weapon().ReleaseButtonFire();
  EXPECT_TRUE(Tirs(60).empty());
  EXPECT_EQ(weapon().timeShoot, second);

  // Held, but pressed more than 0.15 s before the interval ends: too early to be served.
  if (c.interval > 0.2) {
    Frames(60);
    weapon().ClickButtonFire();
    weapon().ReleaseButtonFire();
    // The shotgun is pressed after 12 frames and the fireball after 9, both 0.2 s early. The gun
    // and the bones are left out because their intervals leave no time between the shot and such a
    // press.
    Frames(static_cast<int>(std::lround((c.interval - 0.2) * 60.0)));
    weapon().ClickButtonFire();
    // Holding the button does not renew the time of the press, so it stays too old even once the
    // interval is over.
    EXPECT_TRUE(Tirs(60).empty());
    weapon().ReleaseButtonFire();
  }
}

INSTANTIATE_TEST_SUITE_P(Weapons, PressTest,
                         ::testing::Values(Intervalle{"gun", kIntro, 0.15},
                                           Intervalle{"pompe", kCollines, 0.4}, Intervalle{"os", kCave, 0.2},
                                           Intervalle{"bouleFeu", kWoods, 0.35}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Cadence {
  const char* name;
  int stage;
  int frames;  // the minimum interval, a whole number of 60 fps frames
  bool tenu;   // fires while held, not once per press
};

class CadenceTest : public WeaponsTest, public ::testing::WithParamInterface<Cadence> {};

// The real clock counts in double and the intervals are float: an interval of exactly n frames
// must pass on the n-th frame, not one later.
TEST_P(CadenceTest, AnIntervalOfExactlyNFramesPassesOnTheNthFrame) {
  const Cadence c = GetParam();
  Arme(c.stage);
  Frames(30);
  weapon().ClickButtonFire();
  if (c.tenu) {
    // Held: the shots follow each other n frames apart.
    const std::vector<double> t = Tirs(c.frames * 4 + 1);
    // The first shot comes on frame 1 and the fifth on frame 4n + 1: for n = 9, frames 1, 10, 19,
    // 28 and 37. One frame late per shot would leave only four.
    ASSERT_EQ(t.size(), 5u);
    for (std::size_t i = 1; i < t.size(); ++i)
      EXPECT_NEAR((t[i] - t[i - 1]) * 60.0, c.frames, 1e-6) << "shot " << i;
    return;
  }
  const double premier = weapon().timeShoot;
  // These weapons fire inside the press itself, before any frame step, so the count of frames
  // starts exactly here.
  ASSERT_EQ(premier, Now());
  weapon().ReleaseButtonFire();
  Frames(c.frames - 1);
  weapon().ClickButtonFire();
  // Released before the next step, so that the refused press cannot be served by it and pass for
  // the shot of the n-th frame.
  weapon().ReleaseButtonFire();
  EXPECT_EQ(weapon().timeShoot, premier) << "one frame short is refused";
  Frames(1);
  weapon().ClickButtonFire();
  weapon().ReleaseButtonFire();
  EXPECT_NEAR((weapon().timeShoot - premier) * 60.0, c.frames, 1e-6) << "the n-th frame fires";
}

INSTANTIATE_TEST_SUITE_P(Weapons, CadenceTest,
                         ::testing::Values(Cadence{"machineGun", kEglise, 9, true},
                                           Cadence{"os", kCave, 12, false},
                                           Cadence{"pompe", kCollines, 24, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponsTest, TheMachineGunFiresEveryIntervalWhileHeldAndStopsAtRelease) {
  Arme(kEglise);
  Frames(30);
  const double avant = weapon().timeShoot;
  weapon().ClickButtonFire();
  EXPECT_EQ(weapon().timeShoot, avant) << "a press alone fires nothing";
  const std::vector<double> t = Tirs(90);
  ASSERT_GE(t.size(), 9u);
  // 90 frames hold ten shots at 9 frames apart (1, 10, ... 82), or nine if each interval takes a
  // tenth frame (1, 11, ... 81).
  EXPECT_LE(t.size(), 10u);
  // The clock now stands at the 90th step, so the first one was 89 frames ago.
  EXPECT_NEAR(t[0], Now() - 89 * kFrame, 1e-6) << "the first shot at the first frame step held";
  for (std::size_t i = 1; i < t.size(); ++i) {
    EXPECT_GE(t[i] - t[i - 1], 0.15 - 1e-6);
    EXPECT_LE(t[i] - t[i - 1], 0.15 + kFrame + 1e-6);
  }
  weapon().ReleaseButtonFire();
  EXPECT_TRUE(Tirs(30).empty());
  // Every shot is a bullet of the ring.
  EXPECT_EQ(*projectiles().projectileCategorie[0], ArmeCategorie::Bullet);
}

TEST_F(WeaponsTest, IsFiringLastsAPressAndIsRefreshedWhileTheBeamIsHeld) {
  Arme(kIntro);
  Frames(10);
  EXPECT_FALSE(weapon().IsFiring());
  // Paused, a window divided by a zero time scale never closes: only a press opens one.
  engine().time.timeScale = 0.0f;
  EXPECT_FALSE(weapon().IsFiring()) << "never fired";
  engine().time.timeScale = 1.0f;
  weapon().ClickButtonFire();
  weapon().ReleaseButtonFire();
  // 8 frames are 0.133 s and 10 are 0.167 s: the window a single press opens closes between the
  // two.
  Frames(8);
  EXPECT_TRUE(weapon().IsFiring());
  Frames(2);
  EXPECT_FALSE(weapon().IsFiring());

  Arme(kVille);
  weapon().ClickButtonFire();
  // A full second outlasts that window many times over, so the held beam has to keep renewing it.
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    ASSERT_TRUE(weapon().IsFiring()) << "frame " << i;
  }
  weapon().ReleaseButtonFire();
  Frames(10);
  EXPECT_FALSE(weapon().IsFiring());
  EXPECT_EQ(weapon().GetWeaponType(), ArmeCategorie::Laser);
  Arme(kIntro);
  EXPECT_EQ(weapon().GetWeaponType(), ArmeCategorie::Bullet) << "the category, not the type";
}

TEST_F(WeaponsTest, TheLaserIsOnWhileHeldAndOffAtReleaseOrAtAStageWithoutIt) {
  Arme(kVille);
  Frames(2);
  GameObject* beam = weapon().laser;
  EXPECT_FALSE(beam->activeSelf());
  weapon().ClickButtonFire();
  EXPECT_FALSE(beam->activeSelf()) << "on from the first frame step held";
  Frames(1);
  EXPECT_TRUE(beam->activeSelf());
  EXPECT_GT(laser().largeurLaser, 0.0f);
  EXPECT_FLOAT_EQ(laser().sr[0]->color.b, 4.0f / 255.0f) << "yellow in town";
  Frames(20);
  EXPECT_TRUE(beam->activeSelf());
  weapon().ReleaseButtonFire();
  // Checked without a frame step: the release itself switches the beam off.
  EXPECT_FALSE(beam->activeSelf());

  Arme(kSquid);
  weapon().ClickButtonFire();
  Frames(2);
  EXPECT_TRUE(beam->activeSelf());
  EXPECT_FLOAT_EQ(laser().sr[0]->color.b, 146.0f / 255.0f) << "the squid's tint";
  Arme(kIntro);
  EXPECT_FALSE(beam->activeSelf()) << "a stage without the laser switches it off, held or not";
  // The button is still down, so these frames would relight the beam if the new stage allowed it.
  Frames(5);
  EXPECT_FALSE(beam->activeSelf());
  weapon().ReleaseButtonFire();
}

TEST_F(WeaponsTest, AShotgunShotKicksEveryCameraDownAndTheShakeEasesBack) {
  Arme(kCollines);
  Frames(30);
  weapon().ClickButtonFire();
  weapon().ReleaseButtonFire();
  EXPECT_FLOAT_EQ(weapon().GetPosCamsY(), -1.4f);
  float attendu = -1.4f;
  int pas = 0;
  while (weapon().GetPosCamsY() != 0.0f && pas < 20) {
    Frames(1);
    ++pas;
    // Each step keeps 0.4 of the offset and snaps to zero within 0.02: -0.56, -0.224, -0.0896,
    // -0.0358, then -0.0143 becomes 0 on the fifth.
    attendu *= 0.4f;
    if (std::fabs(attendu) <= 0.02f) attendu = 0.0f;
    ASSERT_NEAR(weapon().GetPosCamsY(), attendu, 1e-5f) << "step " << pas;
  }
  EXPECT_EQ(pas, 5) << "-1.4 x 0.4^5 is within the snap";
  // The camera reads the offset before the weapon eases it, so it needs one more frame to show the
  // zero.
  Frames(1);
  EXPECT_EQ(CamScript(0).transform().position().y, 0.0f);

  // Fast enough that one easing step reaches zero.
  weapon().ShakeScreens(4.0f);
  // A normal step removes 0.6 of the offset; at this time scale it removes 0.6 / 0.6, the whole of
  // it.
  engine().time.timeScale = 1.0f / 0.6f;
  Frames(1);
  EXPECT_EQ(weapon().GetPosCamsY(), 0.0f);
  engine().time.timeScale = 1.0f;
}

TEST_F(WeaponsTest, TheCamerasFollowTheShake) {
  Arme(kCollines);
  Frames(30);
  weapon().ClickButtonFire();
  weapon().ReleaseButtonFire();
  Frames(1);
  // The camera placed itself during that frame step, before the weapon eased the offset.
  EXPECT_FLOAT_EQ(CamScript(0).transform().position().y, -1.4f);
}

struct Bob {
  const char* name;
  int stage;
  int image;
  // Expected lift of the weapon, on top of the character's height and the stage's own weapon
  // offset.
  float y;
};

class BobTest : public WeaponsTest, public ::testing::WithParamInterface<Bob> {};

TEST_P(BobTest, TheWeaponBobsWithTheCharactersFrame) {
  const Bob c = GetParam();
  Arme(c.stage);
  // The image is forced and the placement called directly, with no frame step between them that
  // could let the animation move on to another image.
  perso().quelleImageJouePerso[0] = c.image;
  weapon().GerePosition(0);
  EXPECT_EQ(weapon().vecRecaleAnim[0].y, c.y);
  const Vec2 pos = Stages::instance->GetPosWeapon(c.stage);
  const Vec3 p = perso().GetPosition();
  const Vec3 w = weapon().srWeapons[0]->gameObject()->transform.position();
  EXPECT_FLOAT_EQ(w.x, p.x + pos.x);
  EXPECT_FLOAT_EQ(w.y, p.y + pos.y + c.y);
}

// Image 1 lifts the weapon by 1 in the intro but by nothing in the surf case, so the bob depends
// on the stage as well as on the image.
INSTANTIATE_TEST_SUITE_P(
    Weapons, BobTest,
    ::testing::Values(Bob{"classiqueRest", kIntro, 0, 0}, Bob{"classiqueRun1", kIntro, 1, 1},
                      Bob{"classiqueRun3", kIntro, 3, 1}, Bob{"classiqueRun2", kIntro, 2, 0},
                      Bob{"classiqueJump", kIntro, 10, 0}, Bob{"classiqueFall", kIntro, 20, 1},
                      Bob{"ailesRest", kWoods, 0, 0}, Bob{"ailesBeatLow", kWoods, 11, -1},
                      Bob{"ailesBeatHigh", kWoods, 13, 1}, Bob{"ailesGlide", kWoods, 16, 0},
                      Bob{"surf", 5, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponsTest, AShotShowsTheShootingFramesThenRests) {
  PersoA(7.0f);
  Arme(kCollines);
  Frames(30);
  const SpritesScript& sheet = *SpritesScript::instance;
  auto montre = [&](int n) {
    return weapon().srWeapons[0]->sprite == &sheet.GetSpriteWeapon("collines0-weapon-" + std::to_string(n));
  };
  ASSERT_TRUE(montre(0));
  weapon().ClickButtonFire();
  weapon().ReleaseButtonFire();
  // The shotgun: frame 1 for 0.1, frame 2 for 0.2, frame 3 for one step, then rest.
  std::vector<int> vus;
  // The sprite is looked at before each step, so the image set by the press itself is caught. Half
  // a second covers the whole sequence and leaves time to see that rest is final.
  for (int f = 0; f < 30; ++f) {
    for (int n = 0; n < 4; ++n)
      if (montre(n) && (vus.empty() || vus.back() != n)) vus.push_back(n);
    Frames(1);
  }
  EXPECT_EQ(vus, (std::vector<int>{1, 2, 3, 0}));
}

}  // namespace

namespace {

using namespace weaponstest;

TEST_F(WeaponsTest, AHiddenScreenHidesItsWeaponCopiesAndADeathByContactHidesThemAll) {
  // Gives both states to compare: screens 0 and 1 shown, 2 and 3 hidden.
  gestion().ActiveScreen(1);
  auto montre = [&](int s) {
    const auto i = static_cast<std::size_t>(s);
    return weapon().srWeapons[i]->gameObject()->activeSelf() && laser().sr[i]->gameObject()->activeSelf() &&
           pompe().sr[i]->gameObject()->activeSelf() &&
           projectiles().projectileScripts[0]->sr[i]->gameObject()->activeSelf();
  };
  // Not simply the opposite of montre: all four copies must be off, so a screen with only some of
  // them hidden fails both. This one looks at the ring's last projectile, montre at its first.
  auto cache = [&](int s) {
    const auto i = static_cast<std::size_t>(s);
    return !weapon().srWeapons[i]->gameObject()->activeSelf() && !laser().sr[i]->gameObject()->activeSelf() &&
           !pompe().sr[i]->gameObject()->activeSelf() &&
           !projectiles().projectileScripts[9]->sr[i]->gameObject()->activeSelf();
  };
  EXPECT_TRUE(montre(0) && montre(1));
  EXPECT_TRUE(cache(2) && cache(3)) << "hidden at start-up with their screens";
  gestion().DesactiveScreen(1);
  EXPECT_TRUE(cache(1));
  EXPECT_TRUE(montre(0));
  // Screen 0 is still shown at this point, so only the death can have hidden its copies.
  perso().LanceGameOverToucheEnnemi();
  EXPECT_TRUE(cache(0));
}

}  // namespace
