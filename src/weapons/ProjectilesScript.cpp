/*
 * Launches and follows projectiles held in ten fixed slots, whose state lies in parallel arrays
 * sharing one index. OnStart prepares the shot data of each stage and takes the objects from the
 * pool; Active or ActiveBoss then fills the next slot, and OnFrame copies its position, sorts it,
 * animates it and ends it outside the limits. ProjectileScript reports platform contacts back
 * through Fin. Lance must record the stage before TirDe is used on a slot, and vecPosition must be
 * set before Creation, which adds the muzzle offset to it.
 */
#include "weapons/ProjectilesScript.h"

#include "core/GameController.h"
#include "core/ObjectPooler.h"
#include "core/Singleton.h"
#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "effects/EclatsScript.h"
#include "effects/ImpactsScript.h"
#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "weapons/ProjectileScript.h"

namespace {
constexpr float kMarge = 10.0f;
constexpr float kTropBas = -30.0f;
constexpr float kDevantImpact = 3.0f;

// The lower a projectile flies, the higher its sorting order. Each limit belongs to the band above
// it: y -5 gives 90, and anything just below gives 140.
int OrdreDeHauteur(float y) {
  if (y >= 3.0f) return 40;
  if (y >= -5.0f) return 90;
  if (y >= -13.0f) return 140;
  return 165;
}
}  // namespace

ProjectilesScript::~ProjectilesScript() {
  // A duplicate that is destroyed must not clear the pointer to the instance in use.
  if (instance == this) instance = nullptr;
}

void ProjectilesScript::OnCreate() { ClaimInstance(instance, this); }

void ProjectilesScript::OnStart() {
  // A duplicate stops here, before it can take ten objects from the pool.
  if (instance != this) return;
  const Stages& table = *Stages::instance;
  const SpritesScript& catalogue = *SpritesScript::instance;
  tirs_.assign(static_cast<std::size_t>(table.GetCombien()), StageTir{});
  for (int s = 0; s < table.GetCombien(); ++s) {
    StageTir& t = tirs_[static_cast<std::size_t>(s)];
    t.genre = table.GetArme(s).projectile;
    t.tailleAnimProjectile = table.GetTailleAnimProjectile(s);
    // The image count picks the animation: 3 plays through once and holds, 2 loops, any other
    // count shows a single image.
    t.anim = t.tailleAnimProjectile == 3 ? Anim::Grossi
                                         : (t.tailleAnimProjectile == 2 ? Anim::Boucle : Anim::Aucune);
    // A stage that throws nothing keeps an empty image list, which Active checks before it sets a
    // picture.
    if (t.genre == ProjectileGenre::Aucun) continue;
    const std::string base = std::string(ToString(t.genre)) + "-";
    const int images = t.anim == Anim::Aucune ? 1 : t.tailleAnimProjectile;
    for (int n = 0; n < images; ++n)
      t.images.push_back(&catalogue.GetSpriteProjectile(base + std::to_string(n)));
  }
  for (std::size_t i = 0; i < projectiles.size(); ++i) {
    GameObject* g = ObjectPooler::instance->GetPooledObject("Projectile");
    g->SetActive(true);
    projectiles[i] = g;
    rb2d[i] = g->GetComponent<Body2D>();
    bc2d[i] = g->GetComponent<BoxTrigger>();
    projectileScripts[i] = g->GetComponent<ProjectileScript>();
    tailleAnim[i] = 3;
    tempsAnim[i] = 0.15f;
    for (int n = 0; n < combienScreens; ++n) {
      // ActiveSprite and DesactiveSprite may have been called before the slots were filled;
      // montre_ kept their choice, applied here.
      if (montre_[static_cast<std::size_t>(n)])
        projectileScripts[i]->ActiveSprite(n);
      else
        projectileScripts[i]->DesactiveSprite(n);
    }
  }
  // Switched off in a second pass, so the objects already taken stay active while the pool is
  // still being asked for the rest.
  for (GameObject* g : projectiles) g->SetActive(false);
}

void ProjectilesScript::Lance(int quel, int quelSta) {
  const auto q = static_cast<std::size_t>(quel);
  quelStage[q] = quelSta;
  projectiles[q]->SetActive(true);
  const Stages& table = *Stages::instance;
  // Copied into the slot at launch, so a hit is judged by the weapon that fired even if the
  // character has changed stage since.
  projectileCategorie[q] = table.GetWeaponCategorie(quelSta);
  projectileType[q] = table.GetWeaponType(quelSta);
}

