#include "scenes/OptionsScene.h"

#include "core/Variables.h"
#include "panels/OptionsController.h"
#include "panels/OptionsScript.h"
#include "panels/PanelFrame.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PointerHandler.h"
#include "platform/SpriteAtlas.h"
#include "platform/UiImage.h"
#include "scenes/InterfacePanels.h"
#include "scenes/LaunchScene.h"

void BuildOptionsScene() {
  // Opened first (--scene): the long-lived objects come first, and the scene again once they live.
  if (!Variables::instance) {
    BuildPersistentObjects();
    Engine::Get().LoadScene("OptionsScene");
    return;
  }
  const Engine& engine = Engine::Get();
  const Variables& v = *Variables::instance;
  GameObject* ui = GameObject::Create("Interface");
  ui->AddComponent<Canvas>()->viewHeight = v.hauteurEcran;
  auto* controller = ui->AddComponent<OptionsController>();
  GameObject* fond = GameObject::Create("Fond", ui);
  fond->AddComponent<UiImage>(&engine.atlas.Get("ui/cover"))->size = {v.largeurEcran, v.hauteurEcran};

  OptionsScript* options = BuildOptions(ui, nullptr, false);
  options->gameObject()->SetActive(true);
  // Where the main menu has its options button, so the switches sit as they do over the menu;
  // made after the panel to lie over its veil.
  const PanelFrame f = PanelFrame::Of(ui);
  GameObject* quit = GameObject::Create("ButtonQuit", ui);
  quit->AddComponent<UiImage>(&engine.atlas.Get("ui/buttonQuit"));
  quit->AddComponent<PointerHandler>()->onDown = [controller](const PointerEvent&) {
    controller->ClickButtonQuit();
  };
  Place(quit, f.L + 15.5f * f.s, f.T - 14.0f * f.s);
  options->placeButtonOptions = quit;
}
