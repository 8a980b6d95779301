/*
 * Plays the character's arrival, then hands over to the in-game panel. Play and Restart wait
 * briefly, show the beam and let OnFrame narrow it to nothing. Any other mode leaves OnCreate
 * early, and a continue moves on only when SuiteContinue is called. Both paths end in LanceSuite,
 * which opens ecranJeu and destroys this panel's object.
 */
#include "panels/EcranIntroPersoScript.h"

#include "audio/SoundsScript.h"
#include "character/PersoScript.h"
#include "core/GameController.h"
#include "core/Variables.h"
#include "panels/PanelFrame.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "weapons/WeaponScript.h"

#include <string>

namespace {
constexpr float kAttentePlay = 0.05f;
constexpr float kAttenteRestart = 0.5f;
constexpr float kAttenteContinue = 0.35f;
}  // namespace

EcranIntroPersoScript::~EcranIntroPersoScript() {
  // The controller hands the continue over to this panel until it is gone.
  if (GameController* c = GameController::instance) c->routes.suiteContinue = nullptr;
}

void EcranIntroPersoScript::OnCreate() {
  if (!weaponScript) weaponScript = WeaponScript::instance;
  const PanelFrame f = PanelFrame::Of(gameObject()->parent());
  posUI = f.O;
  scale = f.s;
  T_ = f.T;
  R_ = f.R;
  const std::string& mode = Variables::instance->ecranUILancement;
  float attente = 0.0f;
  if (mode == "Play")
    attente = kAttentePlay;
  else if (mode == "Restart")
    attente = kAttenteRestart;
  else
    return;
  // Must come before the routine, which switches rayon on after its wait.
  CreateRayon();
  StartRoutine(WaitAndLaunchNext(attente));
}

void EcranIntroPersoScript::CreateRayon() {
  rayon = imageRayon;
  const float hauteur = 6.0f + Variables::instance->hauteurEcranMax * 0.5f;
  rayonScaleX = 7.0f;
  rayon->transform.localScale = {rayonScaleX, hauteur, 1.0f};
  // The beam's top ends 1.5 units above the view: at scale 1, a height of 56 puts its centre at T
  // - 26.5.
  Place(rayon, R_ - 107.5f * scale, T_ - hauteur * 0.5f * scale + 1.5f * scale);
}

Routine EcranIntroPersoScript::WaitAndLaunchNext(float waitTime) {
  co_await Wait{waitTime};
  const std::string& mode = Variables::instance->ecranUILancement;
  if (mode == "Play" || mode == "Restart") {
    rayon->SetActive(true);
    if (persoScript) persoScript->Active(-1.0f);
    if (weaponScript) weaponScript->ShakeScreens(-4.0f);
    state = 1;
    if (SoundsScript::instance) SoundsScript::instance->PlayRayon();
  } else if (mode == "Continue") {
    LanceSuite();
  }
}

void EcranIntroPersoScript::OnFrame() {
  if (state != 1) return;
  // Per frame step, not per second: at time scale 1 the beam halves every frame.
  rayonScaleX = Mathf::Lerp(rayonScaleX, 0.0f, speed * Engine::Get().time.timeScale);
  rayon->transform.localScale.x = rayonScaleX;
  // Halving from 7 gives 0.0137 after nine frames and 0.0068 after ten, which ends the beam. At
  // time scale 0 it holds its width.
  if (rayonScaleX <= 0.01f) {
    // Any state but 1 makes OnFrame return early, so LanceSuite is not called again from here.
    state = 10;
    rayon->transform.localScale = {0.0f, 0.0f, 0.0f};
    LanceSuite();
  }
}

void EcranIntroPersoScript::SuiteContinue() {
  if (persoScript) persoScript->Active(3.0f);
  if (weaponScript) weaponScript->ShakeScreens(2.0f);
  StartRoutine(WaitAndLaunchNext(kAttenteContinue));
  if (SoundsScript::instance) SoundsScript::instance->PlayPompe();
}

void EcranIntroPersoScript::LanceSuite() {
  if (ecranJeu) ecranJeu->SetActive(true);
  // Hides the panel at once, whenever the destruction takes effect.
  gameObject()->SetActive(false);
  GameObject::Destroy(gameObject());
}