// Fires from the next slot of the ring without checking that it is free: an eleventh shot takes
// over the slot of the first, even in flight.
void ProjectilesScript::Active(int quelSta, Vec2 vecPos) {
  const int quel = quelProjectile;
  const auto q = static_cast<std::size_t>(quel);
  vecPosition[q] = vecPos;
  Lance(quel, quelSta);
  boss[q] = false;
  const StageTir& t = TirDe(quel);
  Creation(quel, t.genre);
  quelleImageJoue[q] = 0;
  tempsPasseeAnim[q] = Engine::Get().time.realtime;
  if (!t.images.empty()) projectileScripts[q]->Active(this, quel, *t.images[0]);
  // Slot 9 is followed by slot 0.
  quelProjectile = quelProjectile + 1 >= combienProjectiles ? 0 : quelProjectile + 1;
}

void ProjectilesScript::ActiveBoss(int quelSta, Vec2 vecPos) {
  const int quel = quelProjectile;
  const auto q = static_cast<std::size_t>(quel);
  vecPosition[q] = vecPos;
  Lance(quel, quelSta);
  // The flag makes OnFrame skip the stage animations for this slot and is what IsProjBoss reports.
  boss[q] = true;
  // No stage of the table is a boss: the big bullet and its art wait for one.
  if (Stages::instance->IsBoss(quelSta)) {
    rb2d[q]->SetType(Body2D::Type::Kinematic);
    bc2d[q]->SetEnabled(true);
    bc2d[q]->SetSize({3.0f, 3.0f});
    bc2d[q]->SetOffset({-3.5f, 0.0f});
    projectiles[q]->transform.SetPosition(Vec3{vecPos.x, vecPos.y, 0.0f});
    // Flies left, against the direction of the character's shots, with a small vertical drift
    // between about -2 and 2.
    rb2d[q]->SetVelocity({-60.0f, Engine::Get().random.Range(-20.0f, 21.0f) / 10.0f});
    rb2d[q]->SetAngularVelocity(0.0f);
    projectiles[q]->transform.SetAngle(0.0f);
    const SpritesScript& catalogue = *SpritesScript::instance;
    projectileScripts[q]->Active(this, quel, catalogue.GetSpriteProjectile("boss0-bullet"));
  }
  quelleImageJoue[q] = 0;
  tempsPasseeAnim[q] = Engine::Get().time.realtime;
  quelProjectile = quelProjectile + 1 >= combienProjectiles ? 0 : quelProjectile + 1;
}

// The switch only fills local values, applied together below it; a kind that sets no offset or
// spin keeps the defaults. Bodies stay kinematic, and so fly in a straight line, unless a kind
// asks for a dynamic one.
void ProjectilesScript::Creation(int quel, ProjectileGenre genre) {
  const auto q = static_cast<std::size_t>(quel);
  Random& r = Engine::Get().random;
  Body2D::Type corps = Body2D::Type::Kinematic;
  Vec2 taille, decalage, depart, vitesse;
  float rotation = 0.0f;
  // A kind that sets no duration, such as Bullet, keeps the one the slot already had.
  float duree = tempsAnim[q];
  switch (genre) {
    case ProjectileGenre::Biberon:
      corps = Body2D::Type::Dynamic;
      taille = {3.0f, 7.0f};
      decalage = {1.0f, -0.5f};
      depart = {3.0f, 1.0f};
      vitesse = {static_cast<float>(r.Range(120, 130)), static_cast<float>(r.Range(60, 81))};
      // Draws the direction first and then the speed, so the spin goes either way but is never
      // slower than about 360.
      rotation = static_cast<float>(r.Range(0, 2) == 0 ? r.Range(360, 721) : r.Range(-720, -359));
      duree = 0.15f;
      break;
    case ProjectileGenre::Shuriken:
      corps = Body2D::Type::Dynamic;
      taille = {5.0f, 5.0f};
      depart = {4.0f, 1.0f};
      vitesse = {static_cast<float>(r.Range(120, 130)), static_cast<float>(r.Range(50, 61))};
      rotation = -1080.0f;
      duree = 0.15f;
      break;
    case ProjectileGenre::Os:
      corps = Body2D::Type::Dynamic;
      taille = {5.0f, 7.0f};
      depart = {3.0f, 0.0f};
      vitesse = {static_cast<float>(r.Range(120, 130)), 40.0f};
      rotation = -640.0f;
      duree = 0.15f;
      break;
    case ProjectileGenre::BouleFeu:
      taille = {8.0f, 2.0f};
      depart = {6.5f, -1.0f};
      vitesse = {180.0f, r.Range(-20.0f, 21.0f) / 10.0f};
      duree = 0.075f;
      break;
    case ProjectileGenre::Bullet:
      taille = {3.0f, 1.0f};
      depart = {7.0f, 0.5f};
      vitesse = {160.0f, static_cast<float>(r.Range(-10, 11))};
      break;
    case ProjectileGenre::Aucun:
      // Left as the last launch shaped it.
      projectiles[q]->transform.SetPosition(Vec3{vecPosition[q].x, vecPosition[q].y, 0.0f});
      return;
  }
  rb2d[q]->SetType(corps);
  // Fin and TropBas switch the box off, so a reused slot needs it switched on again.
  bc2d[q]->SetEnabled(true);
  bc2d[q]->SetSize(taille);
  bc2d[q]->SetOffset(decalage);
  vecCalcul = depart;
  // The start is moved from the weapon to the muzzle: a Biberon fired from (10, 5) starts at (13,
  // 6).
  vecPosition[q] = {vecPosition[q].x + depart.x, vecPosition[q].y + depart.y};
  projectiles[q]->transform.SetPosition(Vec3{vecPosition[q].x, vecPosition[q].y, 0.0f});
  rb2d[q]->SetVelocity(vitesse);
  rb2d[q]->SetAngularVelocity(rotation);
  // A reused object still has the angle its last flight ended with.
  projectiles[q]->transform.SetAngle(0.0f);
  tempsAnim[q] = duree;
}

