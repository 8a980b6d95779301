#include "app/AutoPlayer.h"

#include "character/PersoScript.h"
#include "core/GameController.h"
#include "core/Monde.h"
#include "core/Stages.h"
#include "core/Tags.h"
#include "core/Variables.h"
#include "enemies/EnnemisScript.h"
#include "ground/SolsScript.h"
#include "panels/ButtonsScript.h"
#include "panels/EcranGameOverScript.h"
#include "panels/EcranJeuScript.h"
#include "panels/EcranPrincipalScript.h"
#include "panels/PrivacyScript.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "world/GestionScreensScript.h"
#include "world/RainbowsScript.h"
#include "weapons/WeaponScript.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr float kColonne = Monde::kColonnePerso;
constexpr float kDessusSol = 8.0f;
// How far before a platform's end a jump leaves: late for a gap, earlier for a step up, which
// must be cleared by 5 units before the higher platform reaches the character.
constexpr float kAvanceTrou = 2.0f;
constexpr float kAvanceMarche = 6.0f;
constexpr float kJointure = 0.5f;
// Jumping this far from a walker clears its head on the way up, even when it walks towards the
// character.
constexpr float kSautEnnemi = 24.0f;
constexpr float kVolBas = 19.0f;
// Seconds before a rainbow that the flyer starts down towards the next stage's ground, and how
// far above that ground it hovers: the wings go at the crossing, and a fall from high up lands
// wherever the gaps have scrolled to.
constexpr float kAvantRainbow = 1.6f;
constexpr float kVolAuDessus = 2.5f;
// A flap rises about 8 units and takes this long to come back down: the last one before the
// crossing would carry the character over the gap behind its platform.
constexpr float kDernierBattement = 0.6f;
constexpr float kSurfHaut = 28.0f;
constexpr float kSurfRegard = 30.0f;
// Rider heights that miss a character at the bottom (-9) or at the top (28) of the water.
constexpr float kSurfLibreBas = 1.0f;
constexpr float kSurfLibreHaut = 16.5f;

PersoScript* Perso() {
  return GestionScreensScript::instance ? GestionScreensScript::instance->persoScript : nullptr;
}

// Whether a live enemy of world screen ecran stands where ici says.
template <class Ici>
bool EnnemiVivant(int ecran, Ici ici) {
  const EnnemisScript* ennemis = EnnemisScript::instance;
  if (!ennemis) return false;
  for (std::size_t i = 0; i < ennemis->ennemis.size(); ++i) {
    const GameObject* corps = ennemis->vivant[i];
    if (ennemis->ennemis[i]->activeSelf() && corps->activeSelf() && corps->tag == Tags::kEnnemi &&
        ennemis->quelScreen[i] == ecran && ici(ennemis->vecPosition[i]))
      return true;
  }
  return false;
}
}  // namespace

void AutoPlayer::Appuie(bool tenir) {
  PersoScript* perso = Perso();
  if (tenir && !tenu_) perso->ClickButtonJump();
  if (!tenir && tenu_) perso->ReleaseButtonJump();
  tenu_ = tenir;
}

void AutoPlayer::BeforeFrame() {
  // The launch scene's questions are answered as soon as they are asked, so a run from a fresh
  // data folder reaches the game on the same frame as one that has answered them before.
  if (PrivacyScript* privacy = PrivacyScript::instance) {
    const GameObject* shown = privacy->WindowShown();
    if (shown == privacy->objectPrivacy)
      privacy->AcceptPrivacyPolicy();
    else if (shown == privacy->rateMenu)
      privacy->ClickRateLater();
    return;
  }
  GameController* controller = GameController::instance;
  PersoScript* perso = Perso();
  if (!controller || !perso || !GestionScreensScript::instance) return;
  // A tap lasts one frame, as on the menu; the lift is what restarts, whatever follows it.
  if (doigtRestart_) {
    Engine::Get().input.PointerUp(kDoigt, restartX_, restartY_);
    doigtRestart_ = false;
    return;
  }
  const std::uint64_t scene = controller->gameObject()->sequence();
  if (scene != scene_) {
    scene_ = scene;
    frames_ = 0;
    tenu_ = false;
    doigtMenu_ = false;
    doigtPret_ = nullptr;
    feuTenu_ = false;
  }
  ++frames_;
  if (controller->gameOver) {
    Recommence();
    return;
  }
  if (!controller->gameStarted) {
    PasseLesPanneaux();
    return;
  }
  Tire();
  switch (Stages::instance->GetAnimType(perso->quelStage)) {
    case Mouvement::Classique:
      Classique();
      break;
    case Mouvement::Surf:
      Surf();
      break;
    case Mouvement::Ailes:
      Ailes();
      break;
  }
}

