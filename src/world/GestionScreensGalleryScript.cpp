#include "world/GestionScreensGalleryScript.h"

#include "ground/DecorsScript.h"
#include "ground/FondScript.h"
#include "ground/MilieuScript.h"
#include "platform/GameObject.h"

void GestionScreensGalleryScript::OnStart() {
  // Every screen takes its decorations before any loads a stage: a loaded screen hides the
  // ones it does not use, and the pool would hand those hidden ones to the next screen.
  for (SpeciauxScript* s : speciauxScript)
    if (s) s->Creation();
  // The first playable stages, one a screen.
  for (int n = 0; n < combienScreens; ++n) ChargeNextStage(n + 2, n);
}

void GestionScreensGalleryScript::ChargeNextStage(int quelStage, int quelScreen, int /*quelRainbow*/) {
  const auto s = static_cast<std::size_t>(quelScreen);
  ActiveScreen(quelScreen);
  fondScript[s]->ChangeStage(quelStage);
  milieuScript[s]->ChangeStage(quelStage);
  if (speciauxScript[s]) speciauxScript[s]->ChargeStage(quelStage);
}

void GestionScreensGalleryScript::ActiveScreen(int quelScreen) {
  screens[static_cast<std::size_t>(quelScreen)]->SetActive(true);
}

void GestionScreensGalleryScript::DesactiveScreen(int quelScreen) {
  const auto s = static_cast<std::size_t>(quelScreen);
  screens[s]->SetActive(false);
  if (speciauxScript[s]) speciauxScript[s]->Decharge();
}
