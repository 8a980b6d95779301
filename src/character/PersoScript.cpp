/*
 * Runs the player's character: vertical physics, landings, deaths, sprites and draw order. Each
 * frame OnFrame reads position and velocity back from the body, handles a fall out of play,
 * applies the physics of the current stage's mode, then animates each active screen in the mode of
 * the stage it shows. The count combienContactsSols links the parts: trigger callbacks raise and
 * lower it, jumps clear it, and physics and animation read it to tell ground from air. Landing
 * makes the body Kinematic, and leaving the ground makes it Dynamic again.
 */
#include "character/PersoScript.h"

#include "audio/SoundsScript.h"
#include "character/PersoMortScript.h"
#include "character/PoufScript.h"
#include "core/GameController.h"
#include "core/Monde.h"
#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "core/Tags.h"
#include "core/Variables.h"
#include "effects/GestionBloodScript.h"
#include "effects/ImpactsScript.h"
#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "platform/Trigger2D.h"
#include "weapons/ProjectilesScript.h"
#include "weapons/WeaponScript.h"
#include "world/RainbowScript.h"

#include <algorithm>
#include <string>

namespace {
constexpr float kColonne = Monde::kColonnePerso;
constexpr float kPlafond = 28.0f;
constexpr float kSaut = 94.0f;
constexpr float kBattement = 67.0f;
constexpr float kChuteMaxClassique = -141.0f;
constexpr float kChuteMaxAiles = -47.0f;
constexpr float kSurfPlusBas = -9.0f;
// Measured against realtime, so slowed or quickened play does not change this window.
constexpr double kAideSaut = 0.15;
// A falling character meets three heights in turn in OnFrame: -13 ends the game, -30 triggers the
// splash and -60 freezes the body.
constexpr float kTropBas = -13.0f;
constexpr float kImpactTropBas = -30.0f;
constexpr float kArret = -60.0f;
// Height of a standing character above its platform's position: a platform at -10 holds the
// character at -2.
constexpr float kDessusSol = 8.0f;
// Smaller than kDessusSol on purpose: a body that sank up to 3 units past standing height within a
// frame still lands and is lifted back up.
constexpr float kAtterrissage = 5.0f;
constexpr float kRebondMarche = -90.0f;
constexpr float kTempsImage = 0.085f;
// These numbers serve both as slots in a stage's image row and as the numbers in the sprite names.
constexpr int kSaut_Image = 10;
constexpr int kChute_Image = 20;
constexpr int kPremierVol = 10;

GameController* Controller() { return GameController::instance; }
bool GameStarted() { return Controller() && Controller()->gameStarted; }
bool GameOver() { return Controller() && Controller()->gameOver; }
}  // namespace

void PersoScript::OnCreate() {
  rb2d = gameObject()->GetComponent<Body2D>();
  const Variables& v = *Variables::instance;
  // A scene reloaded into its game over starts at the stopping height; otherwise the character
  // waits high up.
  const float y = v.ecranUILancement == "GameOver" ? kArret : 40.0f + v.hauteurEcranMax * 0.5f;
  transform().SetPosition(Vec3{kColonne, y, 0.0f});
  vecPosition = transform().position();
  // Holds the height until Active(float) lifts the constraint.
  rb2d->SetConstraints(Body2D::FreezePositionY);
}

