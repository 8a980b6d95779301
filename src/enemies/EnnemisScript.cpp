/*
 * Runs the squad as parallel arrays sharing one slot index, with the objects taken once from the
 * pool. OnStart sizes the arrays and caches each stage's movement and walking sprites; Active then
 * fills a slot, and OnFrame moves, tags and orders the active ones. Contacts arrive through
 * EnnemiScript at the Touche methods, which choose between nothing, a game over and LancementMort.
 * The living body's tag links the two paths: GestionVisibleOuPas writes it from the screen shown
 * at the enemy's position, and the Touche methods accept only a body with the enemy tag.
 */
#include "enemies/EnnemisScript.h"

#include "audio/SoundsScript.h"
#include "core/Monde.h"
#include "core/ObjectPooler.h"
#include "core/Singleton.h"
#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "core/Tags.h"
#include "core/Variables.h"
#include "character/PersoScript.h"
#include "core/GameController.h"
#include "effects/EnnemiMortScript.h"
#include "effects/GestionBloodScript.h"
#include "enemies/EnnemiScript.h"
#include "platform/Body2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "world/RainbowsScript.h"
#include "weapons/ProjectilesScript.h"
#include "weapons/WeaponScript.h"

namespace {
// SmoothDamp slows as it nears its target, so a walker or surfer turns once within this distance
// instead of waiting to reach the end exactly.
constexpr float kFinCourse = 0.02f;
constexpr float kSurfHaut = 21.0f;
constexpr float kSurfBas = -5.0f;
constexpr float kGauche = 180.0f;
constexpr int kImagesMarche = 3;
constexpr int kImagesSurf = 2;
}  // namespace

EnnemisScript::~EnnemisScript() {
  // A duplicate that is destroyed must not unregister the real instance.
  if (instance == this) instance = nullptr;
}

void EnnemisScript::OnCreate() { ClaimInstance(instance, this); }

void EnnemisScript::OnStart() {
  // A duplicate keeps empty arrays, so its OnFrame loops over nothing.
  if (instance != this) return;
  // One block of combienSols slots for each of four groups; DesactiveEnnemi relies on this layout.
  const auto n = static_cast<std::size_t>(Variables::instance->combienSols * 4);
  ennemis.assign(n, nullptr);
  ennemiScripts.assign(n, nullptr);
  quelStage.assign(n, 0);
  quelScreen.assign(n, 0);
  vivant.assign(n, nullptr);
  rb2d.assign(n, nullptr);
  vecPosition.assign(n, Vec2{});
  vecPos1.assign(n, Vec2{});
  vecPos2.assign(n, Vec2{});
  quat.assign(n, Vec3{});
  velocity.assign(n, 0.0f);
  tempsTrajet.assign(n, 0.0f);
  vitesseMax.assign(n, 0.0f);
  sens.assign(n, "droite");
  tailleAnim.assign(n, 1);
  quelleImageJoue.assign(n, 0);
  tempsAnim.assign(n, 0.085f);
  tempsPasseeAnim.assign(n, 0.0);
  mort.assign(n, nullptr);
  ennemiMortScripts.assign(n, nullptr);
  for (std::size_t i = 0; i < n; ++i) {
    GameObject* g = ObjectPooler::instance->GetPooledObject("Ennemi");
    g->SetParent(gameObject());
    g->SetActive(true);
    ennemis[i] = g;
    ennemiScripts[i] = g->GetComponent<EnnemiScript>();
    vivant[i] = ennemiScripts[i]->vivant;
    rb2d[i] = vivant[i]->GetComponent<Body2D>();
    mort[i] = ennemiScripts[i]->mort;
    ennemiMortScripts[i] = mort[i]->GetComponent<EnnemiMortScript>();
  }
  for (GameObject* g : ennemis) g->SetActive(false);

  const Stages& table = *Stages::instance;
  const SpritesScript& catalogue = *SpritesScript::instance;
  stages_.assign(static_cast<std::size_t>(table.GetCombien()), StageEnnemis{});
  for (int s = 0; s < table.GetCombien(); ++s) {
    StageEnnemis& st = stages_[static_cast<std::size_t>(s)];
    const std::string& nom = table.GetNom(s);
    st.sansEnnemi = Stages::IsOuverture(s);
    st.largeurSol = table.GetTailleSol(s).x;
    const Mouvement dep = table.GetEnnemiDeplacement(s);
    st.deplacement = dep == Mouvement::Classique
                         ? Deplacement::Classique
                         : (dep == Mouvement::Surf ? Deplacement::Surf : Deplacement::Aucun);
    // Stages skipped here keep an empty marche, and Anime then leaves the sprite unchanged.
    if (st.sansEnnemi || table.IsBoss(s) || st.deplacement == Deplacement::Aucun) continue;
    const int images = st.deplacement == Deplacement::Classique ? kImagesMarche : kImagesSurf;
    for (int k = 0; k < images; ++k)
      st.marche.push_back(&catalogue.GetSpriteEnnemi(nom + "-marche-" + std::to_string(k)));
  }
}

