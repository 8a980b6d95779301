/*
 * Plays short frame animations in a fixed ring of pooled objects. ToucheDur and TropBas turn a hit
 * into an animation name, from the weapon's impact type and the ground under the hit, and Active
 * starts that name in the next slot. OnFrame then scrolls the running slots and steps their frames
 * until Animation switches them off. The per-slot arrays share one index, and OnStart must have
 * filled the ring and the frame families before a hit is reported.
 */
#include "effects/ImpactsScript.h"

#include "core/GameController.h"
#include "core/Monde.h"
#include "core/ObjectPooler.h"
#include "core/Singleton.h"
#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "effects/EclatsScript.h"
#include "effects/ImpactScript.h"
#include "platform/AssetError.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace {
constexpr Color kBlanc{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kEau{236.0f / 255.0f, 253.0f / 255.0f, 1.0f, 1.0f};
constexpr Color kLave{112.0f / 255.0f, 148.0f / 255.0f, 46.0f / 255.0f, 1.0f};
constexpr Vec2 kDecalagePlouf{0.0f, 8.0f};

// donne is the name a caller asks for and famille the set of frames it plays, so the water and
// lava splashes share frames and differ only in teinte.
struct Anime {
  std::string_view donne;
  std::string_view famille;
  int images;
  float temps;
  // The flashes hold their first frame briefly and the rest longer; the squid's beam flickers evenly.
  float tempsSuite;
  Vec2 decalage;
  Color teinte;
};
// The images count must not exceed the one kFamilles gives for the same famille, because Image
// indexes the frames without a check.
constexpr Anime kAnimations[] = {
    {"fumee", "fumee", 5, 0.05f, 0.05f, {0.0f, -1.0f}, kBlanc},
    {"bullet", "bullet", 2, 0.015f, 0.035f, {}, kBlanc},
    {"laser", "laser", 2, 0.015f, 0.035f, {}, kBlanc},
    {"laserSquid", "laserSquid", 2, 0.015f, 0.015f, {}, kBlanc},
    {"grosPloufEau", "grosPlouf", 7, 0.05f, 0.05f, kDecalagePlouf, kEau},
    {"grosPloufLave", "grosPlouf", 7, 0.05f, 0.05f, kDecalagePlouf, kLave},
    {"petitPloufEau", "petitPlouf", 4, 0.05f, 0.05f, kDecalagePlouf, kEau},
    {"petitPloufLave", "petitPlouf", 4, 0.05f, 0.05f, kDecalagePlouf, kLave},
};
// Families and their frame counts as the impact sheet holds them.
constexpr std::pair<std::string_view, int> kFamilles[] = {{"bullet", 2}, {"laser", 2},     {"laserSquid", 2},
                                                          {"fumee", 5},  {"grosPlouf", 7}, {"petitPlouf", 4}};

// Each band sits just above the enemies of its lane in EnnemisScript: y 7 gives 40 over their 35,
// y -1 gives 90 over 85, and y -9 gives 140 over 135.
int OrdreImpact(float y) {
  if (y >= 3.0f) return 40;
  if (y >= -5.0f) return 90;
  if (y >= -13.0f) return 140;
  return 175;
}

int SurQuelScreen(float x) {
  return GameController::instance ? GameController::instance->GetSurQuelScreen(x) : 0;
}
int SurQuelStage(float x) {
  return GameController::instance ? GameController::instance->GetSurQuelStage(x) : 0;
}
}  // namespace

ImpactsScript::~ImpactsScript() {
  if (instance == this) instance = nullptr;
}

void ImpactsScript::OnCreate() { ClaimInstance(instance, this); }

void ImpactsScript::OnStart() {
  if (instance != this) return;
  const SpritesScript& catalogue = *SpritesScript::instance;
  familles_.clear();
  for (const auto& [nom, n] : kFamilles) {
    Famille f{nom, {}};
    for (int i = 0; i < n; ++i)
      f.images.push_back(&catalogue.GetSpriteImpact(std::string(nom) + "-" + std::to_string(i)));
    familles_.push_back(std::move(f));
  }
  for (std::size_t i = 0; i < impacts.size(); ++i) {
    GameObject* g = ObjectPooler::instance->GetPooledObject("Impact");
    g->SetActive(true);
    impacts[i] = g;
    impactScripts[i] = g->GetComponent<ImpactScript>();
    // Placeholder timing; Active overwrites both values before a slot plays.
    tailleAnim[i] = 3;
    tempsAnim[i] = 0.15f;
    // The longest family name has 10 characters, so later assignments fit without allocating.
    impactType[i].reserve(16);
  }
  for (GameObject* g : impacts) g->SetActive(false);
}

void ImpactsScript::ToucheDur(Vec2 vecPos, int quelArmeStage) {
  const Stages& stages = *Stages::instance;
  const ImpactType armeImpact = stages.GetImpactType(quelArmeStage);
  std::string_view type = ToString(armeImpact);
  // The ground is that of the stage under the hit, while the impact type is that of the weapon's
  // stage; the two can differ.
  if (stages.GetSolType(SurQuelStage(vecPos.x)) == SolType::BasColleSurf) {
    // Those platforms stand in water: every hard hit splashes.
    type = armeImpact == ImpactType::Bullet ? "petitPloufEau" : "grosPloufEau";
  } else if (armeImpact == ImpactType::Laser || armeImpact == ImpactType::LaserSquid) {
    // Spreads beam hits vertically: a draw of 0 moves the mark down 1.5, 15 leaves it in place and
    // 30 moves it up 1.5. The shards get the shifted position too.
    vecPos.y = vecPos.y - 1.5f + Engine::Get().random.Range(0.0f, 30.0f) / 10.0f;
    if (eclatsScript)
      eclatsScript->Active(
          armeImpact == ImpactType::Laser ? EclatsScript::Eclat::Laser : EclatsScript::Eclat::LaserSquid,
          vecPos);
  }
  Active(SurQuelScreen(vecPos.x), vecPos, type);
}