void PersoScript::OnStart() {
  for (int i = 0; i < combienScreens; ++i) tempsAnimPerso[static_cast<std::size_t>(i)] = kTempsImage;
  const Stages& stages = *Stages::instance;
  const SpritesScript& catalogue = *SpritesScript::instance;
  const int combien = stages.GetCombien();
  modes_.clear();
  images_.assign(static_cast<std::size_t>(combien), {});
  // The whole mode table is filled first, since the loop below and later ModeDe calls read from
  // it.
  for (int st = 0; st < combien; ++st) modes_.push_back(ModeDuTableau(st));
  for (int st = 0; st < combien; ++st) {
    const Mode m = modes_[static_cast<std::size_t>(st)];
    // The continue stage is drawn with the intro's look, so it needs no frames of its own.
    if (st == 1) continue;
    auto& images = images_[static_cast<std::size_t>(st)];
    const std::string base = stages.GetNom(st) + "-perso-";
    auto prend = [&](int image, int cle) {
      images[static_cast<std::size_t>(image)] = &catalogue.GetSpritePerso(base + std::to_string(cle));
    };
    prend(0, 0);
    prend(1, 1);
    // Surfing alternates images 0 and 1 only, so the other slots stay null.
    if (m == Mode::Surf) continue;
    prend(2, 2);
    // Slot 3 shows sprite 1 again, so slots 0, 1, 2, 3 play as 0, 1, 2, 1; GetQuelleImageJoue
    // undoes this mapping.
    prend(3, 1);
    if (m == Mode::Ailes) {
      for (int f = kPremierVol; f < tailleAnimPersoAiles; ++f) prend(f, f);
    } else {
      prend(kSaut_Image, kSaut_Image);
      prend(kChute_Image, kChute_Image);
    }
  }
  images_[1] = images_[0];
  quelPerso[0] = 0;
  srPersos[0]->sprite = images_[0][0];
  if (pouf) poufScript = pouf->GetComponent<PoufScript>();
}

// The cast turns a negative stage into a huge index, so one test covers both ends; before OnStart
// fills the table, the mode comes straight from Stages.
PersoScript::Mode PersoScript::ModeDe(int stage) const {
  if (static_cast<std::size_t>(stage) < modes_.size()) return modes_[static_cast<std::size_t>(stage)];
  return ModeDuTableau(stage);
}

PersoScript::Mode PersoScript::ModeDuTableau(int stage) {
  switch (Stages::instance->GetAnimType(stage)) {
    case Mouvement::Classique:
      return Mode::Classique;
    case Mouvement::Surf:
      return Mode::Surf;
    case Mouvement::Ailes:
      return Mode::Ailes;
  }
  return Mode::Autre;
}

// Updates the cached velocity along with the body, because trigger callbacks may read it before
// the next OnFrame refreshes it.
void PersoScript::SetVelocity(Vec2 v) {
  rb2d->SetVelocity(v);
  vec2velocity = {v.x, v.y, 0.0f};
}

// Landing left the body Kinematic, so it must turn Dynamic for gravity to act. The contacts are
// cleared here because OnTriggerExit discounts a platform only at zero vertical speed.
void PersoScript::Saute(float vitesse) {
  rb2d->SetType(Body2D::Type::Dynamic);
  SetVelocity({0.0f, vitesse});
  combienContactsSols = 0;
  if (SoundsScript::instance) SoundsScript::instance->PlayJump();
}

void PersoScript::Active(float y) {
  rb2d->SetConstraints(Body2D::None);
  vecPosition = {kColonne, y, 0.0f};
  transform().SetPosition(vecPosition);
  // A continued game starts with an upward push in place of the puff.
  if (Variables::instance->ecranUILancement != "Continue")
    LancePouf();
  else
    SetVelocity({0.0f, puissance});
}

void PersoScript::Active(int quelScree) {
  srPersos[static_cast<std::size_t>(quelScree)]->gameObject()->SetActive(true);
}

void PersoScript::Desactive(int quelScree) {
  srPersos[static_cast<std::size_t>(quelScree)]->gameObject()->SetActive(false);
}

void PersoScript::LancePouf() {
  if (!pouf || !poufScript) return;
  pouf->SetActive(true);
  poufScript->Active(quelScreen, srPersos[static_cast<std::size_t>(quelScreen)]->sortingOrder,
                     {vecPosition.x, vecPosition.y});
}

