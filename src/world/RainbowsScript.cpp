/*
 * Slides armed rainbows left and cuts the camera strips at those within the playable width. Recale
 * places one rainbow ahead, asks for the stage on its right and passes the turn on; OnFrame then
 * moves it each frame until it reaches minX, where it stops and a delayed routine hides it with
 * its screen. Resting exactly at minX is what marks a rainbow as idle.
 */
#include "world/RainbowsScript.h"

#include "core/GameController.h"
#include "core/Monde.h"
#include "core/Singleton.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "world/CameraScreenScript.h"
#include "world/CoupeStrips.h"
#include "world/GestionScreensScript.h"

namespace {
constexpr float kHideDelay = 0.1f;

int Suivant(int i) { return i + 1 >= RainbowsScript::combienRainbows ? 0 : i + 1; }
}  // namespace

RainbowsScript::~RainbowsScript() {
  if (instance == this) instance = nullptr;
}

void RainbowsScript::OnCreate() { ClaimInstance(instance, this); }

void RainbowsScript::OnStart() {
  if (instance != this) return;
  const Variables& v = *Variables::instance;
  maxX = v.centreEcran + v.largeurEcran * 0.5f;
  minX = maxX - v.largeurEcranMax;
  for (int r = 0; r < combienRainbows; ++r) {
    const auto i = static_cast<std::size_t>(r);
    // Exactly minX, so that OnFrame neither moves nor retires the rainbow before Recale arms it.
    vecPosition[i] = {minX, 0.0f, 0.0f};
    Place(r);
    rainbows[i]->SetActive(false);
  }
}

void RainbowsScript::Place(int quel) {
  const auto i = static_cast<std::size_t>(quel);
  rainbows[i]->transform.SetPosition(vecPosition[i]);
}

void RainbowsScript::Recale() {
  const int a = quelRainbow;
  const auto i = static_cast<std::size_t>(a);
  rainbows[i]->SetActive(true);
  const Vec2 p =
      gestionScreensScript ? gestionScreensScript->GetPositionSolJusteDevantPerso(a) : Vec2{1000.0f, 1000.0f};
  // Started rainbowSpeed times as far from the character as its base platform, and moving
  // rainbowSpeed times as fast, the rainbow meets the character together with that platform.
  vecPosition[i] = {(p.x + 1000.0f - 960.5f) * Variables::instance->rainbowSpeed + Monde::kColonnePerso, 0.0f,
                    0.0f};
  Place(a);
  // The screen right of rainbow a is a + 1, wrapping from 3 to 0, as in GetSurQuelScreen.
  quelScreen = Suivant(a);
  if (GameController::instance) GameController::instance->ChargeNextStage(quelScreen, a);
  quelRainbow = Suivant(a);
}

void RainbowsScript::OnFrame() {
  const Engine& e = Engine::Get();
  const Variables& v = *Variables::instance;
  for (int r = 0; r < combienRainbows; ++r) {
    Vec3& p = vecPosition[static_cast<std::size_t>(r)];
    if (p.x > minX) {
      // The time scale counts twice, as for the platforms, so both keep their relative speeds.
      p = {p.x - Monde::ScrollStep(v.solsSpeed, e.time, v.rainbowSpeed), 0.0f, 0.0f};
      Place(r);
    } else if (p.x != minX) {
      // A step can overshoot minX. Snapping to the exact value makes both tests above fail on the
      // next frame, so this branch runs once per crossing.
      p = {minX, 0.0f, 0.0f};
      Place(r);
      BougeScreens(r);
      StartRoutine(Desactive(r));
    }
  }
  aActualise.fill(false);
  for (int r = 0; r < combienRainbows; ++r) {
    const float x = vecPosition[static_cast<std::size_t>(r)].x;
    if (minX < x && x <= maxX) BougeScreens(r);
  }
}

void RainbowsScript::BougeScreens(int rainbowCentre) { CoupeStrips::BougeScreens(*this, rainbowCentre); }

void RainbowsScript::Bouge(std::string_view cote, int quelleCam, int quelRain, float largeur) {
  CoupeStrips::Bouge(*this, cote, quelleCam, quelRain, largeur);
}

// Screen quel lies left of rainbow quel, so it is out of view once that rainbow reaches the left
// edge.
Routine RainbowsScript::Desactive(int quel) {
  co_await Wait{kHideDelay};
  if (gestionScreensScript) gestionScreensScript->DesactiveScreen(quel);
  rainbows[static_cast<std::size_t>(quel)]->SetActive(false);
}

// The bounds are strict, and an x that no pair encloses gets the screen Recale chose last. With
// rainbow 0 at 50 and the others at 0, x = 20 gives screen 0 and x = 60 gives quelScreen.
int RainbowsScript::GetSurQuelScreen(float ouX) const {
  const float x0 = vecPosition[0].x, x1 = vecPosition[1].x, x2 = vecPosition[2].x, x3 = vecPosition[3].x;
  if (x3 < ouX && ouX < x0) return 0;
  if (x0 < ouX && ouX < x1) return 1;
  if (x1 < ouX && ouX < x2) return 2;
  if (x2 < ouX && ouX < x3) return 3;
  return quelScreen;
}

Vec2 RainbowsScript::GetPosition(int quel) const {
  const Vec3& p = vecPosition[static_cast<std::size_t>(quel)];
  return {p.x, p.y};
}