void ImpactsScript::TropBas(bool isProjectile, Vec2 vecPos, int quelArmeStage) {
  const Stages& stages = *Stages::instance;
  const BasType bas = stages.GetBasType(SurQuelStage(vecPos.x));
  // Only a bullet-type projectile makes the small splash; whatever else falls in makes the big
  // one.
  const bool petit = isProjectile && stages.GetImpactType(quelArmeStage) == ImpactType::Bullet;
  std::string_view type;
  if (bas == BasType::EauSurf)
    type = petit ? "petitPloufEau" : "grosPloufEau";
  else if (bas == BasType::Lave)
    type = petit ? "petitPloufLave" : "grosPloufLave";
  else
    return;
  Active(SurQuelScreen(vecPos.x), vecPos, type);
}

void ImpactsScript::GoEclat(Vec2 vecPos, EclatsScript::Eclat eclat) {
  if (eclatsScript) eclatsScript->Active(eclat, vecPos);
}

void ImpactsScript::Active(int quelScreen, Vec2 vecPos, std::string_view impactTy) {
  const Anime* anim = nullptr;
  for (const Anime& a : kAnimations)
    if (a.donne == impactTy) anim = &a;
  // Thrown before the slot is touched, so an unknown name leaves the ring as it was.
  if (!anim) throw AssetError("no impact animation " + std::string(impactTy));
  const int quel = quelImpact;
  const auto q = static_cast<std::size_t>(quel);
  impacts[q]->SetActive(true);
  // Stored without the drawing offset, which is added again at each SetPosition.
  vecPosition[q] = vecPos;
  impactType[q] = anim->famille;
  quelleImageJoue[q] = 0;
  tempsPasseeAnim[q] = Engine::Get().time.realtime;
  tailleAnim[q] = anim->images;
  tempsAnim[q] = anim->temps;
  tempsSuite_[q] = anim->tempsSuite;
  vecCorrectionPosition[q] = anim->decalage;
  color[q] = anim->teinte;
  impacts[q]->transform.SetPosition(
      Vec3{vecPos.x + vecCorrectionPosition[q].x, vecPos.y + vecCorrectionPosition[q].y, 0.0f});
  // Needs vecPosition already set, and reads it without the offset: a splash at y -9 is drawn at
  // -1 but keeps order 140 of its own lane.
  GereLayerOrder(quel);
  impactScripts[q]->ChangeImage(Image(quel, 0));
  impactScripts[q]->Active(quelScreen, color[q]);
  // After slot 9 the ring returns to slot 0, so an eleventh hit takes over the oldest impact.
  quelImpact = quelImpact + 1 >= combienImpacts ? 0 : quelImpact + 1;
}

const Sprite& ImpactsScript::Image(int quel, int frame) const {
  const std::string& type = impactType[static_cast<std::size_t>(quel)];
  for (const Famille& f : familles_)
    if (f.nom == type) return *f.images[static_cast<std::size_t>(frame)];
  throw AssetError("no impact family " + type);
}

void ImpactsScript::OnFrame() {
  const Time& time = Engine::Get().time;
  const float d = Monde::ScrollStep(Variables::instance->solsSpeed, time);
  for (int i = 0; i < combienImpacts; ++i) {
    const auto q = static_cast<std::size_t>(i);
    if (!impacts[q]->activeSelf()) continue;
    vecPosition[q].x -= d;
    impacts[q]->transform.SetPosition(Vec3{vecPosition[q].x + vecCorrectionPosition[q].x,
                                           vecPosition[q].y + vecCorrectionPosition[q].y, 0.0f});
    Animation(i);
  }
}

void ImpactsScript::Animation(int quel) {
  const auto q = static_cast<std::size_t>(quel);
  const Time& time = Engine::Get().time;
  // Frame times are scaled seconds: slowed after the game over, frozen while paused.
  if (time.timeScale <= 0.0f || time.realtime - tempsPasseeAnim[q] < tempsAnim[q] / time.timeScale) return;
  tempsPasseeAnim[q] = time.realtime;
  // From the second frame on the slot uses its follow-up time: a bullet flash shows frame 0 for
  // 0.015 and frame 1 for 0.035.
  tempsAnim[q] = tempsSuite_[q];
  // Plays once without looping: with two images, the first step shows frame 1 and the second
  // switches the slot off.
  if (++quelleImageJoue[q] >= tailleAnim[q]) {
    Desactive(quel);
    return;
  }
  impactScripts[q]->ChangeImage(Image(quel, quelleImageJoue[q]));
}

void ImpactsScript::GereLayerOrder(int quel) {
  const auto q = static_cast<std::size_t>(quel);
  const int ordre = OrdreImpact(vecPosition[q].y);
  if (!impactScripts[q]->IsSameLayerOrder(ordre)) impactScripts[q]->ChangeOrderLayer(ordre);
}

void ImpactsScript::Desactive(int quel) { impacts[static_cast<std::size_t>(quel)]->SetActive(false); }
