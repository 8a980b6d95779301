/*
 * Drives the hit marks and the shards they throw through the effects fixture, then reads their
 * public arrays slot by slot. Both sets are rings: a request uses the slot under the cursor
 * (quelImpact or quelEclat) and moves the cursor on, so tests save the cursor before a call to
 * know which slot to inspect. The rings differ when full: an impact takes over a running slot,
 * while a shard request is dropped until its slot is free. Frames(n) steps the game, which moves,
 * animates and finally hides what was started.
 */
#include "effects/EffectsFixture.h"

#include "effects/ImpactScript.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"

#include <cmath>
#include <set>
#include <string>

namespace {

using namespace effectstest;

// Tints are compared with ==, so these quotients must round to the same floats as the colours the
// effects apply.
constexpr Color kEau{236.0f / 255.0f, 253.0f / 255.0f, 1.0f, 1.0f};
constexpr Color kLave{112.0f / 255.0f, 148.0f / 255.0f, 46.0f / 255.0f, 1.0f};

class ImpactsTest : public EffectsTest {
 protected:
  ImpactScript& Script(int q) { return *impacts().impactScripts[static_cast<std::size_t>(q)]; }
  bool Montre(int q) { return impacts().impacts[static_cast<std::size_t>(q)]->activeSelf(); }
  // Follows the renderer to its sprite without a null check, so slot q must have been given an
  // image first.
  std::string Image(int q, int screen = 0) {
    return Script(q).sr[static_cast<std::size_t>(screen)]->sprite->name;
  }
  /// Frames until impact q is hidden, at most `max`.
  int FramesJusquaFin(int q, int max = 400) {
    int n = 0;
    // The cap ends the wait when an impact cannot finish, as with a time scale of 0; a result
    // equal to max may mean it is still shown.
    while (Montre(q) && n < max) {
      Frames(1);
      ++n;
    }
    return n;
  }
};

TEST_F(ImpactsTest, TheEleventhImpactRestartsTheOldestSlotAtOnce) {
  // Filling the whole ring brings the cursor back to 0. No frame passes in between, so slot 0 is
  // the oldest and still running.
  for (int i = 0; i < ImpactsScript::combienImpacts; ++i) impacts().Active(0, {float(i), 10.0f}, "fumee");
  EXPECT_EQ(impacts().quelImpact, 0);
  Frames(1);
  for (int i = 0; i < ImpactsScript::combienImpacts; ++i) EXPECT_TRUE(Montre(i));
  // The type's ending names the liquid and is not kept: grosPloufEau is stored as grosPlouf. The
  // image counter must stand at 0 whatever the smoke had reached.
  impacts().Active(2, {30.0f, -9.0f}, "grosPloufEau");
  EXPECT_EQ(impacts().quelImpact, 1);
  EXPECT_EQ(impacts().impactType[0], "grosPlouf");
  EXPECT_EQ(impacts().quelleImageJoue[0], 0);
  EXPECT_EQ(Image(0, 2), "impacts/grosPlouf-0");
  EXPECT_EQ(impacts().vecPosition[0].x, 30.0f);
  // Only the hit's own world screen draws it.
  for (int s = 0; s < 4; ++s) EXPECT_EQ(Script(0).sr[static_cast<std::size_t>(s)]->enabled(), s == 2) << s;
  EXPECT_EQ(impacts().impactType[1], "fumee") << "the other slots play on";
}

TEST_F(ImpactsTest, AnImpactRidesTheGroundAndPlaysItsFramesThenHides) {
  impacts().Active(0, {10.0f, -5.0f}, "fumee");
  EXPECT_EQ(impacts().impacts[0]->transform.position().y, -6.0f) << "smoke is drawn a unit lower";
  std::vector<std::string> images{Image(0)};
  float x = impacts().vecPosition[0].x;
  while (Montre(0)) {
    Frames(1);
    // The ground moves 48 units a second, hence 0.8 to the left per frame. The check comes before
    // the visibility test, so it also covers the frame that hides the impact.
    EXPECT_NEAR(x - impacts().vecPosition[0].x, 48.0f / 60.0f, 1e-4f);
    x = impacts().vecPosition[0].x;
    // A name is noted when it differs from the last one, which folds the frames an image lasts
    // into one entry.
    if (Montre(0) && images.back() != Image(0)) images.push_back(Image(0));
  }
  EXPECT_EQ(images, (std::vector<std::string>{"impacts/fumee-0", "impacts/fumee-1", "impacts/fumee-2",
                                              "impacts/fumee-3", "impacts/fumee-4"}));
}

TEST_F(ImpactsTest, FrameTimesAreScaledSecondsAndStandStillWhilePaused) {
  // Seven images of 0.05 scaled seconds each, seen on frames of 1/60 s of the real clock: each
  // image may overrun by less than a frame.
  const float trame = 1.0f / 60.0f;
  // 7 x 0.05 = 0.35 scaled seconds, so at least 21 frames at scale 1 and 42 at scale 0.5; the
  // allowance of eight frames puts the upper bounds at 29 and 50.
  for (const float echelle : {1.0f, 0.5f}) {
    engine().time.timeScale = echelle;
    // Read before Active, which moves the cursor past the slot it fills.
    const int q = impacts().quelImpact;
    impacts().Active(0, {0.0f, 0.0f}, "grosPloufLave");
    const float reel = static_cast<float>(FramesJusquaFin(q)) * trame;
    EXPECT_GE(reel, 0.35f / echelle - 1e-4f) << echelle;
    EXPECT_LE(reel, 0.35f / echelle + 8.0f * trame) << echelle;
  }
  engine().time.timeScale = 0.0f;
  impacts().Active(0, {0.0f, 0.0f}, "grosPloufLave");
  // The loop used slots 0 and 1, so this impact is in slot 2 and the cursor is at 3: subtracting
  // one needs no wrap.
  const int q = impacts().quelImpact - 1;
  Frames(120);
  EXPECT_TRUE(Montre(q));
  EXPECT_EQ(impacts().quelleImageJoue[static_cast<std::size_t>(q)], 0);
}

TEST_F(ImpactsTest, ABulletFlashShowsItsFirstFrameBrieflyAndItsSecondLonger) {
  impacts().Active(0, {0.0f, 0.0f}, "bullet");
  int premier = 0;
  // 0.015 s is shorter than a frame (0.0167 s), so one step already leaves the first image. 0.035
  // s is 2.1 frames, which gives two or three depending on how much of the earlier overrun carries
  // over.
  while (impacts().quelleImageJoue[0] == 0 && Montre(0)) {
    Frames(1);
    ++premier;
  }
  const int second = FramesJusquaFin(0);
  // 0.015 s then 0.035 s, in frames of 1/60 s.
  EXPECT_EQ(premier, 1);
  EXPECT_GE(second, 2);
  EXPECT_LE(second, 3);
  EXPECT_FLOAT_EQ(impacts().tempsAnim[0], 0.035f);
  impacts().Active(0, {0.0f, 0.0f}, "laserSquid");
  FramesJusquaFin(1);
  EXPECT_FLOAT_EQ(impacts().tempsAnim[1], 0.015f) << "the squid's flash keeps its pace";
}

TEST_F(ImpactsTest, TheOrderFollowsTheHeightBandsAndAnEdgeTakesTheHigherBand) {
  const struct {
    float y;
    int ordre;
  } cas[] = {{10.0f, 40}, {3.0f, 40}, {2.9f, 90}, {-5.0f, 90}, {-5.1f, 140}, {-13.0f, 140}, {-13.1f, 175}};
  // Order 40 from height 3 up, 90 from -5, 140 from -13 and 175 below that. The cases come in
  // pairs around each edge, such as 3.0 and 2.9, to pin which band owns the edge itself.
  for (const auto& c : cas) {
    impacts().Active(1, {0.0f, c.y}, "bullet");
    // Steps back from the cursor to the slot just filled; 9 comes before 0 in a ring of ten.
    const int q = impacts().quelImpact == 0 ? 9 : impacts().quelImpact - 1;
    for (SpriteRenderer* sr : Script(q).sr) EXPECT_EQ(sr->sortingOrder, c.ordre) << c.y;
  }
}

TEST_F(ImpactsTest, HardHitsShowTheWeaponsImpactOrASplashOnTheSurfStage) {
  const struct {
    int stageIci, arme;
    const char* type;
    float decalageY;
    Color teinte;
  } cas[] = {
      {kCollines, kEglise, "bullet", 0.0f, Color{}}, {kCollines, kCave, "fumee", -1.0f, Color{}},
      {kSurf, kEglise, "petitPlouf", 8.0f, kEau},    {kSurf, kVille, "grosPlouf", 8.0f, kEau},
      {kSurf, kCave, "grosPlouf", 8.0f, kEau},
  };
  // On the surf stage the weapon decides just the splash's size, and the image is raised by 8: a
  // hit at -1 is drawn at 7. On the hills smoke is drawn at -2 and a bullet flash at -1.
  for (const auto& c : cas) {
    StageIci(c.stageIci);
    const int q = impacts().quelImpact;
    impacts().ToucheDur({5.0f, -1.0f}, c.arme);
    EXPECT_EQ(impacts().impactType[static_cast<std::size_t>(q)], c.type) << c.stageIci << "/" << c.arme;
    EXPECT_EQ(impacts().impacts[static_cast<std::size_t>(q)]->transform.position().y, -1.0f + c.decalageY);
    EXPECT_EQ(Script(q).sr[0]->color, c.teinte);
  }
}

TEST_F(ImpactsTest, ALaserHitMovesTheImpactAndItsShardWithinOneAndAHalfUnits) {
  StageIci(kCollines);
  // The height offset varies from hit to hit, so thirty are tried; a hit at -1 must land between
  // -2.5 and 0.5.
  for (int k = 0; k < 30; ++k) {
    const int q = impacts().quelImpact;
    const int e = eclats().quelEclat;
    const int arme = k % 2 ? kVille : kSquid;
    impacts().ToucheDur({5.0f, -1.0f}, arme);
    const float y = impacts().vecPosition[static_cast<std::size_t>(q)].y;
    EXPECT_LE(std::fabs(y + 1.0f), 1.5f);
    EXPECT_EQ(impacts().impactType[static_cast<std::size_t>(q)], arme == kVille ? "laser" : "laserSquid");
    GameObject* eclat = eclats().eclats[static_cast<std::size_t>(e)];
    ASSERT_NE(eclats().quelEclat, e) << "one shard per laser hit";
    EXPECT_EQ(eclat->transform.position().y, y) << "the shard starts at the impact";
    // Ten steps outlast a laser shard's life of 6 to 8. Without them the 21st hit would find the
    // first of the twenty shards still live, its request would be dropped and the cursor check
    // above would fail.
    Frames(10);
  }
}

TEST_F(ImpactsTest, FallsSplashOnlyIntoWaterAndLava) {
  const struct {
    int stageIci;
    bool isProjectile;
    int arme;
    const char* type;  // null: no mark
    Color teinte;
  } cas[] = {
      {kSurf, true, kEglise, "petitPlouf", kEau},   {kSurf, true, kVille, "grosPlouf", kEau},
      {kSurf, false, kEglise, "grosPlouf", kEau},   {kCave, true, kEglise, "petitPlouf", kLave},
      {kCave, true, kCollines, "grosPlouf", kLave}, {kCave, false, kEglise, "grosPlouf", kLave},
      {kCollines, true, kEglise, nullptr, {}},      {kIntro, false, kEglise, nullptr, {}},
  };
  // The weapon matters for projectiles alone: kEglise gives the small splash when a projectile
  // falls, but the large one when something else does. The stage picks the tint.
  for (const auto& c : cas) {
    StageIci(c.stageIci);
    const int q = impacts().quelImpact;
    impacts().TropBas(c.isProjectile, {0.0f, -20.0f}, c.arme);
    if (!c.type) {
      // An unmoved cursor shows that no slot was used.
      EXPECT_EQ(impacts().quelImpact, q) << c.stageIci;
      continue;
    }
    EXPECT_EQ(impacts().impactType[static_cast<std::size_t>(q)], c.type)
        << c.stageIci << " " << c.isProjectile;
    EXPECT_EQ(Script(q).sr[0]->color, c.teinte);
  }
}

class EclatsTest : public EffectsTest {};

TEST_F(EclatsTest, ARequestOnALiveSlotIsDroppedAndTheSameSlotIsTriedAgain) {
  for (int i = 0; i < EclatsScript::combienEclats; ++i)
    eclats().Active(EclatsScript::Eclat::Blanc, {0.0f, 10.0f});
  EXPECT_EQ(Montres(eclats().eclats), 20);
  EXPECT_EQ(eclats().quelEclat, 0);
  eclats().Active(EclatsScript::Eclat::Laser, {5.0f, 0.0f});
  EXPECT_EQ(eclats().quelEclat, 0);
  EXPECT_EQ(eclats().eclats[0]->transform.position().x, 0.0f) << "the live shard is left alone";
  // Ten physics steps of life for the plain kind.
  Frames(10);
  EXPECT_EQ(Montres(eclats().eclats), 0);
  // The request refused above now succeeds on the same slot, and only then does the cursor move
  // on.
  eclats().Active(EclatsScript::Eclat::Laser, {5.0f, 0.0f});
  EXPECT_EQ(eclats().quelEclat, 1);
  EXPECT_TRUE(eclats().eclats[0]->activeSelf());
}

TEST_F(EclatsTest, EachKindHasItsThrowColourAndLife) {
  std::set<int> vies;
  // Sixty requests go round the twenty slots three times, with twenty requests for each kind.
  for (int k = 0; k < 60; ++k) {
    const int q = eclats().quelEclat;
    const auto s = static_cast<std::size_t>(q);
    const EclatsScript::Eclat type = k % 3 == 0   ? EclatsScript::Eclat::Laser
                                     : k % 3 == 1 ? EclatsScript::Eclat::LaserSquid
                                                  : EclatsScript::Eclat::Feu;
    eclats().Active(type, {0.0f, -6.0f});
    const Vec2 v = eclats().vecVelocity[s];
    const Color c = eclats().color[s];
    EXPECT_EQ(eclats().sr[s]->sortingOrder, 140);
    if (k % 3 == 2) {
      EXPECT_EQ(v.x, 20.0f);
      EXPECT_EQ(v.y, 0.0f);
      EXPECT_TRUE(c.g == 0.5f || c.g == 1.0f);
      EXPECT_EQ(eclats().timeFin[s], 10);
    } else {
      EXPECT_GE(v.x, -80.0f);
      EXPECT_LE(v.x, 10.0f);
      EXPECT_GE(std::fabs(v.y), 50.0f);
      EXPECT_LE(std::fabs(v.y), 80.0f);
      vies.insert(eclats().timeFin[s]);
      // A laser shard may be white; when it is not, its blue channel tells the two laser kinds
      // apart.
      const bool blanc = c == Color{};
      if (!blanc) {
        EXPECT_EQ(c.b, k % 3 == 0 ? 4.0f / 255.0f : 146.0f / 255.0f);
      }
    }
    // The longest life here is ten steps, so a slot is free again when the ring returns to it.
    Frames(10);
  }
  // All three lives must turn up among the forty laser shards, and no other value may.
  EXPECT_EQ(vies, (std::set<int>{6, 7, 8}));
}

}  // namespace