// OnFrame asks for the stage of inactive slots too, so quelStage must hold a valid index even
// before the first Active; OnStart fills it with 0.
const EnnemisScript::StageEnnemis& EnnemisScript::StageDe(int quel) const {
  return stages_[static_cast<std::size_t>(quelStage[static_cast<std::size_t>(quel)])];
}

void EnnemisScript::Active(int quelSta, int quelScree, int quelEnnemi, Vec2 vecPos) {
  const auto q = static_cast<std::size_t>(quelEnnemi);
  ennemis[q]->SetActive(true);
  vivant[q]->SetActive(true);
  mort[q]->SetActive(false);
  // Must be set before the switch below, since StageDe reads it to choose the movement.
  quelStage[q] = quelSta;
  quelScreen[q] = quelScree;
  vecPosition[q] = vecPos;
  // Harmless until its own screen is the one shown where it stands.
  vivant[q]->tag = Tags::kPasEnnemi;
  ennemiScripts[q]->Active(this, quelEnnemi, quelScree);
  switch (StageDe(quelEnnemi).deplacement) {
    case Deplacement::Classique:
      MisEnPlaceClassique(quelEnnemi);
      break;
    case Deplacement::Surf:
      MiseEnPlaceSurf(quelEnnemi);
      break;
    case Deplacement::Aucun:
      Pose(quelEnnemi);
      break;
  }
}

void EnnemisScript::Pose(int quel) {
  const Vec2 p = vecPosition[static_cast<std::size_t>(quel)];
  vivant[static_cast<std::size_t>(quel)]->transform.SetPosition(Vec3{p.x, p.y, 0.0f});
}

void EnnemisScript::Oriente(int quel, bool versGauche) {
  const auto q = static_cast<std::size_t>(quel);
  sens[q] = versGauche ? "gauche" : "droite";
  // Kept as well as applied, because LancementMort hands the same rotation to the death script.
  quat[q] = Vec3{0.0f, versGauche ? kGauche : 0.0f, 0.0f};
  vivant[q]->transform.localEuler = quat[q];
}

void EnnemisScript::MisEnPlaceClassique(int quelEnnemi) {
  const auto q = static_cast<std::size_t>(quelEnnemi);
  Random& r = Engine::Get().random;
  const float w = StageDe(quelEnnemi).largeurSol;
  // Half the walk, shortened so the shadow stays on the platform: a width of 40 and a shadow of 4
  // give 18, so a platform centred at 100 is walked from 82 to 118.
  const float demi = w * 0.5f - largeurOmbre * 0.5f;
  tempsTrajet[q] = 0.1f;
  vitesseMax[q] = 20.0f;
  const Vec2 p = vecPosition[q];
  vecPos1[q] = {p.x - demi, p.y};
  vecPos2[q] = {p.x + demi, p.y};
  // A draw of 0 starts at the left end, 1 at the centre and 2 at the right end.
  vecPosition[q].x = vecPos1[q].x + static_cast<float>(r.Range(0, 3)) * demi;
  Pose(quelEnnemi);
  Oriente(quelEnnemi, r.Range(0, 2) == 1);
  // Four steps for three images, as Anime shows image 1 on the way out and on the way back.
  tailleAnim[q] = 4;
}

