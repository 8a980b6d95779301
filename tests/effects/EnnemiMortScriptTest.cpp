/*
 * Checks what happens to an enemy from the kill until its slot is free again. A kill hides the
 * living object, shows the death object of the same slot, throws three body pieces, adds to the
 * score and starts a burst of blood. Each piece runs a timer, and the slot is handed back when the
 * last one ends. Most tests kill an enemy on slot 0 and read the pieces at once, before a frame
 * has moved them; the timer and blood tests let frames run.
 */
#include "effects/EffectsFixture.h"

#include "effects/EnnemiMortScript.h"
#include "platform/Body2D.h"
#include "platform/Layers.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"

#include <algorithm>
#include <string>

namespace {

using namespace effectstest;

// A closed range with 1e-4 of slack at both ends, so that float rounding at a limit does not fail
// a throw.
struct Plage {
  float lo, hi;
  bool Contient(float v) const { return v >= lo - 1e-4f && v <= hi + 1e-4f; }
};
Plage Fixe(float v) { return {v, v}; }

class EnnemiMortTest : public EffectsTest {
 protected:
  EnnemiMortScript& Mort(int q = 0) { return *ennemis().ennemiMortScripts[static_cast<std::size_t>(q)]; }
  Vec2 Position(int piece) { return Vec2FromPiece(piece); }
  Vec2 Vec2FromPiece(int piece) {
    const Vec3 p = Mort().morceaux[static_cast<std::size_t>(piece)]->transform.position();
    return {p.x, p.y};
  }
  Vec2 Vitesse(int piece) { return Mort().rb2d[static_cast<std::size_t>(piece)]->velocity(); }
  /// An enemy of `stage` on slot 0 at p, facing as asked, then killed.
  void Tue(int stage, Vec2 p, MortType mortType, bool versGauche = false) {
    // Active fills the slot first, and position and facing are written over it afterwards, so the
    // death starts from exactly these values. LancementMort must come last because it reads them.
    ennemis().Active(stage, 0, 0, p);
    ennemis().vecPosition[0] = p;
    ennemis().quat[0] = Vec3{0.0f, versGauche ? 180.0f : 0.0f, 0.0f};
    ennemis().LancementMort(0, mortType);
  }
};

TEST_F(EnnemiMortTest, TheDeathObjectIsHiddenAndReadyBeforeTheFirstDeath) {
  for (std::size_t q = 0; q < ennemis().mort.size(); ++q) {
    ASSERT_NE(ennemis().ennemiMortScripts[q], nullptr);
    EXPECT_FALSE(ennemis().mort[q]->activeSelf());
    // The pieces are children of the hidden object and must already be linked, since a death only
    // shows, places and throws them.
    EXPECT_EQ(ennemis().mort[q]->childCount(), EnnemiMortScript::combienPieces);
    for (const GameObject* morceau : ennemis().ennemiMortScripts[q]->morceaux) EXPECT_NE(morceau, nullptr);
  }
}

TEST_F(EnnemiMortTest, EachDeathTypeLaysAndThrowsThePiecesItsOwnWay) {
  const struct {
    MortType mortType;
    // Height of each piece relative to the enemy. With p.y at -1, a head at 3.5 lies at 2.5 and
    // legs at -2.5 lie at -3.5.
    float dy[3];
    Plage vx[3], vy[3];
  } cas[] = {
      {MortType::Projectile,
       {3.5f, -0.5f, -2.5f},
       {Fixe(-34), Fixe(-34), Fixe(-34)},
       {Fixe(28), Fixe(14), Fixe(7)}},
      {MortType::Bullet,
       {3.5f, -0.5f, -2.5f},
       {{-46, 23}, {-46, 23}, {-46, 23}},
       {{46, 92.01f}, {46, 92.01f}, {46, 92.01f}}},
      {MortType::Pompe,
       {3.5f, -0.5f, -2.5f},
       {{60, 120}, {60, 120}, {60, 120}},
       {{70, 100}, {55, 85}, {40, 70}}},
      {MortType::Laser,
       {3.5f, -0.5f, -2.5f},
       {{-92, 0.01f}, {-92, 0.01f}, {-92, 0.01f}},
       {{46, 118.01f}, {46, 118.01f}, {46, 118.01f}}},
      {MortType::PersoEcrase,
       {1.5f, -1.5f, -2.5f},
       {Fixe(-39), Fixe(-41), Fixe(-43)},
       {Fixe(-7), Fixe(0), Fixe(-7)}},
      // Outside the table the piece keeps its box offset as its velocity: it just drops.
      {MortType::Autre,
       {3.5f, -0.5f, -2.5f},
       {Fixe(0), Fixe(0), Fixe(0)},
       {Fixe(-1), Fixe(-0.5f), Fixe(-0.5f)}},
  };
  const Vec2 p{10.0f, -1.0f};
  for (const auto& c : cas) {
    // Several throws per type, because most speeds are drawn from a range and one throw would test
    // a single value. The kills also reuse slot 0 while its last death is still showing, so each
    // must lay out the pieces afresh.
    for (int essai = 0; essai < 10; ++essai) {
      const int score = variables().score;
      Tue(kCollines, p, c.mortType);
      EXPECT_EQ(variables().score, score + 10);
      // The death object takes the place of the living one within the slot, so exactly one of them
      // may show.
      EXPECT_TRUE(ennemis().mort[0]->activeSelf());
      EXPECT_FALSE(ennemis().vivant[0]->activeSelf());
      EXPECT_EQ(Mort().combienMorceaux, 3);
      // No frame has run since the kill, so these are the thrown speeds before gravity changes
      // them, and the positions can be compared exactly.
      for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Position(i).x, p.x) << ToString(c.mortType) << i;
        EXPECT_FLOAT_EQ(Position(i).y, p.y + c.dy[i]) << ToString(c.mortType) << i;
        EXPECT_TRUE(c.vx[i].Contient(Vitesse(i).x)) << ToString(c.mortType) << i << " vx " << Vitesse(i).x;
        EXPECT_TRUE(c.vy[i].Contient(Vitesse(i).y)) << ToString(c.mortType) << i << " vy " << Vitesse(i).y;
      }
    }
  }
}

