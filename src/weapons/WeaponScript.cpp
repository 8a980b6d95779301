/*
 * Turns the fire button into shots and keeps one weapon copy per screen in step with the
 * character. OnStart reads each stage's rules and images into a table, and SetStage picks the
 * entry whose interval, shake and firing mode apply. A press or release leaves its mark in clicked
 * and timeHelp, from which OnFrame fires held or slightly early presses before it updates the
 * copies. A shot sets posCamsY, the shake offset, which OnFrame then brings back to zero. The
 * table must be filled before the button methods run, because they index it directly.
 */
#include "weapons/WeaponScript.h"

#include "audio/SoundsScript.h"
#include "character/PersoScript.h"
#include "core/Accessibilite.h"
#include "core/Singleton.h"
#include "core/SpritesScript.h"
#include "core/Monde.h"
#include "core/Stages.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "weapons/LaserScript.h"
#include "world/CameraScreenScript.h"
#include "weapons/PompeScript.h"
#include "weapons/ProjectilesScript.h"

#include <string>

namespace {
// A press counts as firing this long, and is served this long after it when the interval was
// still running.
constexpr double kAidePression = 0.15;
// An offset this close to zero is set to zero, since the proportional decay in OnFrame would
// otherwise trail off through ever smaller values.
constexpr float kShakeNul = 0.02f;
constexpr int kImagesMax = 4;
// Matches the initial value of timeShootEnnemiProche, so a time at or below it means nothing has
// been fired yet.
constexpr double kJamais = -1000.0;

const Time& Temps() { return Engine::Get().time; }
}  // namespace

WeaponScript::~WeaponScript() {
  // A duplicate that failed to claim the role must not clear the pointer of the one still in use.
  if (instance == this) instance = nullptr;
}

void WeaponScript::OnCreate() {
  if (!ClaimInstance(instance, this)) return;
  // Taken at creation: the screen manager shows and hides the copies at its own start-up.
  for (const GameObject* g = gameObject()->parent(); g && !persoScript; g = g->parent())
    persoScript = g->GetComponent<PersoScript>();
  // The pump and laser objects must be assigned before creation, as they are dereferenced here
  // without a check.
  pompeScript = pompe->GetComponent<PompeScript>();
  laserScript = laser->GetComponent<LaserScript>();
  facteurSecousse = Accessibilite::FromSettings(Engine::Get().settings).FacteurSecousse();
}

void WeaponScript::OnStart() {
  if (instance != this) return;
  // Comes first because Montre and SetStage both read the table.
  ChargeTable();
  imageMontree_.fill(-1);
  Montre(0, 0);
  // Not yet through FinShootLaser's guard: the laser switches itself off at its own start.
  LaserScript* plusTard = laserScript;
  laserScript = nullptr;
  SetStage(0, 0);
  laserScript = plusTard;
}

void WeaponScript::ChargeTable() {
  const Stages& table = *Stages::instance;
  const SpritesScript& catalogue = *SpritesScript::instance;
  stages_.assign(static_cast<std::size_t>(table.GetCombien()), StageArme{});
  for (int s = 0; s < table.GetCombien(); ++s) {
    StageArme& st = stages_[static_cast<std::size_t>(s)];
    // Keeps the address of the table's own entry, so the Stages object has to outlive this one.
    st.arme = &table.GetArme(s);
    st.bob = table.GetAnimType(s);
    st.posWeapon = table.GetPosWeapon(s);
    // The continue stage carries the intro's weapon and has no art of its own.
    const std::string base = table.GetNom(Stages::StageDeLArt(s)) + "-weapon-";
    // With images 0, 1 and 2 in the sheet, the loop stops at 3 and the list holds three entries.
    for (int n = 0; n < kImagesMax; ++n) {
      const std::string cle = base + std::to_string(n);
      // Rest and shot frames are required; the sheet decides how many follow.
      if (n >= 2 && !catalogue.IsWeaponPresent(cle)) break;
      st.images.push_back(&catalogue.GetSpriteWeapon(cle));
    }
  }
}

