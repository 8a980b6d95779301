/*
 * Drives the character through a started game and checks its movement, landings, deaths and
 * drawing. Most tests start a run with Demarre, drop the character with Lache, step frames and
 * then read position, velocity and body type. The body type tells the state: kinematic while
 * standing or surfing, dynamic while falling. A platform is 8 high and the character stands 8
 * above its centre, so the intro's platforms at -9 give the standing height -1 used throughout.
 */
#include "world/WorldFixture.h"

#include "character/PersoMortScript.h"
#include "character/PersoScript.h"
#include "character/PoufScript.h"
#include "core/Monde.h"
#include "effects/GestionBloodScript.h"
#include "effects/ImpactsScript.h"
#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/Layers.h"
#include "platform/Time.h"
#include "weapons/ProjectilesScript.h"

#include <algorithm>

#include <string>
#include <vector>

namespace {

using worldtest::WorldTest;

constexpr int kSurf = 5;   // surf0
constexpr int kAiles = 8;  // woods
constexpr int kClassique = 0;

class PersoTest : public WorldTest {
 protected:
  // Looked up on every call rather than kept, because a test may start the game several times.
  PersoScript& perso() { return *GestionScreensScript::instance->persoScript; }
  Body2D& body() { return *perso().rb2d; }
  float Y() { return perso().transform().position().y; }
  float Vy() { return body().velocity().y; }