void EnnemisScript::MiseEnPlaceSurf(int quelEnnemi) {
  const auto q = static_cast<std::size_t>(quelEnnemi);
  Random& r = Engine::Get().random;
  tempsTrajet[q] = 0.1f;
  vitesseMax[q] = 10.0f;
  // Only the heights of these two ends are read; GestionSurf scrolls x on its own.
  vecPos1[q] = {0.0f, kSurfHaut};
  vecPos2[q] = {0.0f, kSurfBas};
  // Draws 0 to 3 shift the start by 10, 5, 0 or -5.
  vecPosition[q].x += 10.0f - 5.0f * static_cast<float>(r.Range(0, 4));
  // Draws 0, 1 and 2 start at -5, 8 and 21: the bottom, the middle and the top of the run.
  vecPosition[q].y = kSurfBas + 13.0f * static_cast<float>(r.Range(0, 3));
  Pose(quelEnnemi);
  sens[q] = r.Range(0, 2) == 1 ? "bas" : "haut";
  quat[q] = Vec3{0.0f, kGauche, 0.0f};
  vivant[q]->transform.localEuler = quat[q];
  tailleAnim[q] = 2;
}

void EnnemisScript::DesactiveEnnemi(int quel) {
  // Here quel is a block, not a slot: with combienSols at 5, block 2 covers slots 10 to 14.
  const int n = Variables::instance->combienSols;
  for (int i = quel * n; i < (quel + 1) * n && static_cast<std::size_t>(i) < ennemis.size(); ++i)
    Desactive(i);
}

void EnnemisScript::Desactive(int quel) {
  GameObject* g = ennemis[static_cast<std::size_t>(quel)];
  if (g->activeSelf()) g->SetActive(false);
}

void EnnemisScript::OnFrame() {
  for (std::size_t i = 0; i < ennemis.size(); ++i) {
    const int q = static_cast<int>(i);
    const StageEnnemis& st = StageDe(q);
    if (st.sansEnnemi || !ennemis[i]->activeSelf()) continue;
    switch (st.deplacement) {
      case Deplacement::Classique:
        GestionClassique(q);
        break;
      case Deplacement::Surf:
        GestionSurf(q);
        break;
      case Deplacement::Aucun:
        break;
    }
    // Runs after the move, so the tag matches the position reached this frame.
    GestionVisibleOuPas(q);
    GestionLayerOrder(q);
  }
}

void EnnemisScript::GestionClassique(int quel) {
  const auto q = static_cast<std::size_t>(quel);
  const Engine& e = Engine::Get();
  const Variables& v = *Variables::instance;
  const float dt = e.time.deltaTime;
  const float d = Monde::ScrollStep(v.solsSpeed, e.time);
  // The ends of the walk scroll with the enemy, otherwise it would drift off its platform.
  vecPos1[q].x -= d;
  vecPos2[q].x -= d;
  vecPosition[q].x -= d;
  // Past the platforms' recycle line, and the sprite's width beyond it.
  if (vecPosition[q].x < v.centreEcran + v.largeurEcran * 0.5f - v.largeurEcranMax - largeurSprite)
    Desactive(quel);
  float& px = vecPosition[q].x;
  if (sens[q] == "gauche") {
    px = Mathf::SmoothDamp(px, vecPos1[q].x, velocity[q], tempsTrajet[q], vitesseMax[q], dt);
    if (px < vecPos1[q].x + kFinCourse) Oriente(quel, false);
  } else {
    px = Mathf::SmoothDamp(px, vecPos2[q].x, velocity[q], tempsTrajet[q], vitesseMax[q], dt);
    if (px > vecPos2[q].x - kFinCourse) Oriente(quel, true);
  }
  Pose(quel);
  Anime(quel, true);
}

