/*
 * Builds a scene of twelve decoration objects at load and updates them on each Actualise call.
 * Active looks up the sprites and fills the slots in a fixed order, which Actualise relies on
 * through its slot constants. The back waves and the sea scroll on two separate references, the
 * front waves only change image, and the board and trail take position and tilt from the character
 * until the game is over. Three independent timers drive the image changes.
 */
#include "ground/SurfScript.h"

#include "character/PersoScript.h"
#include "core/GameController.h"
#include "core/SpritesScript.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"

#include <string>

namespace {
constexpr float kVitesseFond = 1.0f;
constexpr float kVitesseMer = 2.5f;
// The trail (11) sorts behind the board (12), and both sit between the back waves (10) and the
// front waves (14).
constexpr int kOrdreFond = 10;
constexpr int kOrdreFront = 14;
constexpr int kOrdreMer = 170;
constexpr int kOrdrePlanche = 12;
constexpr int kOrdreTrace = 11;
constexpr float kPenchePlanche = 20.0f;
constexpr float kPencheTrace = 10.0f;
constexpr float kSuiviPlanche = 0.25f;
constexpr float kSuiviTrace = 0.05f;

// These must match the slot numbers passed in Active: 0 to 3 back waves, 4 and 5 front waves, 6 to
// 9 sea, 10 board, 11 trail.
constexpr std::size_t kFond = 0;
constexpr std::size_t kFrontA = 4;
constexpr std::size_t kFrontB = 5;
constexpr std::size_t kMer = 6;
constexpr std::size_t kPlanche = 10;
constexpr std::size_t kTrace = 11;

bool GameOver() { return GameController::instance && GameController::instance->gameOver; }

float Cible(float vitesseY, float penche) {
  if (vitesseY > 0.0f) return penche;
  if (vitesseY < 0.0f) return -penche;
  return 0.0f;
}
}  // namespace

void SurfScript::Active(float posXreference, std::string_view layerName, PersoScript* persoScri,
                        const Objets& objects, const Sprites& sprites) {
  const SpritesScript& catalogue = *SpritesScript::instance;
  for (std::size_t i = 0; i < vagueFond_.size(); ++i) {
    const std::string n = std::to_string(i);
    vagueFond_[i] = &catalogue.GetSpriteSpecial("vagueFond-" + n);
    vagueFrontA_[i] = &catalogue.GetSpriteSpecial("vagueFront-a-" + n);
    vagueFrontB_[i] = &catalogue.GetSpriteSpecial("vagueFront-b-" + n);
  }
  for (std::size_t i = 0; i < trace_.size(); ++i)
    trace_[i] = &catalogue.GetSpriteSpecial("tracePlanche-" + std::to_string(i));

  persoScript = persoScri;
  Recommence(posXreference + decalage);
  tailleAnimC = 3;
  tempsAnimC = 0.07f;
  PoseBande(0, posXreferenceMedium, layerName, kOrdreFond, *vagueFond_[0], *vagueFond_[0], objects, sprites);

  tempsAnimA = 0.07f;
  // Four steps for three images: ShowFrontWaves maps step 3 back to image 1.
  tailleAnimA = 4;
  ouX.push_back(-largeurBande);
  Prend(4, posXreferenceMedium + ouX.back(), 0.0f, layerName, kOrdreFront, *vagueFrontA_[0], objects,
        sprites);
  ouX.push_back(-2.0f * largeurBande);
  Prend(5, posXreferenceMedium + ouX.back(), 0.0f, layerName, kOrdreFront, *vagueFrontB_[0], objects,
        sprites);

  const Sprite& mer = catalogue.GetSpriteSpecial("mer");
  PoseBande(6, posXreferenceHigh, layerName, kOrdreMer, mer, mer, objects, sprites);

  // Until the character is followed, the board and trail wait where the layout put them.
  Vec3 perso = persoScript ? persoScript->gameObject()->transform.position() : Vec3{};
  const bool dehors = Variables::instance->ecranUILancement.find("GameOver") != std::string::npos;
  const float bx = dehors ? perso.x - horsVue : perso.x;
  ouX.push_back(0.0f);
  Prend(10, bx, perso.y - sousPerso, layerName, kOrdrePlanche, catalogue.GetSpriteSpecial("planche"), objects,
        sprites);
  tempsAnimB = 0.07f;
  tailleAnimB = 2;
  ouX.push_back(0.0f);
  Prend(11, bx, perso.y - sousPerso, layerName, kOrdreTrace, *trace_[0], objects, sprites);
}