  /// The run started, over the intro's platforms at y = -9 (standing height -1).
  void Demarre(const std::vector<std::string>& settings = {}) {
    // The asserts after this pin the stage numbers above to their movement modes, so a reordered
    // stage table fails here and not in some physics check.
    StartGame(settings);
    ASSERT_EQ(Stages::instance->GetAnimType(kSurf), Mouvement::Surf);
    ASSERT_EQ(Stages::instance->GetAnimType(kAiles), Mouvement::Ailes);
    controller().SetGameStarted();
    controller().SetGameStarted();
  }
  /// Dropped in at height y, playing a stage of the given movement mode.
  void Lache(float y, int stage = kClassique) {
    // The character is placed before the stage is set, so the movement mode applies to the new
    // drop.
    perso().Active(y);
    perso().SetStage(stage, 0);
  }
  void Vitesse(float vy) { body().SetVelocity({0.0f, vy}); }
  // Steps at least one frame, so a character already standing gives 1. Gives -1 if it has not
  // landed after max frames.
  int FramesJusquAuSol(int max = 120) {
    for (int n = 1; n <= max; ++n) {
      Frames(1);
      if (perso().IsTouchingSol()) return n;
    }
    return -1;
  }
};

TEST_F(PersoTest, APressHeldFromShortlyBeforeTheLandingJumpsAtIt) {
  Demarre();
  Lache(5.0f);
  // A first drop measures the landing frame; each case then repeats the same drop and presses a
  // known number of frames before it.
  const int atterrit = FramesJusquAuSol();
  // The earliest press comes 12 frames before landing, so the drop must last longer than that.
  ASSERT_GT(atterrit, 12);
  EXPECT_FLOAT_EQ(Y(), -1.0f);
  const struct {
    const char* name;
    int avance;   // frames between the press and the landing
    int relache;  // frames after the press when it is released; -1 held
    bool saute;
  } cases[] = {{"0.1 s before, held", 6, -1, true},
               {"0.2 s before, held", 12, -1, false},
               {"0.1 s before, released before landing", 6, 3, false}};
  for (const auto& c : cases) {
    Demarre();
    Lache(5.0f);
    Frames(atterrit - c.avance);
    const float avant = Vy();
    perso().ClickButtonJump();
    // In the air the press only arms the help.
    EXPECT_FLOAT_EQ(Vy(), avant) << c.name;
    for (int f = 0; f < c.avance + 2; ++f) {
      // A relache of -1 never equals f, so the button stays held. With 3 the release falls three
      // frames before the landing.
      if (f == c.relache) perso().ReleaseButtonJump();
      Frames(1);
    }
    // Two frames after the landing, a jump shows as being off the ground and above the standing
    // height.
    EXPECT_EQ(!perso().IsTouchingSol() && Y() > -1.0f, c.saute) << c.name;
  }
}

TEST_F(PersoTest, FallsAreCappedAndRisesStopAtTheCeiling) {
  const struct {
    const char* name;
    int stage;
    float chuteMax;
  } cases[] = {{"classique", kClassique, -141.0f}, {"ailes", kAiles, -47.0f}};
  for (const auto& c : cases) {
    Demarre();
    Lache(20.0f, c.stage);
    // Far beyond either limit, so a single frame is enough to show the cap.
    Vitesse(-300.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Vy(), c.chuteMax) << c.name;
    Lache(27.0f, c.stage);
    // At 94 a frame covers about 1.57 units, so from 27 the step would pass 28 and must be cut
    // there with the speed set to zero.
    Vitesse(94.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 28.0f) << c.name;
    EXPECT_FLOAT_EQ(Vy(), 0.0f) << c.name;
    for (int f = 0; f < 30; ++f) {
      Frames(1);
      EXPECT_LE(Y(), 28.0f) << c.name;
    }
  }
}

TEST_F(PersoTest, SurfClimbsAndSinksByEasingTowardFortyAndLeavesTheWaterWithAFlap) {
  Demarre();
  Lache(-5.0f, kSurf);
  EXPECT_EQ(body().type(), Body2D::Type::Kinematic);
  perso().ClickButtonJump();
  Frames(1);
  // Each frame closes 12 percent of the gap to 40: from rest 40 x 0.12 = 4.8, then 4.8 + 35.2 x
  // 0.12 = 9.024.
  EXPECT_NEAR(Vy(), 4.8f, 1e-4f);
  Frames(1);
  EXPECT_NEAR(Vy(), 4.8f + (40.0f - 4.8f) * 0.12f, 1e-4f);
  float avant = Vy();
  for (int f = 0; f < 90; ++f) {
    Frames(1);
    EXPECT_LE(Vy(), 40.0f);
    EXPECT_LE(Y(), 28.0f);
    // Near the ceiling the speed is cut to zero, so it is required to keep rising only below 27.
    if (Y() < 27.0f) {
      EXPECT_GE(Vy(), avant);
    }
    avant = Vy();
  }
  EXPECT_FLOAT_EQ(Y(), 28.0f);
  perso().ReleaseButtonJump();
  Frames(1);
  // The climb ended at rest against the ceiling, so the first sinking step is 4.8 again, this time
  // downwards.
  EXPECT_NEAR(Vy(), -4.8f, 1e-4f);
  Vitesse(-60.0f);
  Frames(1);
  // Easing alone would give -60 + 20 x 0.12 = -57.6; the exact -40 shows that the sinking speed is
  // also capped.
  EXPECT_FLOAT_EQ(Vy(), -40.0f);

  // Below -9 holding no longer climbs.
  Lache(-11.0f, kSurf);
  perso().ClickButtonJump();
  Frames(2);
  EXPECT_LT(Vy(), 0.0f);

  Lache(10.0f, kSurf);
  perso().ClickButtonJump();
  perso().SetStage(kClassique, 0);
  // Leaving surf with the button held gives the same 67 as a flap and hands the body back to
  // gravity.
  EXPECT_FLOAT_EQ(Vy(), 67.0f);
  EXPECT_EQ(body().type(), Body2D::Type::Dynamic);
}

TEST_F(PersoTest, FlapsCloserThanNineFramesAreIgnored) {
  const struct {
    int frames;
    bool deuxieme;
  } cases[] = {{6, false}, {8, false}, {9, true}, {12, true}};
  for (const auto& c : cases) {
    Demarre();
    Lache(10.0f, kAiles);
    Frames(1);
    perso().ClickButtonJump();
    EXPECT_FLOAT_EQ(Vy(), 67.0f);
    Frames(c.frames);
    const float avant = Vy();
    // The speed must have dropped below 67 first, or an accepted second flap would look the same
    // as an ignored one.
    ASSERT_LT(avant, 67.0f);
    perso().ClickButtonJump();
    EXPECT_FLOAT_EQ(Vy(), c.deuxieme ? 67.0f : avant) << c.frames;
  }
  // On the ground too.
  Demarre();
  Lache(5.0f, kAiles);
  ASSERT_GT(FramesJusquAuSol(), 0);
  Frames(12);
  perso().ClickButtonJump();
  EXPECT_FLOAT_EQ(Vy(), 67.0f);
  EXPECT_FALSE(perso().IsTouchingSol());
}

TEST_F(PersoTest, OnlyAPlatformFiveUnitsBelowIsLandedOn) {
  Demarre();
  Lache(5.0f);
  ASSERT_GT(FramesJusquAuSol(), 0);
  EXPECT_FLOAT_EQ(Y(), -1.0f);
  EXPECT_EQ(body().type(), Body2D::Type::Kinematic);
  Frames(10);
  EXPECT_FLOAT_EQ(Y(), -1.0f);
  // Met from less than 5 above, the platform is passed through.
  Demarre();
  // This is 3.5 above the platform's centre at -9, short of the 5 needed to land.
  Lache(-5.5f);
  EXPECT_EQ(FramesJusquAuSol(40), -1);
  // -13 is the underside of the platform, so the character has gone right through.
  EXPECT_LT(Y(), -13.0f);
}

// A step up one level higher, met from the side while standing or coming down onto the lower
// platform's end: the character drops at once, in a puff, and never stands with the face sliding
// through it; a platform at its own height met the same way is simply run onto.
TEST_F(PersoTest, AStepUpMetFromTheSideIsAMissAtOnce) {
  const struct {
    const char* name;
    float solY;
    bool debout;  // standing when the face comes, or still falling towards the lower platform
    bool rate;
  } cases[] = {{"step up, standing", -1.0f, true, true},
               {"step up, landing", -1.0f, false, true},
               {"same height", -9.0f, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Demarre();
    // From 5 the character is given time to land; from 3 it is still falling when the step
    // arrives.
    Lache(c.debout ? 5.0f : 3.0f);
    if (c.debout) {
      ASSERT_GT(FramesJusquAuSol(), 0);
      ASSERT_FLOAT_EQ(Y(), -1.0f);
    }
    GameObject* marche = nullptr;
    engine().Build([&] {
      marche = GameObject::Create("Marche");
      marche->tag = "Sol";
      marche->AddComponent<BoxTrigger>(Vec2{40.0f, 8.0f});
    });
    // Scrolled in from the right until its face is just inside the character's right side.
    for (float face : {2.0f, 1.5f, 1.0f}) {
      // The box is 40 wide, so adding 20 to its centre puts its left face exactly at the column
      // plus face. It comes in by half a unit a frame.
      marche->transform.SetPosition(Monde::kColonnePerso + face + 20.0f, c.solY);
      Frames(1);
    }
    if (c.rate) {
      EXPECT_EQ(perso().combienContactsSols, 0);
      EXPECT_EQ(body().type(), Body2D::Type::Dynamic);
      EXPECT_LT(Vy(), 0.0f);
      EXPECT_TRUE(perso().pouf->activeSelf()) << "the bump shows";
      EXPECT_EQ(FramesJusquAuSol(15), -1) << "no landing on the lower platform's end";
      // -9 lies 8 below the standing height, well under the step's top at 3.
      EXPECT_LT(Y(), -1.0f - 8.0f) << "clear below the step's top within a quarter second";
    } else {
      EXPECT_GE(perso().combienContactsSols, 1);
      EXPECT_FLOAT_EQ(Y(), -1.0f);
    }
  }
}

TEST_F(PersoTest, LeavingOneOfTwoOverlappingPlatformsKeepsTheCharacterOnTheOther) {
  Demarre();
  std::vector<GameObject*> sols;
  engine().Build([&] {
    // The boxes span -47 to -37 and -42 to -32, and the character touches both where they overlap.
    // Centres at 10 give a standing height of 18.
    for (float x : {-42.0f, -37.0f}) {
      GameObject* g = GameObject::Create("Plateforme");
      g->tag = "Sol";
      g->transform.localPosition = {x, 10.0f, 0.0f};
      g->AddComponent<BoxTrigger>(Vec2{10.0f, 8.0f});
      sols.push_back(g);
    }
  });
  Lache(25.0f);
  ASSERT_GT(FramesJusquAuSol(), 0);
  Frames(2);
  EXPECT_EQ(perso().combienContactsSols, 2);
  EXPECT_FLOAT_EQ(Y(), 18.0f);
  sols[0]->transform.SetPosition(100.0f, 10.0f);
  Frames(3);
  // Contacts are counted, so leaving one platform only takes the count from 2 to 1; the body turns
  // dynamic again when it reaches 0.
  EXPECT_EQ(perso().combienContactsSols, 1);
  EXPECT_FLOAT_EQ(Y(), 18.0f);
  EXPECT_EQ(body().type(), Body2D::Type::Kinematic);
  sols[1]->transform.SetPosition(100.0f, 10.0f);
  Frames(3);
  EXPECT_EQ(perso().combienContactsSols, 0);
  EXPECT_EQ(body().type(), Body2D::Type::Dynamic);
  EXPECT_LT(Y(), 18.0f);
}

TEST_F(PersoTest, AFallEndsTheRunOnceThenTheCharacterStopsAtSixtyBelow) {
  Demarre();
  // Already too low to land on the intro's platforms, so the fall cannot be interrupted.
  Lache(-11.0f);
  perso().SetStage(kClassique, 0);
  int fin = -1;
  for (int n = 0; n < 200 && fin < 0; ++n) {
    Frames(1);
    if (controller().gameOver) fin = n;
  }
  ASSERT_GE(fin, 0);
  EXPECT_LE(Y(), -13.0f);
  EXPECT_FLOAT_EQ(engine().time.timeScale, 0.5f);
  // After a fall the character's own sprite stays visible, unlike a death by contact, which hides
  // all of them.
  EXPECT_TRUE(perso().srPersos[0]->gameObject()->activeSelf());
  for (int i = 1; i < 4; ++i)
    EXPECT_FALSE(perso().srPersos[static_cast<std::size_t>(i)]->gameObject()->activeSelf());
  // The fall-out impact is shown at the first frame step at or below -30.
  float yTropBas = 0.0f;
  float yAvant = Y();
  for (int n = 0; n < 400; ++n) {
    // Flag and height are read before the step, so the frame that sets tropBas can be bracketed:
    // above -30 before it, at or below -30 in it.
    const bool avant = perso().tropBas;
    const float y = Y();
    Frames(1);
    if (!avant && perso().tropBas) {
      yTropBas = perso().vecPosition.y;
      yAvant = y;
    }
  }
  EXPECT_LE(yTropBas, -30.0f);
  EXPECT_GT(yAvant, -30.0f);
  EXPECT_NE(body().constraints() & Body2D::FreezePositionY, 0);
  const float arret = Y();
  EXPECT_LE(arret, -60.0f);
  // At the fall cap of 141 a frame covers at most 2.35 units, so the stop passes -60 by a little;
  // the bound leaves room for two such steps.
  EXPECT_GT(arret, -65.0f);
  Frames(30);
  EXPECT_FLOAT_EQ(Y(), arret);
  // The separate death pieces belong to a death by contact and stay hidden after a fall.
  EXPECT_FALSE(perso().persoMort->activeSelf());
}

TEST_F(PersoTest, ADeathByContactSpraysBloodAlongTheCharactersFlight) {
  Demarre();
  Lache(10.0f);
  Frames(1);
  const GestionBloodScript& sang = *GestionBloodScript::instance;
  // Counts the blood objects in use now; it must be 0 before the death for the later count to mean
  // anything.
  const auto Volantes = [&] {
    return std::count_if(sang.bloods.begin(), sang.bloods.end(),
                         [](const GameObject* g) { return g->activeSelf(); });
  };
  ASSERT_EQ(Volantes(), 0);
  perso().LanceGameOverToucheEnnemi();
  controller().SetGameOver();
  Frames(30);
  EXPECT_GT(Volantes(), 0);
}

TEST_F(PersoTest, AFallIntoLavaMakesOneBigSplashAndAGameOverSceneNone) {
  // Fetches the impacts afresh on each call, so it still works after StartGame below. A slot
  // counts only while active, whatever type it holds.
  const auto Plouf = [] {
    const ImpactsScript& im = *ImpactsScript::instance;
    int n = 0;
    for (std::size_t i = 0; i < im.impacts.size(); ++i)
      if (im.impacts[i]->activeSelf() && im.impactType[i] == "grosPlouf") ++n;
    return n;
  };
  Demarre();
  constexpr int kCave = 6;
  ASSERT_EQ(Stages::instance->GetBasType(kCave), BasType::Lave);
  gestion().ChargeNextStage(kCave, 0, 0);
  Lache(-11.0f, kCave);
  int vus = 0;
  bool avant = false;
  for (int n = 0; n < 400; ++n) {
    Frames(1);
    const bool maintenant = Plouf() > 0;
    // A splash lasts several frames, so only its first one is counted. Two at the same time would
    // count as one, which is why the loop also checks that no more than one is active.
    if (maintenant && !avant) ++vus;
    avant = maintenant;
    if (perso().tropBas) {
      ASSERT_LE(Plouf(), 1);
    }
  }
  EXPECT_TRUE(perso().tropBas);
  EXPECT_EQ(vus, 1) << "one splash, at the first frame step at or below -30";

  StartGame({"ecranUILancement=GameOver", "testStage=6"});
  Frames(60);
  EXPECT_TRUE(perso().tropBas);
  EXPECT_EQ(Plouf(), 0) << "a scene reloaded into its game over starts below; it shows no splash";
}

TEST_F(PersoTest, ABossShotKillsByContactAndTheCharactersOwnShotsPassThrough) {
  for (const bool boss : {false, true}) {
    Demarre();
    Lache(10.0f);
    Frames(2);
    ProjectilesScript& pr = *ProjectilesScript::instance;
    // Read before firing, as this is the slot the next shot will take.
    const int q = pr.quelProjectile;
    const Vec3 p = perso().GetPosition();
    if (boss)
      pr.ActiveBoss(0, {p.x, p.y});
    else
      pr.Active(0, {p.x, p.y});
    GameObject* balle = pr.projectiles[static_cast<std::size_t>(q)];
    for (int n = 0; n < 3; ++n) {
      // The shot is put back on the character before each frame so that its own flight cannot
      // carry it clear of the contact.
      balle->transform.SetPosition(perso().transform().position());
      Frames(1);
    }
    EXPECT_EQ(controller().gameOver, boss) << boss;
    EXPECT_EQ(perso().persoMort->activeSelf(), boss) << boss;
  }
}

TEST_F(PersoTest, AGameOverSceneHangsTheCharacterSixtyBelow) {
  StartGame({"ecranUILancement=GameOver", "testStage=3"});
  Frames(30);
  // Here the character is placed at exactly -60 with its height frozen, without falling there
  // first.
  EXPECT_FLOAT_EQ(Y(), -60.0f);
  EXPECT_NE(body().constraints() & Body2D::FreezePositionY, 0);
}

TEST_F(PersoTest, FallingOntoAWalkerStampsItAndAnyOtherTouchEndsTheRunByContact) {
  // A stamp needs both a downward speed and a stage without wings; the second and third cases each
  // break one of the two.
  const struct {
    const char* name;
    float vy;
    int stage;
    bool ecrase;
  } cases[] = {
      {"falling", -20.0f, 3, true}, {"rising", 20.0f, 3, false}, {"falling on wings", -20.0f, kAiles, false}};
  for (const auto& c : cases) {
    StartGame({"timeSpeed=0"});
    controller().SetGameStarted();
    controller().SetGameStarted();
    perso().Active(10.0f);
    perso().SetStage(c.stage, 0);
    ennemis().Active(c.stage, 0, 0, {-38.0f, 9.0f});
    Vitesse(c.vy);
    Frames(1);
    ASSERT_EQ(ennemis().vivant[0]->tag, "Ennemi") << c.name;
    // The touch is reported by hand, so the result depends on the speed set above and not on how
    // the boxes happen to meet.
    ennemis().PersoTouche(0, perso().gameObject());
    if (c.ecrase) {
      EXPECT_FALSE(ennemis().vivant[0]->activeSelf()) << c.name;
      EXPECT_EQ(variables().score, 10) << c.name;
      EXPECT_FLOAT_EQ(Vy(), 0.0f) << c.name;
      EXPECT_EQ(perso().quelleImageJouePerso[0], 10) << c.name;
      EXPECT_FALSE(controller().gameOver) << c.name;
    } else {
      EXPECT_TRUE(controller().gameOver) << c.name;
      EXPECT_TRUE(perso().persoMort->activeSelf()) << c.name;
      for (SpriteRenderer* sr : perso().srPersos) EXPECT_FALSE(sr->gameObject()->activeSelf()) << c.name;
      EXPECT_FLOAT_EQ(perso().vec2velocity.x, 46.0f) << c.name;
      // Half of the vertical speed is kept, so -20 becomes -10 and 20 becomes 10, while the
      // horizontal speed becomes 46.
      EXPECT_FLOAT_EQ(perso().vec2velocity.y, c.vy * 0.5f) << c.name;
      // The blood manager throws the burst with that changed velocity.
      const Vec2 sang = GestionBloodScript::instance->vecVelocityPersoMort;
      EXPECT_FLOAT_EQ(sang.x, 46.0f) << c.name;
      EXPECT_FLOAT_EQ(sang.y, c.vy * 0.5f) << c.name;
      // A second touch of a lost run changes nothing.
      ennemis().PersoTouche(0, perso().gameObject());
      EXPECT_EQ(variables().score, 0) << c.name;
    }
  }
}

TEST_F(PersoTest, AStampStopsTheFallAndLeavesThePlatformItStoodOn) {
  Demarre();
  Lache(5.0f);
  ASSERT_GT(FramesJusquAuSol(), 0);
  ASSERT_EQ(body().type(), Body2D::Type::Kinematic);
  perso().Ecrase();
  // The contact count is cleared by the stamp itself, although the platform is still underneath;
  // otherwise the character would stay held as standing.
  EXPECT_EQ(perso().combienContactsSols, 0);
  EXPECT_EQ(body().type(), Body2D::Type::Dynamic);
  // Image 10 is outside the run cycle, which uses 0 to 3.
  EXPECT_EQ(perso().quelleImageJouePerso[0], 10);
  // Falling with no press: only the fall stops.
  Lache(20.0f);
  Vitesse(-50.0f);
  Frames(1);
  perso().Ecrase();
  EXPECT_FLOAT_EQ(Vy(), 0.0f);
  EXPECT_EQ(body().type(), Body2D::Type::Dynamic);
}

TEST_F(PersoTest, TheDeathPiecesLeaveWithTheCharactersVelocityAndTheirOwnKick) {
  StartGame({"timeSpeed=0"});
  PersoMortScript& mort = *perso().persoMortScript;
  // Lowest and highest upward kick for head, torso and legs in turn. The fall speed is added on
  // top, so at -120 the head leaves at between -98 and -74.
  const float bas[3] = {22.0f, 10.0f, 0.0f};
  const float haut[3] = {46.0f, 26.0f, 14.0f};
  const char* noms[3] = {"persos/intro-tete", "persos/intro-torse", "persos/intro-jambes"};
  for (float chute : {0.0f, -120.0f}) {
    // The kick may differ from one call to the next, so the range is tried twenty times for each
    // fall speed.
    for (int essai = 0; essai < 20; ++essai) {
      perso().persoMort->SetActive(true);
      mort.Active(0, {-39.5f, 5.0f}, {0.0f, chute});
      for (int i = 0; i < 3; ++i) {
        const auto s = static_cast<std::size_t>(i);
        const Vec2 v = mort.rb2d[s]->velocity();
        EXPECT_GE(v.x, -11.5f);
        EXPECT_LE(v.x, 0.0f);
        EXPECT_GE(v.y, bas[i] + chute) << i;
        EXPECT_LE(v.y, haut[i] + chute) << i;
        EXPECT_EQ(mort.sr[s]->sprite->name, noms[i]);
      }
    }
  }
  // No frame is stepped after the last Active, so these are the starting heights: 3.5 above, 0.5
  // below and 2.5 below the given 5.
  EXPECT_FLOAT_EQ(mort.morceaux[0]->transform.position().y, 8.5f);
  EXPECT_FLOAT_EQ(mort.morceaux[1]->transform.position().y, 4.5f);
  EXPECT_FLOAT_EQ(mort.morceaux[2]->transform.position().y, 2.5f);
}

TEST_F(PersoTest, APuffDriftsLeftWithThePlatformsOnItsOwnScreenThenGoesOut) {
  Demarre();
  Lache(10.0f);
  // The second argument is the screen, and the puff must take that screen's render layer.
  perso().SetStage(kClassique, 2);
  Frames(1);
  perso().LancePouf();
  GameObject* pouf = perso().pouf;
  PoufScript& script = *perso().poufScript;
  EXPECT_TRUE(pouf->activeSelf());
  EXPECT_FLOAT_EQ(pouf->transform.position().x, -40.5f);
  EXPECT_EQ(pouf->layer(), engine().layers.RenderLayer("Screen2"));
  EXPECT_EQ(script.poufSprite->sprite->name, "pouf/pouf-0");
  std::vector<std::string> images;
  int frames = 0;
  while (pouf->activeSelf() && frames < 60) {
    const float x = pouf->transform.position().x;
    Frames(1);
    ++frames;
    if (pouf->activeSelf()) {
      // The drift is 48 units a second, or 0.8 a frame.
      EXPECT_NEAR(pouf->transform.position().x, x - 48.0f / 60.0f, 1e-3f);
      // Keeps one entry per change of image, so the list shows the order and not how long each was
      // held.
      if (images.empty() || images.back() != script.poufSprite->sprite->name)
        images.push_back(script.poufSprite->sprite->name);
    }
  }
  EXPECT_EQ(images, (std::vector<std::string>{"pouf/pouf-0", "pouf/pouf-1", "pouf/pouf-2", "pouf/pouf-3"}));
  // Four frames of 0.07 s, each held for whole frames of 1/60 s: 5 of them, so 20 in all.
  EXPECT_GE(frames, 17);
  EXPECT_LE(frames, 20);
}

TEST_F(PersoTest, TheRunCycleShowsZeroOneTwoOneAtItsPace) {
  Demarre();
  Lache(5.0f);
  ASSERT_GT(FramesJusquAuSol(), 0);
  std::vector<int> vus;
  std::vector<int> changements;
  for (int f = 0; f < 80; ++f) {
    Frames(1);
    const int image = perso().quelleImageJouePerso[0];
    if (vus.empty() || vus.back() != image) {
      vus.push_back(image);
      changements.push_back(f);
    }
  }
  // At no more than 6 frames an image, 80 frames leave room for at least 13 entries.
  ASSERT_GE(vus.size(), 8u);
  for (std::size_t i = 1; i < vus.size(); ++i) EXPECT_EQ(vus[i], (vus[i - 1] + 1) % 4) << i;
  // A frame lasts 0.085 s: a change every 5 or 6 frames of 1/60 s.
  for (std::size_t i = 2; i < changements.size(); ++i) {
    // The loop starts at 2 because the first recorded image was already running when the watch
    // began, so its length is unknown.
    EXPECT_GE(changements[i] - changements[i - 1], 5);
    EXPECT_LE(changements[i] - changements[i - 1], 6);
  }
  const std::string nom = perso().srPersos[0]->sprite->name;
  const int image = perso().quelleImageJouePerso[0];
  // The counter runs from 0 to 3, but position 3 shows image 1 again, which gives the order 0, 1,
  // 2, 1.
  EXPECT_EQ(nom, "persos/intro-perso-" + std::to_string(image == 3 ? 1 : image));
  EXPECT_EQ(perso().GetQuelleImageJoue(0), image == 3 ? 1 : image);
}

TEST_F(PersoTest, DrawOrderFollowsTheHeightBands) {
  StartGame({"timeSpeed=0"});
  // On foot the order goes up in bands as the character gets lower. The surf values down to -9 fit
  // 60 minus the height with its decimals cut: 60 - 5 = 55, 60 + 3 = 63, 60 + 9 = 69. Just below
  // -9 both modes give 160.
  const struct {
    float y;
    bool surf;
    int ordre;
  } cases[] = {{7.0f, false, 30},    {6.99f, false, 80},   {-1.0f, false, 80},
               {-1.01f, false, 130}, {-9.01f, false, 160}, {5.7f, true, 55},
               {-3.2f, true, 63},    {-9.0f, true, 69},    {-9.5f, true, 160}};
  for (const auto& c : cases) {
    // The height is written straight into the script's own copy and no frame is stepped, so the
    // order comes from exactly this value.
    perso().vecPosition.y = c.y;
    if (c.surf)
      perso().GereLayerOrderSurf(1);
    else
      perso().GereLayerOrderClassique(1);
    EXPECT_EQ(perso().GetLayerOrder(1), c.ordre) << c.y << (c.surf ? " surf" : "");
  }
}

}  // namespace