void ProjectilesScript::OnFrame() {
  if (instance != this) return;
  const Variables& v = *Variables::instance;
  const float droite = v.centreEcran + v.largeurEcran * 0.5f;
  const float gauche = v.centreEcran - v.largeurEcran * 0.5f;
  for (std::size_t i = 0; i < projectiles.size(); ++i) {
    const int q = static_cast<int>(i);
    if (!projectiles[i] || !projectiles[i]->activeSelf()) continue;
    // Tests the position recorded earlier, before it is refreshed below.
    if (vecPosition[i].x > droite + kMarge || vecPosition[i].y <= kTropBas) continue;
    const Vec3 p = projectiles[i]->transform.position();
    // This copy is what the sorting order, the trail, the impacts and GetOuProjectile read, so it
    // is refreshed before them.
    vecPosition[i] = {p.x, p.y};
    // With a view from -30 to 30, a projectile ends at -40 or 40. Leaving by a side shows no
    // impact, while falling below -30 does; if both happen in one frame, TropBas finds the object
    // inactive and does nothing.
    if (p.x >= droite + kMarge || p.x <= gauche - kMarge) Desactive(q);
    if (p.y < kTropBas) TropBas(q);
    GereLayerOrder(q);
    if (boss[i]) continue;  // no boss art to loop through yet
    const StageTir& t = TirDe(q);
    if (t.anim == Anim::Grossi)
      AnimationGrossi(q);
    else if (t.anim == Anim::Boucle)
      Animation(q, true);
  }
}

void ProjectilesScript::GereLayerOrder(int quel) {
  const auto q = static_cast<std::size_t>(quel);
  const int ordre = OrdreDeHauteur(vecPosition[q].y);
  if (!projectileScripts[q]->IsSameLayerOrder(ordre)) projectileScripts[q]->ChangeOrderLayer(ordre);
}

// Tells whether the image is due and, if so, restarts the slot's timer, so a second call in the
// same frame would normally get false. A long frame advances one image, not several.
bool ProjectilesScript::ImageSuivante(int quel) {
  const auto q = static_cast<std::size_t>(quel);
  const Time& t = Engine::Get().time;
  // Real time against a duration stretched by the time scale: 0.15 s becomes 0.3 s at half speed.
  if (t.realtime - tempsPasseeAnim[q] < tempsAnim[q] / t.timeScale) return false;
  tempsPasseeAnim[q] = t.realtime;
  return true;
}

void ProjectilesScript::AnimationGrossi(int quel) {
  const auto q = static_cast<std::size_t>(quel);
  // The last image is tested first, so the animation goes 0, 1, 2 and then holds 2 without
  // touching the timer.
  if (quelleImageJoue[q] >= tailleAnim[q] - 1 || !ImageSuivante(quel)) return;
  const StageTir& t = TirDe(quel);
  ++quelleImageJoue[q];
  if (static_cast<std::size_t>(quelleImageJoue[q]) < t.images.size())
    projectileScripts[q]->ChangeImage(*t.images[static_cast<std::size_t>(quelleImageJoue[q])]);
}