// Waits in real time, stretched by the time scale: 0.07 s at scale 0.5 becomes 0.14 s. The zero
// test has to come before the division.
bool SurfScript::AnimTick(double& tempsPassee, float tempsAnim) {
  const Time& t = Engine::Get().time;
  // Paused, the wait is endless: the animations freeze.
  if (t.timeScale <= 0.0f || t.realtime - tempsPassee < tempsAnim / t.timeScale) return false;
  // Restarts from now, so a long wait advances one image instead of catching up.
  tempsPassee = t.realtime;
  return true;
}

void SurfScript::ShowFrontWaves() {
  // The swell reads 0, 1, 2, 1.
  const auto image = static_cast<std::size_t>(quelleImageJoueA == 3 ? 1 : quelleImageJoueA);
  decorSprites[kFrontA]->sprite = vagueFrontA_[image];
  decorSprites[kFrontB]->sprite = vagueFrontB_[image];
}

void SurfScript::Actualise() {
  // Slots up to 11 are indexed below, so nothing runs until the scene is fully laid.
  if (decorObjects.size() < combienObjets) return;
  const Time& t = Engine::Get().time;
  posXreferenceMedium -= kVitesseFond * Pas(1.0f);
  posXreferenceHigh -= kVitesseMer * Pas(1.0f);

  const bool fini = GameOver();
  const Vec3 perso = persoScript ? persoScript->GetPosition() : Vec3{};
  const float vitesseY = persoScript ? persoScript->GetVelocityY() : 0.0f;
  Transform& planche = decorObjects[kPlanche]->transform;
  if (!fini) {
    planche.SetPosition(perso.x, perso.y - sousPerso);
  } else {
    // After game over the board leaves the character and drifts left at its own height, keeping
    // its last applied angle.
    vec3Leger = planche.position();
    planche.SetPosition(vec3Leger.x - Pas(1.0f), vec3Leger.y);
  }
  // Closes a share of the gap to the target: at time scale 1 a rise gives 0, 5, 8.75 towards 20.
  // The clamp prevents overshoot at high scales, and scale 0 freezes the tilt.
  anglePlanche +=
      (Cible(vitesseY, kPenchePlanche) - anglePlanche) * Mathf::Clamp01(t.timeScale * kSuiviPlanche);
  if (!fini) planche.SetAngle(anglePlanche);

  Transform& trace = decorObjects[kTrace]->transform;
  if (!fini) {
    trace.SetPosition(perso.x, perso.y - sousPerso);
  } else {
    // Reads the board's new position, so the board has to be moved first.
    vec3Leger = planche.position();
    trace.SetPosition(vec3Leger.x, vec3Leger.y);
  }
  // A fifth of the board's rate, so the trail lags behind it: 0, 0.5, 0.975 towards 10.
  angleTrace += (Cible(vitesseY, kPencheTrace) - angleTrace) * Mathf::Clamp01(t.timeScale * kSuiviTrace);
  if (!fini) trace.SetAngle(angleTrace);
  if (AnimTick(tempsPasseeAnimB, tempsAnimB)) {
    quelleImageJoueB = quelleImageJoueB + 1 >= tailleAnimB ? 0 : quelleImageJoueB + 1;
    decorSprites[kTrace]->sprite = trace_[static_cast<std::size_t>(quelleImageJoueB)];
  }

  DefileBande(kFond, posXreferenceMedium);
  if (AnimTick(tempsPasseeAnimC, tempsAnimC)) {
    quelleImageJoueC = quelleImageJoueC + 1 >= tailleAnimC ? 0 : quelleImageJoueC + 1;
    // The four pieces of the strip change image together, so neighbours stay on the same wave
    // frame.
    for (std::size_t i = kFond; i < kFond + 4; ++i)
      decorSprites[i]->sprite = vagueFond_[static_cast<std::size_t>(quelleImageJoueC)];
  }

  if (AnimTick(tempsPasseeAnimA, tempsAnimA)) {
    quelleImageJoueA = quelleImageJoueA + 1 >= tailleAnimA ? 0 : quelleImageJoueA + 1;
    ShowFrontWaves();
  }

  DefileBande(kMer, posXreferenceHigh);
}
