/*
 * Loads the game scene on the back key or through ClickButtonQuit.
 */
#include "panels/OptionsController.h"

#include "platform/Engine.h"
#include "platform/Input.h"

void OptionsController::OnFrame() {
  if (Engine::Get().input.backPressed()) ClickButtonQuit();
}

void OptionsController::ClickButtonQuit() { Engine::Get().LoadScene("GameScene"); }