void AutoPlayer::Classique() {
  PersoScript& perso = *Perso();
  // A press lasts one frame: the next jump needs a new one.
  if (tenu_) {
    Appuie(false);
    return;
  }
  if (!perso.IsTouchingSol()) return;
  const GestionScreensScript& gestion = *GestionScreensScript::instance;
  if (EnnemiDevant(gestion.quelsSols, perso.GetPosition().y)) {
    Appuie(true);
    return;
  }
  // Just after a rainbow the character may still stand on the last platform of the screen
  // behind it, so both screens' platforms count.
  const std::size_t joue = static_cast<std::size_t>(gestion.quelsSols);
  const SolsScript* ecrans[2] = {
      gestion.solsScript[joue],
      gestion.solsScript[(joue + gestion.solsScript.size() - 1) % gestion.solsScript.size()]};
  const float demi = Stages::instance->GetTailleSol(perso.quelStage).x * 0.5f;
  const float y = perso.GetPosition().y;
  bool dessus = false;
  Vec3 ici{};
  for (const SolsScript* sols : ecrans)
    for (std::size_t i = 0; i < sols->sol.size(); ++i) {
      const Vec3& p = sols->vecPosition[i];
      if (sols->sol[i]->tag == Tags::kSol && std::fabs(p.y + kDessusSol - y) < 0.5f &&
          p.x - demi <= kColonne && kColonne <= p.x + demi) {
        ici = p;
        dessus = true;
      }
    }
  if (!dessus) return;
  const float fin = ici.x + demi;
  bool suivant = false;
  float debutSuivant = 1e9f;
  float ySuivant = ici.y;
  for (const SolsScript* sols : ecrans)
    for (std::size_t i = 0; i < sols->sol.size(); ++i) {
      const Vec3& p = sols->vecPosition[i];
      const float debut = p.x - demi;
      if (sols->sol[i]->tag == Tags::kSol && debut >= fin - kJointure && debut < debutSuivant &&
          p.x != ici.x) {
        debutSuivant = debut;
        ySuivant = p.y;
        suivant = true;
      }
    }
  const bool joint = suivant && debutSuivant - fin < kJointure;
  if (joint && ySuivant <= ici.y) return;
  const float avance = joint ? kAvanceMarche : kAvanceTrou;
  if (fin - kColonne < avance) Appuie(true);
}

bool AutoPlayer::EnnemiDevant(int ecran, float y) const {
  // Walkers below count too: stepping down would land in front of them.
  return EnnemiVivant(ecran, [y](Vec2 p) {
    return p.x > kColonne && p.x < kColonne + kSautEnnemi && p.y - y < 4.0f && p.y - y > -20.0f;
  });
}

void AutoPlayer::Ailes() {
  PersoScript& perso = *Perso();
  if (tenu_) {
    Appuie(false);
    return;
  }
  // Flying above the enemies' heads: they cannot be stamped on here, until a running stage comes.
  float plancher = kVolBas;
  float avant = 0.0f;
  if (const float sol = SolApresRainbow(avant); sol > -1e8f)
    plancher = sol + kDessusSol + (avant > kDernierBattement ? kVolAuDessus : 0.0f);
  if (perso.GetPosition().y < plancher && perso.GetVelocityY() <= 0.0f) Appuie(true);
}