void EnnemisScript::GestionSurf(int quel) {
  const auto q = static_cast<std::size_t>(quel);
  const Engine& e = Engine::Get();
  const float dt = e.time.deltaTime;
  vecPosition[q].x -= Monde::ScrollStep(Variables::instance->solsSpeed, e.time);
  float& py = vecPosition[q].y;
  if (sens[q] == "haut") {
    py = Mathf::SmoothDamp(py, vecPos1[q].y, velocity[q], tempsTrajet[q], vitesseMax[q], dt);
    if (py > vecPos1[q].y - kFinCourse) sens[q] = "bas";
  } else {
    py = Mathf::SmoothDamp(py, vecPos2[q].y, velocity[q], tempsTrajet[q], vitesseMax[q], dt);
    if (py < vecPos2[q].y + kFinCourse) sens[q] = "haut";
  }
  Pose(quel);
  Anime(quel, false);
}

void EnnemisScript::Anime(int quel, bool allerRetour) {
  const auto q = static_cast<std::size_t>(quel);
  const Engine& e = Engine::Get();
  // Stops the animation during a pause and guards the division below. At half speed, a step of
  // 0.085 lasts 0.17 real seconds.
  if (e.time.timeScale <= 0.0f) return;
  if (e.time.realtime - tempsPasseeAnim[q] < tempsAnim[q] / e.time.timeScale) return;
  tempsPasseeAnim[q] = e.time.realtime;
  // Active keeps the old step, so a slot reused from a four-step walk for a two-step surf may
  // start too high; the comparison brings it back to 0.
  if (++quelleImageJoue[q] >= tailleAnim[q]) quelleImageJoue[q] = 0;
  // Walkers read their three frames there and back: 0, 1, 2, 1.
  const int step = quelleImageJoue[q];
  const int image = allerRetour && step % 2 == 1 ? 1 : step;
  const std::vector<const Sprite*>& marche = StageDe(quel).marche;
  if (static_cast<std::size_t>(image) < marche.size())
    ennemiScripts[q]->ChangeImage(*marche[static_cast<std::size_t>(image)]);
}

int EnnemisScript::GetSurQuelScreen(float ouX) const {
  // Without a RainbowsScript the answer is screen 0, so only enemies of that screen get the enemy
  // tag.
  return RainbowsScript::instance ? RainbowsScript::instance->GetSurQuelScreen(ouX) : 0;
}

void EnnemisScript::PersoTouche(int quel, GameObject* perso) {
  const auto q = static_cast<std::size_t>(quel);
  GameController* controller = GameController::instance;
  if (!persoScript || !controller) return;
  GameObject* corps = vivant[q];
  // Both checks matter: after a death the slot can stay active, and GestionVisibleOuPas may give
  // the hidden body its enemy tag back.
  const bool vivantEtDangereux = corps->activeSelf() && corps->tag == Tags::kEnnemi;
  if (!vivantEtDangereux) return;
  const Mouvement anim = Stages::instance->GetAnimType(quelStage[q]);
  const float persoY = perso->transform.position().y;
  // A stomp needs a falling character and a walking enemy, with 2 units of tolerance: an enemy at
  // 7 is crushed from 5.5 but not from 5.
  if (persoScript->GetVelocityY() < 0.0f && vecPosition[q].y < persoY + 2.0f &&
      anim == Mouvement::Classique) {
    if (controller->gameOver) return;
    LancementMort(quel, MortType::PersoEcrase);
    persoScript->Ecrase();
    return;
  }
  // The contact is reported again while it lasts, so a game already over must stop here.
  if (controller->gameOver) return;
  // Firing at an enemy ahead kills it instead of the character.
  if (weaponScript && weaponScript->IsFiring() && perso->transform.position().x < vecPosition[q].x) {
    LancementMort(quel, MortDe(weaponScript->GetWeaponType()));
    return;
  }
  persoScript->LanceGameOverToucheEnnemi();
  controller->SetGameOver();
}