void PersoScript::OnFrame() {
  vecPosition = transform().position();
  const Vec2 v = rb2d->velocity();
  vec2velocity = {v.x, v.y, 0.0f};
  if (GameStarted()) {
    if (vecPosition.y <= kTropBas) {
      if (!GameOver()) {
        LanceGameOverTropBas();
      } else if (vecPosition.y <= kImpactTropBas && !tropBas) {
        // The flag limits the splash to one, although the character stays below this height on
        // later frames.
        tropBas = true;
        ImpactTropBas();
      } else if ((rb2d->constraints() & Body2D::FreezePositionY) == 0 && vecPosition.y <= kArret) {
        BloquePersoEnGameOver();
      }
    }
    // Physics goes on after the game is over, so the fall keeps its speed limit; only the
    // animation stops below.
    switch (ModeDe(quelStage)) {
      case Mode::Classique:
        GestionPhyClassique();
        break;
      case Mode::Surf:
        GestionPhySurf();
        break;
      case Mode::Ailes:
        GestionPhyAiles();
        break;
      case Mode::Autre:
        break;
    }
  }
  if (GameOver()) return;
  for (int i = 0; i < combienScreens; ++i) {
    if (!srPersos[static_cast<std::size_t>(i)]->gameObject()->activeSelf()) continue;
    // Uses the stage each screen displays, not the current one, so two screens can show the
    // character in different looks at once.
    switch (ModeDe(quelPerso[static_cast<std::size_t>(i)])) {
      case Mode::Classique:
        GereLayerOrderClassique(i);
        GereAnimClassique(i);
        break;
      case Mode::Surf:
        GereLayerOrderSurf(i);
        GestionAnimSurf(i);
        break;
      case Mode::Ailes:
        GereLayerOrderClassique(i);
        GereAnimAiles(i);
        break;
      case Mode::Autre:
        break;
    }
  }
}

// Tests where this frame's movement would lead: at height 27 and speed 94, a frame of 0.02 s gives
// 28.88, so the character is held at 28 and its speed zeroed.
bool PersoScript::Plafond() {
  if (vecPosition.y + rb2d->velocity().y * Engine::Get().time.deltaTime <= kPlafond) return false;
  vecPosition.y = kPlafond;
  transform().SetPosition(Vec3{vecPosition.x, kPlafond, vecPosition.z});
  SetVelocity({0.0f, 0.0f});
  return true;
}

void PersoScript::GestionPhyClassique() {
  Plafond();
  // A press shortly before landing still jumps at the landing, as long as it is held.
  if (combienContactsSols > 0 && clicked && Engine::Get().time.realtime - timeHelp <= kAideSaut) Saute(kSaut);
  if (rb2d->velocity().y < kChuteMaxClassique) SetVelocity({0.0f, kChuteMaxClassique});
}

void PersoScript::GestionPhySurf() {
  const float dt = Engine::Get().time.deltaTime;
  const float vy = rb2d->velocity().y;
  // Below -9 holding no longer lifts: with no contact, the branch further down keeps the character
  // sinking.
  if (clicked && vecPosition.y >= kSurfPlusBas) {
    puissanceCalcul = Mathf::Lerp(vy, puissance, timeVelocity);
    // A rise faster than puissance is cut to it at once; slower speeds approach it by the fraction
    // timeVelocity each frame.
    const float vitesse = vy > puissance ? puissance : puissanceCalcul;
    newPosY = vecPosition.y + vitesse * dt;
    if (newPosY > kPlafond) {
      vecPosition.y = kPlafond;
      transform().SetPosition(Vec3{vecPosition.x, kPlafond, vecPosition.z});
      SetVelocity({0.0f, 0.0f});
    } else {
      SetVelocity({0.0f, vitesse});
    }
    if (combienContactsSols > 0) combienContactsSols = 0;
  } else if (combienContactsSols <= 0) {
    // Sinking mirrors the rise, with -puissance as both target and limit. A character resting on a
    // platform enters neither branch and keeps its zero speed.
    const float depart = vy < -puissance ? -puissance : vy;
    SetVelocity({0.0f, Mathf::Lerp(depart, -puissance, timeVelocity)});
  }
}

void PersoScript::GestionPhyAiles() {
  Plafond();
  if (rb2d->velocity().y < kChuteMaxAiles) SetVelocity({0.0f, kChuteMaxAiles});
}

void PersoScript::ClickButtonJump() {
  const Engine& e = Engine::Get();
  clicked = true;
  // Recorded even in the air: GestionPhyClassique uses it to jump at a landing 0.10 s after the
  // press, but not at one 0.20 s after.
  timeHelp = e.time.realtime;
  switch (ModeDe(quelStage)) {
    case Mode::Classique:
      if (combienContactsSols > 0) Saute(kSaut);
      break;
    case Mode::Ailes:
      // Paused, the interval is endless: no flap.
      if (e.time.timeScale > 0.0f &&
          Monde::IntervallePasse(e.time.realtime - timeAiles, timeEntreAiles, e.time.timeScale)) {
        timeAiles = e.time.realtime;
        Saute(kBattement);
      }
      break;
    // Surfing needs only the clicked flag, which GestionPhySurf reads each frame.
    case Mode::Surf:
    case Mode::Autre:
      break;
  }
}