// Picks the image from the art of the stage loaded in that screen, which can differ from the
// played stage. An index outside the list changes nothing, so imageMontree_ still names the image
// on display.
void WeaponScript::Montre(int quelScree, int image) {
  const auto s = static_cast<std::size_t>(quelScree);
  const StageArme& st = StageDe(quelStage[s]);
  if (image < 0 || static_cast<std::size_t>(image) >= st.images.size()) return;
  const Sprite* sprite = st.images[static_cast<std::size_t>(image)];
  if (srWeapons[s]->sprite != sprite) srWeapons[s]->sprite = sprite;
  imageMontree_[s] = image;
}

bool WeaponScript::TireAuCoup() const { return Joue().arme->tir == DefinitionArme::Tir::AuCoup; }

// Moves play to another stage and screen. Clearing timeHelp drops a press still waiting from the
// previous stage, but clicked is kept, so a held button carries on with the new weapon if that
// fires continuously or as a beam. timeShoot is kept too: the new interval counts from the last
// shot of the old weapon.
void WeaponScript::SetStage(int quelSta, int quelScree) {
  quelStageJoue = quelSta;
  quelScreenJoue = quelScree;
  timeHelp = 0.0;
  // Above 2 means no shot animation is running.
  quelleImageShoot = 4;
  if (!stages_.empty()) Montre(quelScree, 0);
  if (stages_.empty()) {
    FinShootLaser();
    return;
  }
  const DefinitionArme& arme = *Joue().arme;
  tempsEntreShoot = arme.tempsEntreShoot;
  forceShake = arme.forceShake;
  if (arme.tir != DefinitionArme::Tir::Rayon)
    FinShootLaser();
  else if (laserScript)
    laserScript->Actualise(quelSta, quelScree);
}

// Stores the stage that owns the art, so the table lookup in Montre finds the right images, then
// goes back to the rest image.
void WeaponScript::ChargeStage(int quelScree, int quelSta) {
  const auto s = static_cast<std::size_t>(quelScree);
  quelStage[s] = Stages::StageDeLArt(quelSta);
  if (!stages_.empty()) Montre(quelScree, 0);
}

void WeaponScript::Active(int quelScree) {
  const auto s = static_cast<std::size_t>(quelScree);
  if (srWeapons[s]) srWeapons[s]->gameObject()->SetActive(true);
  if (pompeScript) pompeScript->ActiveSprite(quelScree);
  if (projectilesScript) projectilesScript->ActiveSprite(quelScree);
  if (laserScript) laserScript->ActiveSprite(quelScree);
}

void WeaponScript::Desactive(int quelScree) {
  const auto s = static_cast<std::size_t>(quelScree);
  if (srWeapons[s]) srWeapons[s]->gameObject()->SetActive(false);
  if (pompeScript) pompeScript->DesactiveSprite(quelScree);
  if (projectilesScript) projectilesScript->DesactiveSprite(quelScree);
  if (laserScript) laserScript->DesactiveSprite(quelScree);
}

Vec2 WeaponScript::GetPosition() const {
  const Vec3 p = persoScript ? persoScript->GetPosition() : Vec3{};
  const Vec2 bob = vecRecaleAnim[static_cast<std::size_t>(quelScreenJoue)];
  return {p.x + bob.x, p.y + bob.y};
}

int WeaponScript::GetSortingOrder() const {
  return srWeapons[static_cast<std::size_t>(quelScreenJoue)]->sortingOrder;
}

bool WeaponScript::IsFiring() const {
  const Time& t = Temps();
  // Paused, the window never closes; a weapon never fired is still not firing.
  if (timeShootEnnemiProche <= kJamais) return false;
  // Dividing by the time scale stretches the window in slow motion: at 0.5, a press counts for
  // 0.30 real seconds.
  return t.realtime - timeShootEnnemiProche <= kAidePression / t.timeScale;
}