int AutoPlayer::RainbowDevant(float& x) const {
  const RainbowsScript* rainbows = RainbowsScript::instance;
  if (!rainbows) return -1;
  // Only one in view counts: a player sees no further.
  int proche = -1;
  for (int r = 0; r < RainbowsScript::combienRainbows; ++r) {
    const float xr = rainbows->vecPosition[static_cast<std::size_t>(r)].x;
    if (xr > kColonne && xr <= rainbows->maxX && (proche < 0 || xr < x)) {
      proche = r;
      x = xr;
    }
  }
  return proche < 0 ? -1 : (proche + 1) % GestionScreensScript::combienScreens;
}

float AutoPlayer::SolApresRainbow(float& avant) const {
  const GestionScreensScript& gestion = *GestionScreensScript::instance;
  const Variables& v = *Variables::instance;
  float xRainbow = 0.0f;
  const int ecran = RainbowDevant(xRainbow);
  if (ecran < 0) return -1e9f;
  const float t = (xRainbow - kColonne) / (v.solsSpeed * v.rainbowSpeed);
  const int stage = gestion.GetQuelStageDeScreen(ecran);
  if (t > kAvantRainbow || Stages::instance->GetAnimType(stage) != Mouvement::Classique) return -1e9f;
  avant = t;
  // The platform that will be under the character's column when the rainbow gets there; a screen
  // not yet in play has all its platforms untagged, so none is told apart by its tag.
  const SolsScript& sols = *gestion.solsScript[static_cast<std::size_t>(ecran)];
  const float demi = Stages::instance->GetTailleSol(stage).x * 0.5f;
  const float x = kColonne + v.solsSpeed * t;
  for (std::size_t i = 0; i < sols.sol.size(); ++i) {
    const Vec3& p = sols.vecPosition[i];
    if (p.x - demi <= x && x <= p.x + demi) return p.y;
  }
  return -1e9f;
}

void AutoPlayer::Surf() {
  // Ride low by default; for the nearest rider ahead, take the end of the water it cannot reach
  // by the time it gets here: it bobs at 10 units a second between -5 and 21.
  const EnnemisScript* ennemis = EnnemisScript::instance;
  const int ecran = GestionScreensScript::instance->quelsSols;
  float plusPres = kSurfRegard;
  bool monte = tenu_;
  bool vu = false;
  for (std::size_t i = 0; ennemis && i < ennemis->ennemis.size(); ++i) {
    const GameObject* corps = ennemis->vivant[i];
    const Vec2 p = ennemis->vecPosition[i];
    if (!ennemis->ennemis[i]->activeSelf() || !corps->activeSelf() || corps->tag != Tags::kEnnemi ||
        ennemis->quelScreen[i] != ecran || p.x < kColonne - 6.0f || p.x - kColonne >= plusPres)
      continue;
    plusPres = p.x - kColonne;
    vu = true;
    const float t = std::max(plusPres, 0.0f) / Variables::instance->solsSpeed;
    const float bas = std::max(p.y - 10.0f * t, -5.0f);
    const float haut = std::min(p.y + 10.0f * t, 21.0f);
    if (bas > kSurfLibreBas)
      monte = false;
    else if (haut < kSurfLibreHaut)
      monte = true;
    else
      monte = ennemis->sens[i] == "bas";
  }
  if (!vu) monte = false;
  Appuie(monte && Perso()->GetPosition().y < kSurfHaut);
}

void AutoPlayer::AppuieFeu(bool tenir) {
  WeaponScript* weapon = WeaponScript::instance;
  if (!weapon) return;
  if (tenir && !feuTenu_) weapon->ClickButtonFire();
  if (!tenir && feuTenu_) weapon->ReleaseButtonFire();
  feuTenu_ = tenir;
}