void PersoScript::SetStage(int quelSta, int quelScree) {
  // Both modes must be read before quelStage is overwritten, or leaving the water would go
  // unnoticed.
  const bool etaitSurf = ModeDe(quelStage) == Mode::Surf;
  const bool surf = ModeDe(quelSta) == Mode::Surf;
  // Leaving the water while holding: the character comes out with a flap.
  if (etaitSurf && !surf && clicked) Saute(kBattement);
  quelStage = quelSta;
  quelScreen = quelScree;
  // A character with a contact keeps its body type, so a stage change does not drop it through its
  // platform.
  if (!surf && combienContactsSols <= 0) rb2d->SetType(Body2D::Type::Dynamic);
  if (surf) rb2d->SetType(Body2D::Type::Kinematic);
}

// Stage 1 is drawn as stage 0, which also makes the screen animate in stage 0's mode.
void PersoScript::ChargeStage(int quelScree, int quelSta) {
  quelPerso[static_cast<std::size_t>(quelScree)] = quelSta == 1 ? 0 : quelSta;
}

void PersoScript::OnTriggerEnter(Trigger2D& other) {
  GameObject* g = other.gameObject();
  const std::string& tag = g->tag;
  if (tag == Tags::kSol) {
    const float y = transform().position().y;
    const float solY = g->transform.position().y;
    // Against a step's face, the lower platform's end is no place to land: the face would slide
    // through the character standing there.
    if (vec2velocity.y <= 0.0f && solY <= y - kAtterrissage && !faceTouchee_) {
      // A count rather than a flag: where two platforms meet, both can be touched, and leaving the
      // first must not make the character fall.
      ++combienContactsSols;
      rb2d->SetType(Body2D::Type::Kinematic);
      SetVelocity({0.0f, 0.0f});
      vecPosition = transform().position();
      vecPosition.y = solY + kDessusSol;
      transform().SetPosition(vecPosition);
    } else if (vec2velocity.y <= 0.0f && ModeDe(quelStage) == Mode::Classique && FaceDevant(*g)) {
      faceTouchee_ = g;
      RateMarche();
    }
  } else if (tag == Tags::kContactSol) {
    if (Controller()) Controller()->AugmentSolsCount();
  } else if (tag == Tags::kRainbow) {
    if (const auto* rainbow = g->GetComponent<RainbowScript>(); rainbow && Controller())
      Controller()->ChangePlayableStage(rainbow->quelRainbow);
  } else if (tag == Tags::kProjectile && !GameOver()) {
    // The character's own shots pass through; a boss's kills as an enemy's touch does.
    if (ProjectilesScript::instance && ProjectilesScript::instance->IsProjBoss(g)) {
      LanceGameOverToucheEnnemi();
      if (Controller()) Controller()->SetGameOver();
    }
  }
}

bool PersoScript::FaceDevant(const GameObject& sol) const {
  // Its left edge still ahead of the column: the platform came from the side, not from above.
  const auto* box = sol.GetComponent<BoxTrigger>();
  // The left edge is the centre less half the width. A platform without a box is not treated as a
  // face.
  return box && sol.transform.position().x - box->size().x * 0.5f > kColonne;
}

void PersoScript::RateMarche() {
  // A step up met below its top: standing on (or landing on) the lower platform's end, the
  // character would hang with the face sliding through it until that end ran out. It drops at
  // once instead, knocked down in a puff, and the fall reads as the miss it is.
  combienContactsSols = 0;
  rb2d->SetType(Body2D::Type::Dynamic);
  // Takes the faster fall: -10 becomes -90, while -120 is kept.
  SetVelocity({0.0f, std::min(vec2velocity.y, kRebondMarche)});
  LancePouf();
}

