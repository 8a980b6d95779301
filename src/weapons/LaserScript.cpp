/*
 * Keeps a beam fitted between the weapon's muzzle and the first obstacle ahead, both its sprites
 * and its hit polygon. Boom resets the width to zero; from then on OnFrame calls Laser, which has
 * GetSolsDevant search up to three successive screens and hands the nearest end to
 * FinArmeSpeciale. That method sets largeurLaser and the position, from which ToucheLaser rebuilds
 * the polygon. The steps pass their results through member fields, so order matters: the sampled
 * heights must be filled before a search, and correctionX chosen before the end is placed.
 */
#include "weapons/LaserScript.h"

#include "audio/SoundsScript.h"
#include "core/Monde.h"
#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "effects/ImpactsScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PolygonTrigger.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "weapons/WeaponScript.h"
#include "world/GestionScreensScript.h"
#include "world/RainbowsScript.h"

#include <string>

namespace {
constexpr float kHauteurSprite = 5.0f;
constexpr float kColonne = Monde::kColonnePerso;
constexpr float kTempsSon = 0.1f;
constexpr int kEcartOrdre = 9;
constexpr Color kJaune{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
}  // namespace

void LaserScript::OnCreate() {
  // Climbs parent by parent and stops at the first WeaponScript found; the tracing and the sorting
  // order both depend on it.
  for (const GameObject* g = gameObject()->parent(); g && !weaponScript; g = g->parent())
    weaponScript = g->GetComponent<WeaponScript>();
  polyLaser = gameObject()->GetComponent<PolygonTrigger>();
  YsLaserToCheck.reserve(8);
  vecsPoly.reserve(5);
}

void LaserScript::OnStart() {
  const SpritesScript& catalogue = *SpritesScript::instance;
  // Every laser stage shows the town's beam; the tint tells them apart.
  for (std::size_t n = 0; n < images_.size(); ++n)
    images_[n] = &catalogue.GetSpriteWeapon("ville0-laser-" + std::to_string(n));
  if (!gestionScreensScript) gestionScreensScript = GestionScreensScript::instance;
  if (!rainbowsScript) rainbowsScript = RainbowsScript::instance;
  gameObject()->SetActive(false);
}

float LaserScript::BordDroit() const {
  const Variables& v = *Variables::instance;
  return v.centreEcran + v.largeurEcran * 0.5f;
}

// Tests the left side only: an x beyond the right edge passes too, and FinArmeSpeciale then cuts
// the beam at that edge.
bool LaserScript::DansLaVue(float x) const { return x > BordDroit() - Variables::instance->largeurEcranMax; }

void LaserScript::Boom(int quelSta, int quelScree) {
  quelStage = quelSta;
  quelScreen = quelScree;
  largeurLaser = 0.0f;
  // With the width at zero, this shrinks the polygon left by the previous beam before the new one
  // is traced.
  ToucheLaser();
  const Stages& table = *Stages::instance;
  if (table.GetWeaponType(quelSta) == ArmeType::Laser) {
    vecSize = {0.0f, kHauteurSprite};
    ouLaserPhy = {4.5f, -0.5f};
    ouLaserSprite = ouLaserPhy;
    hauteurLaser = 3.0f;
    // The beam takes the colour of the sparks its hits throw.
    const Color teinte = table.GetImpactType(quelSta) == ImpactType::LaserSquid ? colorSquid : kJaune;
    for (SpriteRenderer* s : sr) {
      s->color = teinte;
      s->SetDrawnSize(vecSize);
    }
  }
  // The sound starts on the first frame step.
  tempsSonLaser = kTempsSon;
}

// Redirects a running beam: the next trace starts from the new screen, while width, sound timer
// and tint carry on, unlike in Boom.
void LaserScript::Actualise(int quelSta, int quelScree) {
  quelStage = quelSta;
  quelScreen = quelScree;
}

void LaserScript::FinBoom() { gameObject()->SetActive(false); }

void LaserScript::ActiveSprite(int quelScree) {
  sr[static_cast<std::size_t>(quelScree)]->gameObject()->SetActive(true);
}

void LaserScript::DesactiveSprite(int quelScree) {
  sr[static_cast<std::size_t>(quelScree)]->gameObject()->SetActive(false);
}

void LaserScript::OnFrame() {
  const Engine& e = Engine::Get();
  const Time& t = e.time;
  const int ordre = weaponScript->GetSortingOrder() + kEcartOrdre;
  if (sr[0]->sortingOrder != ordre)
    for (SpriteRenderer* s : sr) s->sortingOrder = ordre;
  // The clock is real time, so the image duration is divided by the time scale to follow slow
  // motion: at scale 0.5, 0.01 s becomes 0.02 s.
  if (t.realtime - tempsLaser >= tempsDureeLaser / t.timeScale) {
    tempsLaser = t.realtime;
    if (++quelleImageJoue >= tailleAnim) quelleImageJoue = 0;
    for (SpriteRenderer* s : sr) s->sprite = images_[static_cast<std::size_t>(quelleImageJoue)];
  }
  // Laser raises enCours and FinArmeSpeciale lowers it, so a trace that has not reached its end is
  // not started over.
  if (enCours) return;
  Laser();
  if (largeurLaser > 0.0f) ToucheLaser();
  // Frame rhythm, on purpose: the beam's sparks at its end every second frame.
  if (t.frameCount % 2 == 0 && ouLaserTouche.x < BordDroit() && largeurLaser > 0.0f && impactsScript)
    impactsScript->ToucheDur(ouLaserTouche, quelStage);
  tempsSonLaser += t.deltaTime;
  if (tempsSonLaser >= kTempsSon) {
    tempsSonLaser = 0.0f;
    if (SoundsScript::instance) SoundsScript::instance->PlayLaser();
  }
}

void LaserScript::Laser() {
  enCours = true;
  const Vec2 w = weaponScript->GetPosition();
  premierScreen = quelScreen;
  // Screens form a ring of four: from screen 3 the next two are 0 and 1.
  deuxiemeScreen = (quelScreen + 1) % combienScreens;
  troisiemeScreen = (quelScreen + 2) % combienScreens;
  YsLaserToCheck.clear();
  // Samples the beam's thickness at one-unit steps, both edges included. With the weapon at y 0,
  // offset -0.5 and height 3, the heights are -2, -1, 0 and 1.
  for (int c = 0; static_cast<float>(c) < hauteurLaser + 1.0f; ++c)
    YsLaserToCheck.push_back(w.y + ouLaserPhy.y - hauteurLaser * 0.5f + static_cast<float>(c));
  XfinLaserPremier = XfinLaserDeuxieme = XfinLaserTroisieme = kAucun;
  doitCorrection = false;

  const float droite = BordDroit();
  const Vec2 r1 = rainbowsScript ? rainbowsScript->GetPosition(premierScreen) : Vec2{kAucun, 0.0f};
  const Vec2 r2 = rainbowsScript ? rainbowsScript->GetPosition(deuxiemeScreen) : Vec2{kAucun, 0.0f};
  const bool r1Vu = rainbowsScript && DansLaVue(r1.x);
  const bool r2Vu = rainbowsScript && DansLaVue(r2.x);
  // The first screen counts only up to its rainbow, where the next screen takes over; with no
  // rainbow in view it is searched up to the right edge.
  XfinLaserPremier = GetSolsDevant(premierScreen, ouLaserPhy.x + kColonne, r1Vu ? r1.x : droite);
  if (r1Vu) {
    XfinLaserDeuxieme = GetSolsDevant(deuxiemeScreen, r1.x, r2Vu ? r2.x : droite);
    // A platform straddling the rainbow: the beam stops where that screen begins.
    if (XfinLaserDeuxieme < r1.x) {
      XfinLaserDeuxieme = r1.x;
      doitCorrection = true;
    }
  }
  if (r2Vu) {
    XfinLaserTroisieme = GetSolsDevant(troisiemeScreen, r2.x, droite);
    if (XfinLaserTroisieme < r2.x) {
      XfinLaserTroisieme = r2.x;
      doitCorrection = true;
    }
  }
  const float p = XfinLaserPremier, d = XfinLaserDeuxieme, tr = XfinLaserTroisieme;
  correctionX = 1.0f;
  float fin = kAucun;
  // The comparisons are strict, so when no screen has an obstacle the three ends are equal, fin
  // stays kAucun and the beam runs to the right edge.
  if (p < d && p < tr) {
    fin = p;
  } else if (d < p && d < tr) {
    fin = d;
    // An end that falls on a rainbow instead of a platform's face makes the beam one unit shorter.
    if (doitCorrection) correctionX = 2.0f;
  } else if (tr < p && tr < d) {
    fin = tr;
    if (doitCorrection) correctionX = 2.0f;
  }
  FinArmeSpeciale(fin);
}

// Keeps the smallest left face among the platforms that cross a sampled height, or kAucun when
// none does. It reads YsLaserToCheck, which Laser must have filled for the current weapon
// position.
float LaserScript::GetSolsDevant(int quelScree, float xDebut, float xFin) {
  xCalcul = kAucun;
  if (!gestionScreensScript) return xCalcul;
  const std::vector<InfoSol>& sols = gestionScreensScript->GetInfosSolsDevant(quelScree, xDebut, xFin);
  for (const InfoSol& info : sols) {
    // The top lies 4 units above the platform's position: at y 0 with a height of 10 it spans -6
    // to 4. A height exactly on either limit does not count as a hit.
    solMaxY = info.vecPosition.y + 4.0f;
    solMinY = solMaxY - info.vecSize.y;
    for (float y : YsLaserToCheck) {
      if (y > solMinY && y < solMaxY) {
        const float face = info.vecPosition.x - info.vecSize.x * 0.5f;
        if (face < xCalcul) xCalcul = face;
        // One height inside the platform is enough; the others would give the same face.
        break;
      }
    }
  }
  return xCalcul;
}

void LaserScript::FinArmeSpeciale(float xFin) {
  const Vec2 w = weaponScript->GetPosition();
  const float droite = BordDroit();
  const float bouche = w.x + ouLaserPhy.x;
  // With the muzzle at 4.5 and an end at 20, a correction of 1 gives a width of 15, so the beam
  // stops at 19.5; a correction of 2 gives 14. Without an obstacle before the right edge, it fills
  // the distance to that edge.
  largeurLaser = xFin < droite ? xFin - (bouche + correctionX) + 0.5f : droite - bouche;
  // An obstacle at or behind the muzzle gives a width of zero or less: the sprites are then drawn
  // with no width and the object stays where it was.
  if (largeurLaser > 0.0f) {
    vecPosition = {largeurLaser * 0.5f, 0.0f};
    transform().SetPosition(
        Vec3{w.x + vecPosition.x + ouLaserPhy.x, w.y + vecPosition.y + ouLaserPhy.y, 0.0f});
    vecSize = {largeurLaser, kHauteurSprite};
  } else {
    vecSize = {0.0f, kHauteurSprite};
  }
  for (SpriteRenderer* s : sr) s->SetDrawnSize(vecSize);
  ouLaserTouche = {xFin, w.y + ouLaserPhy.y};
  enCours = false;
}

// The points are relative to the object's centre, which FinArmeSpeciale puts at the middle of the
// beam. A width of 15 puts the corners at -7.5 and 7.5 and the rear point at -8.5.
void LaserScript::ToucheLaser() {
  const float l = largeurLaser;
  vecsPoly.clear();
  // A point one unit behind the muzzle, then the beam's four corners, 3 units thick.
  for (Vec2 p : {Vec2{-l * 0.5f - 1.0f, 0.0f}, Vec2{-l * 0.5f, 1.5f}, Vec2{l * 0.5f, 1.5f},
                 Vec2{l * 0.5f, -1.5f}, Vec2{-l * 0.5f, -1.5f}}) {
    vecPoint = p;
    vecsPoly.push_back(vecPoint);
  }
  if (polyLaser) polyLaser->SetPoints(vecsPoly.data(), static_cast<int>(vecsPoly.size()));
}