TEST_F(EnnemiMortTest, AKillSpraysBloodFromWhereTheEnemyStoodOnItsScreen) {
  const int avant = blood().quelBlood;
  // Done by hand instead of through Tue, which places its enemies on screen 0; here the second
  // argument puts the enemy on screen 2, and the drops must carry that number.
  ennemis().Active(kCollines, 2, 0, {10.0f, -1.0f});
  ennemis().vecPosition[0] = {10.0f, -1.0f};
  ennemis().LancementMort(0, MortType::Pompe);
  // One frame lets out the first volley of four drops. They have already moved a little by then,
  // which the position tolerances below allow for.
  Frames(1);
  ASSERT_EQ(blood().quelBlood, avant + 4);
  for (int q = avant; q < avant + 4; ++q) {
    const auto s = static_cast<std::size_t>(q);
    EXPECT_EQ(blood().quelScreen[s], 2);
    EXPECT_EQ(blood().quelStage[s], kCollines);
    EXPECT_GE(blood().vecVelocity[s].x, -92.0f);
    EXPECT_LE(blood().vecVelocity[s].x, 22.01f);
    const Vec3 p = blood().bloods[s]->transform.position();
    EXPECT_NEAR(p.x, 10.0f, 2.0f);
    EXPECT_NEAR(p.y, -1.0f, 4.5f);
    // A drop is drawn either by every screen or by the enemy's own one, so the layer is compared
    // with Screen2 only for the second kind.
    const bool partout = blood().bloods[s]->layer() == engine().layers.RenderLayer("ScreenAll");
    if (!partout) {
      EXPECT_EQ(blood().bloods[s]->layer(), engine().layers.RenderLayer("Screen2"));
    }
  }
}