void PersoScript::OnTriggerExit(Trigger2D& other) {
  // The face is remembered until that platform is left, which blocks every landing in between.
  if (other.gameObject() == faceTouchee_) faceTouchee_ = nullptr;
  // At any other vertical speed the character is jumping or falling, and the contacts were already
  // cleared when that began.
  if (other.gameObject()->tag == Tags::kSol && vec2velocity.y == 0.0f) RemoveOneContactSol();
}

void PersoScript::RemoveOneContactSol() {
  // Never below zero: a count that went negative would keep the next landing from counting.
  if (combienContactsSols > 0) --combienContactsSols;
  // While surfing, the body stays Kinematic because GestionPhySurf sets its speed directly.
  if (ModeDe(quelStage) != Mode::Surf && combienContactsSols == 0) rb2d->SetType(Body2D::Type::Dynamic);
}

void PersoScript::Ecrase() {
  quelleImageJouePerso[static_cast<std::size_t>(quelScreen)] = kSaut_Image;
  const bool aide = clicked && Engine::Get().time.realtime - timeHelp <= kAideSaut;
  // On the ground, or within the jump window of a held press, the body is also released and its
  // contacts cleared, so it falls; otherwise only its speed is cancelled.
  if (combienContactsSols > 0 || aide) {
    rb2d->SetType(Body2D::Type::Dynamic);
    SetVelocity({0.0f, 0.0f});
    combienContactsSols = 0;
  } else {
    SetVelocity({0.0f, 0.0f});
  }
}

void PersoScript::LanceGameOverTropBas() {
  SecoueManette();
  // The current screen keeps its character visible for the rest of the fall, unlike a death by
  // contact, which hides it on each screen.
  for (int i = 0; i < combienScreens; ++i)
    if (i != quelScreen) Desactive(i);
  if (Controller()) Controller()->SetGameOver();
}

void PersoScript::ImpactTropBas() {
  // A scene reloaded straight into its game over starts down there: it shows no splash.
  if (Variables::instance->ecranUILancement.find("GameOver") != std::string::npos) return;
  // Placed at the fixed threshold, so the splash sits at one height however far a frame overshot
  // it.
  if (ImpactsScript::instance)
    ImpactsScript::instance->TropBas(false, {vecPosition.x + 2.0f, kImpactTropBas}, 0);
}

void PersoScript::BloquePersoEnGameOver() {
  rb2d->SetConstraints(Body2D::FreezePositionY);
  SetVelocity({0.0f, 0.0f});
}

void PersoScript::SecoueManette() {
  if (Engine::Exists()) Engine::Get().input.Rumble(0.7f, 300);
}

void PersoScript::LanceGameOverToucheEnnemi() {
  SecoueManette();
  for (int i = 0; i < combienScreens; ++i) {
    Desactive(i);
    if (weaponScript) weaponScript->Desactive(i);
  }
  persoMort->SetActive(true);
  if (persoMortScript)
    persoMortScript->Active(quelStage, {vecPosition.x, vecPosition.y}, {vec2velocity.x, vec2velocity.y});
  // Must follow the throwing of the pieces, which take the velocity unchanged. From (0, -40) the
  // blood gets (46, -20); with no vertical speed it gets 11.5 upward.
  vec2velocity = {vec2velocity.x + 46.0f, vec2velocity.y == 0.0f ? 11.5f : vec2velocity.y * 0.5f, 0.0f};
  if (GestionBloodScript::instance)
    GestionBloodScript::instance->ActivePersoMort({vecPosition.x, vecPosition.y}, quelScreen, quelStage,
                                                  GetLayerOrder(quelScreen), MortType::PersoEcrase,
                                                  {vec2velocity.x, vec2velocity.y});
}

int PersoScript::GetLayerOrder(int quelScree) const {
  return srPersos[static_cast<std::size_t>(quelScree)]->sortingOrder;
}

int PersoScript::GetQuelleImageJoue(int quelScree) const {
  const int f = quelleImageJouePerso[static_cast<std::size_t>(quelScree)];
  return f == 3 ? 1 : f;
}