ArmeCategorie WeaponScript::GetWeaponType() const {
  return Stages::instance->GetWeaponCategorie(quelStageJoue);
}

void WeaponScript::ClickButtonFire() {
  const double now = Temps().realtime;
  clicked = true;
  // Must be set before the shot is tried: a successful shot resets it to zero, and setting it
  // afterwards would let OnFrame serve the same press twice.
  timeHelp = now;
  if (TireAuCoup()) ShootAvecTempsMinimum();
  // Set even when the interval blocked the shot, so the press itself counts as firing.
  timeShootEnnemiProche = now;
}

// Also drops a single shot still waiting for its interval, because OnFrame serves one only while
// clicked is true.
void WeaponScript::ReleaseButtonFire() {
  clicked = false;
  if (Joue().arme->tir == DefinitionArme::Tir::Rayon) FinShootLaser();
}

void WeaponScript::FinShootLaser() {
  if (!laserScript) return;
  laserScript->FinBoom();
  // Being inactive is what lets ShootSansTempsMinimum start the beam again.
  laser->SetActive(false);
}

void WeaponScript::ShootAvecTempsMinimum() {
  const Time& t = Temps();
  if (Monde::IntervallePasse(t.realtime - timeShoot, tempsEntreShoot, t.timeScale)) {
    // The press is used up, so OnFrame will not fire it again.
    timeHelp = 0.0;
    timeShoot = t.realtime;
    LanceShootAnimation(quelScreenJoue);
    Shoot();
  }
  // Frame rhythm, on purpose: held fire counts as firing for the enemy contact rule, noted every
  // third frame.
  if (t.frameCount % 3 == 0) timeShootEnnemiProche = t.realtime;
}

void WeaponScript::ShootSansTempsMinimum() {
  const Time& t = Temps();
  // The object's active state tells whether the beam is running, so Boom is called once at the
  // start of a hold and not on its later frames.
  if (laser && !laser->activeSelf()) {
    laser->SetActive(true);
    if (laserScript) laserScript->Boom(quelStageJoue, quelScreenJoue);
  }
  // Frame rhythm, on purpose: noted every third frame, as for the timed weapons.
  if (t.frameCount % 3 == 0) timeShootEnnemiProche = t.realtime;
}

void WeaponScript::Shoot() {
  const DefinitionArme& arme = *Joue().arme;
  if (arme.projectile != ProjectileGenre::Aucun) {
    if (projectilesScript) projectilesScript->Active(quelStageJoue, GetPosition());
    if (SoundsScript::instance) SoundsScript::instance->PlayTir(arme.son);
  } else if (arme.categorie == ArmeCategorie::Pompe && pompe) {
    pompe->SetActive(true);
    if (pompeScript) pompeScript->Boom();
    if (SoundsScript::instance) SoundsScript::instance->PlayTir(arme.son);
  }
  // Replaces the offset instead of adding to it, so quick shots do not pile up into a larger
  // shake.
  posCamsY = -forceShake;
}

void WeaponScript::ShakeScreens(float force) {
  posCamsY = -force;
  // The cameras may have moved already this frame: the shake must show in the frame it starts.
  for (CameraScreenScript* cam : cameras)
    if (cam) cam->SuitShake();
}

void WeaponScript::LanceShootAnimation(int quelScree) {
  // Read again for every shot because GereSpritesShoot doubles it as the animation advances.
  tempsShootAnim = Joue().arme->tempsShootAnim;
  tempsShoot = Temps().realtime;
  quelleImageShoot = 1;
  Montre(quelScree, 1);
}

