/*
 * Loads the game scene when the quit button or back key is pressed.
 */
#include "world/GalleryController.h"

#include "platform/Engine.h"
#include "platform/Input.h"

void GalleryController::OnFrame() {
  if (Engine::Get().input.backPressed()) ClickButtonQuit();
}

void GalleryController::ClickButtonQuit() { Engine::Get().LoadScene("GameScene"); }
