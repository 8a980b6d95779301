/*
 * Keeps the parts of four world screens in step: backgrounds, ground, decorations, and the
 * character and weapon copies. ChargeNextStage shows a screen and fills it, DesactiveScreen
 * empties and hides it, and ChangePlayableStage later hands the active ground over to the loaded
 * screen. Loading or hiding a screen ends by refreshing the list of art to keep in memory. Once
 * the run is over, character and weapon copies are no longer shown or loaded, though they can
 * still be hidden.
 */
#include "world/GestionScreensScript.h"

#include "core/Singleton.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "character/PersoScript.h"
#include "core/GameController.h"
#include "enemies/EnnemisScript.h"
#include "ground/FondScript.h"
#include "ground/MilieuScript.h"
#include "ground/SolsScript.h"
#include "ground/DecorsScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteAtlas.h"
#include "weapons/WeaponScript.h"

#include <span>

GestionScreensScript::~GestionScreensScript() {
  if (instance == this) instance = nullptr;
}

namespace {
// Without a controller the run counts as still going.
bool RunOver() { return GameController::instance && GameController::instance->gameOver; }
}  // namespace

void GestionScreensScript::OnCreate() { ClaimInstance(instance, this); }

void GestionScreensScript::OnStart() {
  if (instance != this) return;
  Variables& v = *Variables::instance;
  infosSols.reserve(static_cast<std::size_t>(v.combienSols));
  // Grounds are created on all four screens first, because loading a stage asks another screen's
  // ground for a position: the "GameOver" start fills screen 0 from the ground of screen 1.
  for (int n = 0; n < combienScreens; ++n) solsScript[static_cast<std::size_t>(n)]->Creation(n);
  // Every screen takes its decorations before any is unloaded: an unloaded screen's objects
  // look free to the pool, and the next screen to ask would be handed the same ones.
  for (SpeciauxScript* s : speciauxScript)
    if (s) s->Creation();
  const std::string& mode = v.ecranUILancement;
  if (mode == "Play" || mode == "Restart")
    ChargeNextStage(0, 0, 0);
  else if (mode == "Continue")
    ChargeNextStage(1, 0, 0);
  else if (mode == "GameOver")
    ChargeNextStage(v.GetStage(), 0, 1);
  solsScript[0]->Activation();
  // Hiding the other screens also refreshes the kept art, which leaves the stage of screen 0 as
  // the one shown.
  for (int n = 1; n < combienScreens; ++n) DesactiveScreen(n);
}

void GestionScreensScript::OnFrame() {
  if (instance != this || keptForRunOver_ || !RunOver()) return;
  // The flag limits this to one refresh, made on the first frame that sees the run over, so the
  // art for what follows is requested even if no screen changes then.
  keptForRunOver_ = true;
  KeepShownStages();
}

// Loads a stage into a screen and lines its ground up with the position reported by the ground of
// screen quelRainbow. The art list is refreshed last, so it reads the active screens and their
// ground stages as they stand after the load.
void GestionScreensScript::ChargeNextStage(int quelStage, int quelScreen, int quelRainbow) {
  const auto s = static_cast<std::size_t>(quelScreen);
  ActiveScreen(quelScreen);
  fondScript[s]->ChangeStage(quelStage);
  milieuScript[s]->ChangeStage(quelStage);
  solsScript[s]->ChargeNextStage(quelStage, GetPositionSolJusteDevantPerso(quelRainbow));
  if (speciauxScript[s]) speciauxScript[s]->ChargeStage(quelStage);
  if (persoScript && !RunOver()) persoScript->ChargeStage(quelScreen, quelStage);
  if (weaponScript && !RunOver()) weaponScript->ChargeStage(quelScreen, quelStage);
  KeepShownStages();
}

void GestionScreensScript::ActiveScreen(int quelScreen) {
  const auto s = static_cast<std::size_t>(quelScreen);
  screens[s]->SetActive(true);
  solsScript[s]->RendVisible();
  if (persoScript && !RunOver()) persoScript->Active(quelScreen);
  if (weaponScript && !RunOver()) weaponScript->Active(quelScreen);
}