void ProjectilesScript::Animation(int quel, bool trainee) {
  const auto q = static_cast<std::size_t>(quel);
  const StageTir& t = TirDe(quel);
  if (ImageSuivante(quel)) {
    // Two images alternate 0, 1, 0, 1 for as long as the projectile flies.
    if (++quelleImageJoue[q] >= t.tailleAnimProjectile) quelleImageJoue[q] = 0;
    if (static_cast<std::size_t>(quelleImageJoue[q]) < t.images.size())
      projectileScripts[q]->ChangeImage(*t.images[static_cast<std::size_t>(quelleImageJoue[q])]);
  }
  const Engine& e = Engine::Get();
  // Frame rhythm, on purpose: a trail shard every second frame, however long the frame.
  if (!trainee || !eclatsScript || e.time.timeScale <= 0.0f || e.time.frameCount % 2 != 0) return;
  Random& r = Engine::Get().random;
  const float a = r.Range(-20.0f, 21.0f);
  const float b = r.Range(-70.0f, 80.0f);
  // The shard appears behind the projectile, roughly 1 to 5 units to its left and less than 1 unit
  // above or below it.
  eclatsScript->Active(EclatsScript::Eclat::Feu,
                       {vecPosition[q].x - 3.0f + a / 10.0f, vecPosition[q].y + b / 100.0f});
}

// Finds the slot by comparing object pointers, and gives -1 for an object that is not in the ring;
// the getters turn that into an empty result.
int ProjectilesScript::Slot(const GameObject* projectile) const {
  for (std::size_t i = 0; i < projectiles.size(); ++i)
    if (projectiles[i] == projectile) return static_cast<int>(i);
  return -1;
}

std::optional<ArmeCategorie> ProjectilesScript::GetProjectileCategorie(const GameObject* projectile) const {
  const int q = Slot(projectile);
  return q < 0 ? std::nullopt : projectileCategorie[static_cast<std::size_t>(q)];
}

std::optional<ArmeType> ProjectilesScript::GetProjectileType(const GameObject* projectile) const {
  const int q = Slot(projectile);
  return q < 0 ? std::nullopt : projectileType[static_cast<std::size_t>(q)];
}

bool ProjectilesScript::IsProjBoss(const GameObject* projectile) const {
  bool b = false;
  for (std::size_t i = 0; i < projectiles.size(); ++i)
    if (projectiles[i] == projectile) b = b || boss[i];
  return b;
}

// Ends a flight on an obstacle with an impact 3 units ahead of the last recorded position.
void ProjectilesScript::Fin(int quel) {
  const auto q = static_cast<std::size_t>(quel);
  // Several contacts can report the same projectile; the first one deactivates it and the rest
  // stop here, so only one impact is shown.
  if (!projectiles[q]->activeSelf()) return;
  bc2d[q]->SetEnabled(false);
  projectiles[q]->SetActive(false);
  vecPosition[q].x += kDevantImpact;
  if (impactsScript) impactsScript->ToucheDur(vecPosition[q], quelStage[q]);
}

// Same ending as Fin for a projectile that fell too low, but with the impact effect meant for a
// fall.
void ProjectilesScript::TropBas(int quel) {
  const auto q = static_cast<std::size_t>(quel);
  if (!projectiles[q]->activeSelf()) return;
  bc2d[q]->SetEnabled(false);
  projectiles[q]->SetActive(false);
  vecPosition[q].x += kDevantImpact;
  if (impactsScript) impactsScript->TropBas(true, vecPosition[q], quelStage[q]);
}

// Ends a flight without any impact and leaves the box as it was; a missing or already inactive
// object is ignored.
void ProjectilesScript::Desactive(int quel) {
  GameObject* g = projectiles[static_cast<std::size_t>(quel)];
  if (g && g->activeSelf()) g->SetActive(false);
}

void ProjectilesScript::ActiveSprite(int quelScreen) {
  // Recorded even while the slots are still empty, so that OnStart can apply it to the objects it
  // takes.
  montre_[static_cast<std::size_t>(quelScreen)] = true;
  for (ProjectileScript* p : projectileScripts)
    if (p) p->ActiveSprite(quelScreen);
}

void ProjectilesScript::DesactiveSprite(int quelScreen) {
  montre_[static_cast<std::size_t>(quelScreen)] = false;
  for (ProjectileScript* p : projectileScripts)
    if (p) p->DesactiveSprite(quelScreen);
}