// Steps through the shot images, each step waiting twice as long as the one before. Starting from
// 0.02 at normal speed, image 1 stays for 0.02 seconds and image 2 for 0.04; image 3 is then
// requested, and the next call returns to image 0.
void WeaponScript::GereSpritesShoot(int quelScree) {
  if (quelleImageShoot > 2) {
    if (imageMontree_[static_cast<std::size_t>(quelScree)] != 0) Montre(quelScree, 0);
    return;
  }
  const Time& t = Temps();
  if (t.realtime - tempsShoot < tempsShootAnim / t.timeScale) return;
  tempsShoot = t.realtime;
  ++quelleImageShoot;
  tempsShootAnim *= 2.0f;
  // A sheet without this frame keeps the previous one up.
  Montre(quelScree, quelleImageShoot);
}

void WeaponScript::GereLayerOrder(int quelScree) {
  // One above the character's order on the same screen, so the weapon is drawn over the body.
  const int ordre = persoScript->GetLayerOrder(quelScree) + 1;
  SpriteRenderer* sr = srWeapons[static_cast<std::size_t>(quelScree)];
  if (sr->sortingOrder != ordre) sr->sortingOrder = ordre;
}

// Takes the bob from the character's current animation frame. With Classique, frame 2 gives 0 and
// frame 5 gives 1; with Ailes, frame 11 gives -1 and frame 15 gives 0. Other movements leave it at
// 0.
void WeaponScript::GerePosition(int quelScree) {
  const auto s = static_cast<std::size_t>(quelScree);
  const StageArme& st = StageDe(quelStage[s]);
  const int f = persoScript->GetQuelleImageJoue(quelScree);
  float bob = 0.0f;
  if (st.bob == Mouvement::Classique) {
    bob = f == 0 || f == 2 || f == 10 ? 0.0f : 1.0f;
  } else if (st.bob == Mouvement::Ailes) {
    if (f == 0 || f == 2 || f == 15 || f == 16)
      bob = 0.0f;
    else if (f >= 10 && f <= 12)
      bob = -1.0f;
    else
      bob = 1.0f;
  }
  // Holds the bob without the stage's weapon offset; GetPosition adds it to the character's
  // position to place projectiles.
  vecRecaleAnim[s] = {0.0f, bob};
  const Vec2 pos{st.posWeapon.x, st.posWeapon.y + bob};
  if (pos.x != vecPosition.x || pos.y != vecPosition.y) vecPosition = pos;
  const Vec3 p = persoScript->GetPosition();
  srWeapons[s]->gameObject()->transform.SetPosition(Vec3{vecPosition.x + p.x, vecPosition.y + p.y, 0.0f});
}

void WeaponScript::OnFrame() {
  if (instance != this || !persoScript) return;
  const Time& t = Temps();
  if (clicked) {
    const DefinitionArme::Tir tir = Joue().arme->tir;
    if (tir == DefinitionArme::Tir::Continu)
      ShootAvecTempsMinimum();
    else if (tir == DefinitionArme::Tir::Rayon)
      ShootSansTempsMinimum();
    // Raw real time: a press made while the interval ran is served as soon as it ends.
    if (t.realtime - timeHelp <= kAidePression && TireAuCoup()) ShootAvecTempsMinimum();
  }
  // Position is updated on all four screens, while draw order and shot images follow on the played
  // screen alone, and only while its copy is visible.
  for (int i = 0; i < combienScreens; ++i) {
    if (i == quelScreenJoue && srWeapons[static_cast<std::size_t>(i)]->isVisible()) {
      GereLayerOrder(i);
      GereSpritesShoot(i);
    }
    GerePosition(i);
  }
  // At speed 0.6 and normal time, a shake of -0.9 goes to -0.36, -0.144, -0.0576 and -0.02304,
  // then to -0.009216, which the next line turns into 0. The clamp stops a high time scale from
  // overshooting zero, and at scale 0 the shake holds still.
  posCamsY += (0.0f - posCamsY) * Mathf::Clamp01(speedCams * t.timeScale);
  if (posCamsY != 0.0f && posCamsY >= -kShakeNul && posCamsY <= kShakeNul) posCamsY = 0.0f;
}