void PersoScript::GereLayerOrderClassique(int quelScree) {
  const float d = vecPosition.y - 4.0f;
  // The lower the character, the higher its order: 30 from height 7 up, 80 from -1, 130 from -9
  // and 160 below that.
  const int ordre = d >= 3.0f ? 30 : d >= -5.0f ? 80 : d >= -13.0f ? 130 : 160;
  SpriteRenderer* sr = srPersos[static_cast<std::size_t>(quelScree)];
  if (sr->sortingOrder != ordre) sr->sortingOrder = ordre;
}

void PersoScript::GereLayerOrderSurf(int quelScree) {
  // The order follows the height one for one: 50 at height 10, 65 at -5, then a jump to 160 below
  // -9.
  const int ordre = vecPosition.y < kSurfPlusBas ? 160 : 60 - static_cast<int>(vecPosition.y);
  SpriteRenderer* sr = srPersos[static_cast<std::size_t>(quelScree)];
  if (sr->sortingOrder != ordre) sr->sortingOrder = ordre;
}

// Says whether a screen's next image is due, and restarts its timer when it is, so call it once
// per screen and frame. At half speed the 0.085 wait becomes 0.17; the pause test also avoids a
// division by zero.
bool PersoScript::FrameTick(int quelScree) {
  const Engine& e = Engine::Get();
  const auto s = static_cast<std::size_t>(quelScree);
  if (e.time.timeScale <= 0.0f) return false;
  if (e.time.realtime - tempsPasseeAnimPerso[s] < tempsAnimPerso[s] / e.time.timeScale) return false;
  tempsPasseeAnimPerso[s] = e.time.realtime;
  return true;
}

// The image must be a slot that OnStart filled for the stage shown, or the sprite becomes null.
void PersoScript::Montre(int quelScree, int image) {
  const auto s = static_cast<std::size_t>(quelScree);
  quelleImageJouePerso[s] = image;
  srPersos[s]->sprite = images_[static_cast<std::size_t>(quelPerso[s])][static_cast<std::size_t>(image)];
}

void PersoScript::GereAnimClassique(int quelScree) {
  const int f = quelleImageJouePerso[static_cast<std::size_t>(quelScree)];
  const bool joue = quelScree == quelScreen;
  if (combienContactsSols > 0) {
    // Ground images wait for the timer, while the jump and fall images below appear at once.
    if (!FrameTick(quelScree)) return;
    int n = f + 1;
    if (f < kSaut_Image) {
      if (n >= tailleAnimPerso) n = 0;
    } else {
      // Only a landing seen from the fall image raises a puff, and only on the played screen, so
      // several active screens do not each launch one.
      if (joue && f == kChute_Image) LancePouf();
      n = Engine::Get().random.Range(0, 2) == 0 ? 0 : 2;
    }
    Montre(quelScree, n);
  } else if (vec2velocity.y > 0.0f) {
    if (f == kSaut_Image) return;
    if (joue && f == kChute_Image) LancePouf();
    Montre(quelScree, kSaut_Image);
  } else if (f != kChute_Image) {
    Montre(quelScree, kChute_Image);
  }
}

void PersoScript::GestionAnimSurf(int quelScree) {
  if (!FrameTick(quelScree)) return;
  int n = quelleImageJouePerso[static_cast<std::size_t>(quelScree)] + 1;
  if (n > 1) n = 0;
  Montre(quelScree, n);
}

void PersoScript::GereAnimAiles(int quelScree) {
  if (!FrameTick(quelScree)) return;
  const int f = quelleImageJouePerso[static_cast<std::size_t>(quelScree)];
  int n = f;
  if (combienContactsSols > 0) {
    // Images from 6 up can only be wing images here, so meeting one on the ground means a landing:
    // the run restarts at image 0 or 2.
    if (f < 6) {
      n = f + 1 >= tailleAnimPerso ? 0 : f + 1;
    } else {
      if (quelScree == quelScreen) LancePouf();
      n = Engine::Get().random.Range(0, 2) == 0 ? 0 : 2;
    }
  } else {
    // Taking off from a ground image sets 10 and then steps on, so flight begins at 11; the wrap
    // below brings 10 in on later rounds.
    if (n <= 9) n = kPremierVol;
    ++n;
    if (n >= tailleAnimPersoAiles) n = kPremierVol;
  }
  Montre(quelScree, n);
}