TEST_F(EnnemiMortTest, PiecesWearTheStagesArtMirroredByFacingAndAlwaysOnTheSurf) {
  const struct {
    int stage;
    bool versGauche;
    bool miroir;
    // Offsets from the kill point for head, torso and legs. On the surf stage the legs go beside
    // the torso: from (-5, 8) they land at (-1, 7.5).
    Vec2 places[3];
  } cas[] = {
      {kCollines, false, false, {{0, 3.5f}, {0, -0.5f}, {0, -2.5f}}},
      {kCollines, true, true, {{0, 3.5f}, {0, -0.5f}, {0, -2.5f}}},
      {kSurf, false, true, {{0, 3.5f}, {0, -0.5f}, {4, -0.5f}}},
      {kWoods, false, false, {{0, 3.5f}, {0, -0.5f}, {0, -2.5f}}},
  };
  const char* suffixes[3] = {"-tete", "-torse", "-jambes"};
  for (const auto& c : cas) {
    const Vec2 p{-5.0f, 8.0f};
    Tue(c.stage, p, MortType::Bullet, c.versGauche);
    const std::string nom = Stages::instance->GetNom(c.stage);
    for (int i = 0; i < 3; ++i) {
      const auto s = static_cast<std::size_t>(i);
      // For stage 2 and the first piece this gives "ennemis/collines0-tete".
      EXPECT_EQ(Mort().sr[s]->sprite->name, "ennemis/" + nom + suffixes[i]);
      EXPECT_EQ(Mort().sr[s]->flipX, c.miroir) << nom << i;
      EXPECT_FLOAT_EQ(Position(i).x, p.x + c.places[i].x) << nom << i;
      EXPECT_FLOAT_EQ(Position(i).y, p.y + c.places[i].y) << nom << i;
      // The body must be dynamic for the piece to fly and fall.
      EXPECT_EQ(Mort().rb2d[s]->type(), Body2D::Type::Dynamic);
      EXPECT_EQ(Mort().morceaux[s]->layer(), engine().layers.RenderLayer("Screen0"));
    }
  }
}

TEST_F(EnnemiMortTest, TheSlotGoesBackAfterTheSlowestPieceAtMostFourScaledSecondsLater) {
  for (const float echelle : {1.0f, 0.5f}) {
    engine().time.timeScale = echelle;
    // Far right, so that the walker's recycle line is not what frees the slot.
    Tue(kCollines, {150.0f, -1.0f}, MortType::Laser);
    int frames = 0;
    // Starts at the three pieces in flight; the count may stay or drop from one frame to the next,
    // but not rise.
    int avant = 3;
    // At half scale, four scaled seconds take 480 frames, so 1000 leaves room and just stops the
    // loop if the slot is not freed.
    while (ennemis().ennemis[0]->activeSelf() && frames < 1000) {
      Frames(1);
      ++frames;
      const int reste = Mort().combienMorceaux;
      EXPECT_LE(reste, avant);
      // Handed back exactly when the last timer runs out, not before.
      EXPECT_EQ(ennemis().ennemis[0]->activeSelf(), reste > 0) << reste;
      avant = reste;
    }
    EXPECT_EQ(Mort().combienMorceaux, 0);
    // Frames are turned into scaled time: 240 frames at scale 1 and 480 at 0.5 both give 4
    // seconds. The upper bound adds one frame, because a timer is only seen to end on a frame.
    const float scaled = static_cast<float>(frames) * echelle / 60.0f;
    EXPECT_GE(scaled, 2.0f) << echelle;
    EXPECT_LE(scaled, 4.0f + 1.0f / 60.0f) << echelle;
  }
}

TEST_F(EnnemiMortTest, ASlotPlacedAgainDuringTheThrowForgetsTheOldTimers) {
  Tue(kCollines, {150.0f, -1.0f}, MortType::Bullet);
  Frames(30);
  // Reuses the slot half a second into the throw, while old timers are still running.
  ennemis().Active(kCollines, 0, 0, {150.0f, -1.0f});
  // Four more seconds outlast the longest timer of the first death, so any leftover would have
  // ended and freed the slot by now.
  Frames(4 * 60);
  EXPECT_TRUE(ennemis().ennemis[0]->activeSelf()) << "the old pieces' timers must not free the new enemy";
  EXPECT_TRUE(ennemis().vivant[0]->activeSelf());
}

}  // namespace