bool EnnemisScript::Touchable(int quel) const {
  const auto q = static_cast<std::size_t>(quel);
  const GameObject* corps = vivant[q];
  const Variables& v = *Variables::instance;
  // Still entering at the right edge: out of reach.
  return corps->activeSelf() && corps->tag == Tags::kEnnemi &&
         vecPosition[q].x < v.centreEcran + v.largeurEcran * 0.5f - 2.0f;
}

void EnnemisScript::ProjectileTouche(int quel, GameObject* projectile) {
  // Checked before the projectile is touched, so one that meets a dead or unreachable enemy flies
  // on.
  if (!Touchable(quel) || !projectilesScript) return;
  const std::optional<ArmeType> type = projectilesScript->GetProjectileType(projectile);
  if (!type) return;
  const DefinitionArme& arme = DefinitionDe(*type);
  // A projectile whose weapon has traverse set stays active and can hit further enemies.
  if (!arme.traverse) projectile->SetActive(false);
  LancementMort(quel, arme.mortProjectile);
}

void EnnemisScript::BoomTouche(int quel, GameObject* boom) {
  if (!Touchable(quel)) return;
  // The boom's object name selects the kind of death, and a name that is no MortType counts as
  // Autre. The boom stays active, so it can kill several enemies.
  LancementMort(quel, FromString<MortType>(boom->name).value_or(MortType::Autre));
}

void EnnemisScript::LancementMort(int quel, MortType mortType) {
  const auto q = static_cast<std::size_t>(quel);
  Variables::instance->AugmenteScore();
  // Indexed by the enum's value, so the array needs room for every MortType.
  ++killsParType[static_cast<std::size_t>(mortType)];
  vivant[q]->tag = Tags::kPasEnnemi;
  // With the body inactive, a second hit fails the checks and cannot score the same enemy twice.
  vivant[q]->SetActive(false);
  mort[q]->SetActive(true);
  if (ennemiMortScripts[q])
    ennemiMortScripts[q]->Active(this, quel, quelStage[q], vecPosition[q], quat[q], mortType);
  if (gestionBloodScript)
    gestionBloodScript->Active(vecPosition[q], quelScreen[q], quelStage[q],
                               ennemiScripts[q]->GetSortingOrder(), mortType);
  if (SoundsScript::instance) SoundsScript::instance->PlaySplash();
}

void EnnemisScript::GestionVisibleOuPas(int quel) {
  const auto q = static_cast<std::size_t>(quel);
  GameObject* corps = vivant[q];
  if (GetSurQuelScreen(vecPosition[q].x) == quelScreen[q]) {
    if (corps->tag != Tags::kEnnemi) corps->tag = Tags::kEnnemi;
  } else if (corps->tag != Tags::kPasEnnemi) {
    corps->tag = Tags::kPasEnnemi;
  }
}

void EnnemisScript::GestionLayerOrder(int quel) {
  const auto q = static_cast<std::size_t>(quel);
  const Vec2 p = vecPosition[q];
  int order = 0;
  if (StageDe(quel).deplacement == Deplacement::Surf) {
    // Lower surfers get a higher order: y 21 gives 39 and y -5 gives 65. The cast drops the
    // fraction.
    order = p.x <= -43.5f ? 13 : 60 - static_cast<int>(p.y);
  } else if (p.y == 7.0f) {
    order = 35;
  } else if (p.y == -1.0f) {
    order = 85;
  } else if (p.y == -9.0f) {
    order = 135;
  } else {
    return;
  }
  if (!ennemiScripts[q]->IsSameLayerOrder(order)) ennemiScripts[q]->ChangeOrderLayer(order);
}
