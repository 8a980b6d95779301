/*
 * Checks the pool of blood drops, a ring of 200 slots that bursts fill in volleys of four. A burst
 * sends its drops flying over several frames; a drop that touches a platform may stick, which
 * turns its body kinematic and makes it scroll with the ground until it leaves the view. Some
 * tests launch whole bursts and check ranges, since speeds and layers are random. Others place one
 * drop by hand and call the contact directly, so that a single condition decides. The stage given
 * to screen 0 chooses between ground and water.
 */
#include "effects/EffectsFixture.h"

#include "platform/Body2D.h"
#include "platform/Layers.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"

#include <string>

namespace {

using namespace effectstest;

class BloodTest : public EffectsTest {
 protected:
  GameObject& Goutte(int q) { return *blood().bloods[static_cast<std::size_t>(q)]; }
  // A stuck drop is recognised by its body type: flying drops are dynamic, stuck ones kinematic.
  bool Colle(int q) { return blood().rb2d[static_cast<std::size_t>(q)]->type() == Body2D::Type::Kinematic; }
  /// Index of a platform of screen 0 at height y whose middle is in the view.
  int SolA(float y) {
    for (std::size_t i = 0; i < sols(0).sol.size(); ++i) {
      const Vec3 p = sols(0).vecPosition[i];
      // Platforms reach 20 to each side, so a middle within 40 of the centre keeps the whole
      // platform between -60 and 60. The heights are compared exactly, and -1 reports that no
      // platform fits.
      if (p.y == y && p.x > -40.0f && p.x < 40.0f) return static_cast<int>(i);
    }
    return -1;
  }
  /// Drop q flying at p on world screen `screen`'s own layer, sent by a kill on `stage`.
  void Lance(int q, Vec2 p, int screen = 0, int stage = kIntro, const char* layer = "Screen0") {
    const auto s = static_cast<std::size_t>(q);
    Goutte(q).SetActive(true);
    Goutte(q).SetLayer(layer);
    // A drop that stuck earlier would still be kinematic, so it is made dynamic again before being
    // placed.
    blood().rb2d[s]->SetType(Body2D::Type::Dynamic);
    blood().quelScreen[s] = screen;
    blood().quelStage[s] = stage;
    Goutte(q).transform.SetPosition(Vec3{p.x, p.y, 0.0f});
  }
};

TEST_F(BloodTest, AKillSendsTwentyDropsInFiveVolleysOfFourAFrameApart) {
  blood().Active({0.0f, 20.0f}, 0, kCollines, 100, MortType::Bullet);
  EXPECT_EQ(Montres(blood().bloods), 0) << "the first volley waits 1/60 s";
  for (int volley = 1; volley <= 5; ++volley) {
    Frames(1);
    // quelBlood is the next ring slot to fill, so it grows by 4 a volley and stops at 20 after the
    // fifth.
    EXPECT_EQ(blood().quelBlood, 4 * volley);
  }
  Frames(5);
  EXPECT_EQ(blood().quelBlood, 20);
  int partout = 0;
  for (int q = 0; q < 20; ++q) {
    const auto s = static_cast<std::size_t>(q);
    const Vec2 v = blood().vecVelocity[s];
    EXPECT_GE(v.x, -69.0f);
    EXPECT_LE(v.x, -22.99f);
    EXPECT_GE(v.y, 46.0f);
    EXPECT_LE(v.y, 92.01f);
    EXPECT_GE(blood().color[s].r, 200.0f / 255.0f);
    EXPECT_EQ(blood().color[s].g, 0.0f);
    // Counts the drops on the shared layer. A quarter of 20 is 5, and the loose limits below leave
    // room for chance.
    partout += Goutte(q).layer() == engine().layers.RenderLayer("ScreenAll") ? 1 : 0;
  }
  EXPECT_GT(partout, 0);
  EXPECT_LT(partout, 12) << "about a quarter are drawn by every screen";
}

TEST_F(BloodTest, OverlappingBurstsShareTheirCountAndTheRingWrapsOverLiveDrops) {
  blood().quelBlood = 196;
  blood().Active({0.0f, 20.0f}, 0, kCollines, 100, MortType::Laser);
  Frames(2);
  // Starting at 196, the first volley fills 196 to 199 and the second 0 to 3, which leaves the
  // index at 4.
  EXPECT_EQ(blood().quelBlood, 4) << "the 201st drop is slot 0";
  EXPECT_TRUE(Goutte(199).activeSelf());
  // A second kill restarts the count: both bursts send a volley each frame until it reaches 5.
  blood().Active({10.0f, 20.0f}, 0, kCollines, 100, MortType::Laser);
  Frames(10);
  // The first burst sends the fifth volley, the second sends one more before it sees the count.
  EXPECT_EQ(blood().combienFoisBlood, 6);
  EXPECT_EQ(blood().quelBlood, 4 + 4 * 6);
}

TEST_F(BloodTest, TheCharactersDeathCarriesEveryDropOfItsBurst) {
  blood().ActivePersoMort({0.0f, 20.0f}, 0, kCollines, 100, MortType::PersoEcrase, {1000.0f, -500.0f});
  Frames(6);
  for (int q = 0; q < 20; ++q) {
    const Vec2 v = blood().vecVelocity[static_cast<std::size_t>(q)];
    // The given velocity is added to each drop's own: 1000 plus -92 to 0 across, and -500 plus 23
    // to 69 upwards. It is so large that a drop sent without it would fall far outside these
    // ranges.
    EXPECT_GE(v.x, 908.0f);
    EXPECT_LE(v.x, 1000.01f);
    EXPECT_GE(v.y, -477.0f);
    EXPECT_LE(v.y, -430.99f);
  }
}

TEST_F(BloodTest, ADropSticksOnlyOnATopOfItsOwnScreenAwayFromTheEnds) {
  const int haut = SolA(-1.0f), milieu = SolA(-9.0f), bas = SolA(-17.0f);
  // Which rows have a platform in the middle of the view is not fixed, so the first one found is
  // used.
  const int sol = haut >= 0 ? haut : (milieu >= 0 ? milieu : bas);
  ASSERT_GE(sol, 0);
  const Vec3 p = sols(0).vecPosition[static_cast<std::size_t>(sol)];
  // The platform's top lies 4 above its position. Drops 0.5 above this line stick; those 2 above
  // or below it do not.
  const float ligne = p.y + 4.0f;
  const struct {
    const char* cas;
    float dx, dy;
    int screen;
    const char* layer;
    int stageIci;
    bool colle;
  } cas[] = {
      {"middle of the top", 0.0f, 0.5f, 0, "Screen0", kIntro, true},
      {"just inside the left margin", -17.9f, 0.5f, 0, "Screen0", kIntro, true},
      {"2 from the left end", -18.0f, 0.5f, 0, "Screen0", kIntro, false},
      {"2 from the right end", 18.0f, 0.5f, 0, "Screen0", kIntro, false},
      {"below the band", 0.0f, -2.0f, 0, "Screen0", kIntro, false},
      {"above the band", 0.0f, 2.0f, 0, "Screen0", kIntro, false},
      {"drawn by every screen", 0.0f, 0.5f, 0, "ScreenAll", kIntro, false},
      {"another screen's drop", 0.0f, 0.5f, 1, "Screen1", kIntro, false},
      {"over water", 0.0f, 0.5f, 0, "Screen0", kSurf, false},
  };
  for (int k = 0; k < static_cast<int>(std::size(cas)); ++k) {
    const auto& c = cas[k];
    StageIci(c.stageIci);
    // Each case uses its own drop, so one that stuck cannot affect the next.
    Lance(k, {p.x + c.dx, ligne + c.dy}, c.screen, kIntro, c.layer);
    // The contact is called directly, with no frame in between, so the drop is judged at exactly
    // this spot. That matters at the margin, where -17.9 sticks and -18 does not.
    blood().ToucheSol(&Goutte(k), sols(0).sol[static_cast<std::size_t>(sol)]);
    EXPECT_EQ(Colle(k), c.colle) << c.cas;
    if (c.colle) {
      const float y = Goutte(k).transform.position().y;
      EXPECT_GE(y, ligne - 1.0f);
      EXPECT_LE(y, ligne + 1.1f);
      EXPECT_EQ(blood().rb2d[static_cast<std::size_t>(k)]->velocity().y, 0.0f);
      // rfind from position 0 tests for a prefix: the sprite must be one of the ground stains,
      // whichever was picked.
      EXPECT_EQ(blood().sr[static_cast<std::size_t>(k)]->sprite->name.rfind("blood/blood-sol-", 0), 0u)
          << c.cas;
      EXPECT_EQ(blood().sr[static_cast<std::size_t>(k)]->sortingOrder,
                p.y == -1.0f ? 24 : (p.y == -9.0f ? 74 : 124));
    }
  }
  StageIci(kIntro);
}

TEST_F(BloodTest, AStuckDropScrollsWithTheGroundUntilItLeavesTheView) {
  const int sol = SolA(-9.0f) >= 0 ? SolA(-9.0f) : SolA(-1.0f);
  ASSERT_GE(sol, 0);
  const Vec3 p = sols(0).vecPosition[static_cast<std::size_t>(sol)];
  Lance(0, {p.x, p.y + 4.5f});
  blood().ToucheSol(&Goutte(0), sols(0).sol[static_cast<std::size_t>(sol)]);
  ASSERT_TRUE(Colle(0));
  // The right edge of the view, less the widest view, less 2. On a 16x9 screen that is 68 - 136 -
  // 2 = -70.
  const float limite =
      variables().centreEcran + variables().largeurEcran / 2.0f - variables().largeurEcranMax - 2.0f;
  float x = Goutte(0).transform.position().x;
  int frames = 0;
  while (Goutte(0).activeSelf() && frames < 600) {
    Frames(1);
    ++frames;
    // Leaves before x is updated, so x keeps the last position at which the drop still showed. The
    // checks after the loop rely on that.
    if (!Goutte(0).activeSelf()) break;
    // The ground moves 48 units a second, which is 0.8 a frame.
    EXPECT_NEAR(x - Goutte(0).transform.position().x, 48.0f / 60.0f, 1e-3f);
    x = Goutte(0).transform.position().x;
  }
  EXPECT_FALSE(Goutte(0).activeSelf());
  // Seen past the line once, at the step that moved it there.
  EXPECT_LT(x, limite);
  // A step is 0.8, so the last visible position can lie at most that far beyond the line.
  EXPECT_GE(x, limite - 0.8f - 1e-3f);
  // Any drop is dropped once below -60.
  Lance(1, {0.0f, -59.5f});
  Lance(2, {0.0f, -60.5f});
  Frames(1);
  EXPECT_TRUE(Goutte(1).activeSelf());
  EXPECT_FALSE(Goutte(2).activeSelf());
}

TEST_F(BloodTest, KilledOverPlatformsSomeDropsLandAndStickThoseDrawnEverywhereNever) {
  const int sol = SolA(-9.0f) >= 0 ? SolA(-9.0f) : SolA(-1.0f);
  ASSERT_GE(sol, 0);
  const Vec3 p = sols(0).vecPosition[static_cast<std::size_t>(sol)];
  int colles = 0;
  for (int kill = 0; kill < 5; ++kill) {
    // Here the physics delivers the contacts, not a direct call. Five kills of 20 drops use 100 of
    // the 200 slots, so no burst overwrites an earlier one.
    blood().Active({p.x + 5.0f, p.y + 8.0f}, 0, kIntro, 100, MortType::Laser);
    Frames(50);
    for (int q = 0; q < GestionBloodScript::combienBlood; ++q) {
      if (!Goutte(q).activeSelf() || !Colle(q)) continue;
      // A drop still stuck after the next kill is counted again; the test only needs the total to
      // be above 0.
      ++colles;
      EXPECT_NE(Goutte(q).layer(), engine().layers.RenderLayer("ScreenAll"));
    }
  }
  EXPECT_GT(colles, 0) << "the platforms' boxes report the drops that fall on them";
}

TEST_F(BloodTest, OnTheSurfStageDropsNeverStickAndVanishWithinOnePointTwoSeconds) {
  StageIci(kSurf);
  blood().Active({0.0f, 0.0f}, 0, kSurf, 100, MortType::Bullet);
  // Five frames let out all five volleys, so the 20 drops are showing when the loop starts to
  // watch for the first loss.
  Frames(5);
  int frames = 5;
  int premier = -1;
  while (Montres(blood().bloods) > 0 && frames < 200) {
    Frames(1);
    ++frames;
    if (premier < 0 && Montres(blood().bloods) < 20) premier = frames;
    for (int q = 0; q < 20; ++q) EXPECT_FALSE(Colle(q));
  }
  EXPECT_EQ(Montres(blood().bloods), 0);
  // 0.12 s is 7.2 frames. The starting value of -1 fails here too, should no loss have been seen.
  EXPECT_GE(premier, 8) << "none before 0.12 s";
  // The last volley went out at 5/60 s; its drops have at most 1.2 s.
  EXPECT_LE(frames, 5 + 72 + 2);
}

}  // namespace