void GestionScreensScript::DesactiveScreen(int quelScreen) {
  const auto s = static_cast<std::size_t>(quelScreen);
  screens[s]->SetActive(false);
  solsScript[s]->RendInvisible();
  if (speciauxScript[s]) speciauxScript[s]->Decharge();
  if (persoScript) persoScript->Desactive(quelScreen);
  if (weaponScript) weaponScript->Desactive(quelScreen);
  if (ennemisScript) ennemisScript->DesactiveEnnemi(quelScreen);
  KeepShownStages();
}

void GestionScreensScript::KeepShownStages() {
  // Only the stages on screens still shown keep their art in memory; a stage loaded into a
  // screen starts decoding now, while its rainbow is still far off.
  std::array<std::string_view, combienScreens + 3> kept{};
  // Counts the entries in use, and the span passes on just those. Two shown screens in a finished
  // run give 2 + 3 = 5 of the 7 places. A name can appear twice, as when stage 0 is on screen at
  // that moment.
  std::size_t count = 0;
  for (std::size_t s = 0; s < combienScreens; ++s)
    if (screens[s] && screens[s]->activeSelf() && solsScript[s] && solsScript[s]->quelStage >= 0)
      kept[count++] = Stages::instance->GetNom(solsScript[s]->quelStage);
  // A run that is over goes on to the menu, a new run or a continue: their art is ready before
  // the next scene starts.
  if (RunOver()) {
    kept[count++] = "menu";
    kept[count++] = Stages::instance->GetNom(0);
    kept[count++] = Stages::instance->GetNom(1);
  }
  Engine::Get().atlas.KeepGroups("screens", std::span(kept.data(), count));
}

// Makes the screen after the crossed rainbow the playable one, wrapping at the end: rainbow 1
// leads from ground 1 to ground 2, and rainbow 3 from ground 3 to ground 0.
void GestionScreensScript::ChangePlayableStage(int quelRainbow) {
  quelsSols = quelRainbow + 1 >= combienScreens ? 0 : quelRainbow + 1;
  quelsAnciensSols = quelsSols - 1 < 0 ? combienScreens - 1 : quelsSols - 1;
  activeSolSurf = false;
  quelStage = -1;
  quelStage = solsScript[static_cast<std::size_t>(quelsSols)]->quelStage;
  const SolType solType = Stages::instance->GetSolType(quelStage);
  const bool surf = solType == SolType::BasColleSurf || solType == SolType::QueBasColle;
  for (int i = 0; i < combienScreens; ++i) {
    if (i == quelsSols) continue;
    SolsScript& sols = *solsScript[static_cast<std::size_t>(i)];
    // The old ground is asked before its normal deactivation, and the answer decides whether the
    // new ground gets its surf activation after the normal one.
    if (i == quelsAnciensSols && surf) activeSolSurf = sols.DesactiveAncienSolPourSurf();
    sols.Desactivation();
  }
  SolsScript& nouveaux = *solsScript[static_cast<std::size_t>(quelsSols)];
  nouveaux.Activation();
  if (activeSolSurf) nouveaux.ActivationSolPourSurf();
}

// The index is not checked, so callers must pass 0 to 3.
int GestionScreensScript::GetQuelStageDeScreen(int quelScreen) const {
  return solsScript[static_cast<std::size_t>(quelScreen)]->quelStage;
}

Vec2 GestionScreensScript::GetPositionSolJusteDevantPerso(int quelRainbow) {
  return solsScript[static_cast<std::size_t>(quelRainbow)]->GetPositionSolJusteDevantPerso();
}

// The returned reference is to one list shared by all screens; the next call overwrites it, so
// copy what has to last longer.
const std::vector<InfoSol>& GestionScreensScript::GetInfosSolsDevant(int quelScreen, float xDebut,
                                                                     float xFin) {
  infosSols.clear();
  infosSols = solsScript[static_cast<std::size_t>(quelScreen)]->GetInfosSolsDevant(xDebut, xFin);
  return infosSols;
}

Vec2 GestionScreensScript::GetVecPositionDeSol(int quelScreen, const GameObject* gameObj) {
  return solsScript[static_cast<std::size_t>(quelScreen)]->GetSolPosition(gameObj);
}