void AutoPlayer::Tire() {
  const WeaponScript* weapon = WeaponScript::instance;
  if (!weapon) return;
  const PersoScript& perso = *Perso();
  const int ecran = GestionScreensScript::instance->quelsSols;
  const float y = perso.GetPosition().y;
  const DefinitionArme& arme = Stages::instance->GetArme(weapon->quelStageJoue);
  // The blast reaches about 40 units ahead and 8 up or down; shots fly on to the right edge,
  // bones in an arc that rises then falls through the heights below.
  const bool pompe = arme.categorie == ArmeCategorie::Pompe;
  const bool os = arme.projectile == ProjectileGenre::Os;
  const float portee = pompe ? 40.0f : 105.0f;
  const float haut = pompe ? 8.0f : (os ? 6.0f : 4.5f);
  const float bas = pompe ? -8.0f : (os ? -20.0f : -4.5f);
  const bool cible = EnnemiVivant(ecran, [&](Vec2 p) {
    const float dy = p.y - y;
    return p.x > kColonne + 2.0f && p.x < kColonne + portee && dy < haut && dy > bas;
  });
  // Continuous weapons are held while a target is in line; the others are tapped, and the
  // weapon's own interval paces the shots.
  if (arme.tir != DefinitionArme::Tir::AuCoup)
    AppuieFeu(cible);
  else
    AppuieFeu(cible && !feuTenu_);
}

void AutoPlayer::PasseLesPanneaux() {
  const GameController& controller = *GameController::instance;
  Engine& engine = Engine::Get();
  const float cx = static_cast<float>(engine.screenWidth()) * 0.5f;
  const float cy = static_cast<float>(engine.screenHeight()) * 0.5f;
  // A tap lasts one frame: what was pressed last frame is let go first.
  if (doigtMenu_) {
    engine.input.PointerUp(kDoigt, cx, cy);
    doigtMenu_ = false;
    return;
  }
  if (doigtPret_) {
    doigtPret_->Lache(kDoigt);
    doigtPret_ = nullptr;
    return;
  }
  if (frames_ < kFramesAvantMenu) return;
  if (const GameObject* menu = controller.ecranPricipal) {
    const auto* script = menu->GetComponent<EcranPrincipalScript>();
    // The middle of the screen is the play area once the start-up cover has lifted.
    if (menu->activeInHierarchy() && script && script->state == 0 && !script->wait->activeSelf()) {
      engine.input.PointerDown(kDoigt, cx, cy);
      doigtMenu_ = true;
    }
    return;
  }
  const EcranJeuScript* jeu =
      controller.ecranJeu ? controller.ecranJeu->GetComponent<EcranJeuScript>() : nullptr;
  if (!jeu || !jeu->gameObject()->activeInHierarchy() || !jeu->PeutAction()) return;
  for (std::size_t i = 0; i < jeu->buttonAction.size(); ++i) {
    if (jeu->clicked[i] || !jeu->buttonAction[i]) continue;
    if (auto* area = jeu->buttonAction[i]->GetComponent<ButtonsScript>()) {
      area->Presse(kDoigt);
      doigtPret_ = area;
    }
    return;
  }
}

void AutoPlayer::Recommence() {
  Engine& engine = Engine::Get();
  const GameObject* panneau = GameController::instance->ecranGameOver;
  const auto* script = panneau ? panneau->GetComponent<EcranGameOverScript>() : nullptr;
  // Once the buttons have come to rest, as a player waits for them.
  if (!script || !panneau->activeInHierarchy() || script->state < 7 || !script->buttonRestart ||
      !script->buttonRestart->activeInHierarchy())
    return;
  const Canvas* canvas = nullptr;
  for (const GameObject* g = panneau; g && !canvas; g = g->parent()) canvas = g->GetComponent<Canvas>();
  if (!canvas) return;
  const Vec3 p = script->buttonRestart->transform.position();
  const Vec2 pixel = canvas->CanvasToScreen({p.x, p.y}, engine.screenWidth(), engine.screenHeight());
  restartX_ = pixel.x;
  restartY_ = pixel.y;
  engine.input.PointerDown(kDoigt, restartX_, restartY_);
  doigtRestart_ = true;
}
