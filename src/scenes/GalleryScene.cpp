/*
 * Builds the stage gallery: shared drawing ranks, the pool and sprite catalogue, the world
 * screens, the rainbows over them and an interface with a quit button. BuildScreen fills one slot
 * of the screen manager's arrays per call and returns that screen's camera; the collected cameras
 * go to the rainbows, which therefore come after the screens. The build needs Variables::instance,
 * and without it only creates the long-lived objects and asks for the scene again.
 */
#include "scenes/GalleryScene.h"

#include "core/ObjectPooler.h"
#include "core/SpritesScript.h"
#include "core/Variables.h"
#include "ground/DecorsScript.h"
#include "ground/FondScript.h"
#include "ground/MilieuScript.h"
#include "panels/PanelFrame.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/PointerHandler.h"
#include "platform/SpriteAtlas.h"
#include "platform/SpriteRenderer.h"
#include "platform/UiImage.h"
#include "scenes/LaunchScene.h"
#include "scenes/WorldTemplates.h"
#include "world/CameraGalleryScript.h"
#include "world/GalleryController.h"
#include "world/GestionScreensGalleryScript.h"
#include "world/GestionScreensScript.h"
#include "world/RainbowsGalleryScript.h"

#include <array>
#include <string>

namespace {

constexpr int kOrdreRainbow = 200;
using Cameras = std::array<CameraGalleryScript*, GestionScreensGalleryScript::combienScreens>;

// The manager must exist first, as its slot n receives the parts; n has to stay within 0 to
// combienScreens - 1 because it indexes each array directly.
CameraGalleryScript* BuildScreen(GameObject* screens, int n, GestionScreensGalleryScript& gestion) {
  const auto s = static_cast<std::size_t>(n);
  const ScreenBase base = BuildScreenBase(screens, n);
  GameObject* screen = base.screen;
  gestion.screens[s] = screen;
  gestion.fondScript[s] = base.fond;
  gestion.milieuScript[s] = base.milieu;
  auto* speciaux = GameObject::Create("Speciaux", screen)->AddComponent<SpeciauxScript>();
  // Must match the slot the script is stored in, so that the decorations and the manager mean the
  // same screen.
  speciaux->quelScreen = n;
  gestion.speciauxScript[s] = speciaux;
  return base.camera;
}

void BuildRainbows(const Cameras& cams) {
  const Engine& engine = Engine::Get();
  GameObject* root = GameObject::Create("Rainbows");
  root->SetLayer("ScreenAll");
  auto* rainbows = root->AddComponent<RainbowsGalleryScript>();
  for (int r = 0; r < RainbowsGalleryScript::combienRainbows; ++r) {
    GameObject* rainbow = GameObject::Create("Rainbow" + std::to_string(r), root);
    rainbow->SetLayer("ScreenAll");
    auto* sr = rainbow->AddComponent<SpriteRenderer>(&engine.atlas.Get("scene/rainbow"));
    sr->SetSortingLayer("ScreenAll");
    // ScreenAll shares its rank with the world layers, so this order is compared directly with the
    // orders of their sprites.
    sr->sortingOrder = kOrdreRainbow;
    rainbows->rainbows[static_cast<std::size_t>(r)] = rainbow;
  }
  rainbows->cam = cams;
}

void BuildInterface() {
  const Engine& engine = Engine::Get();
  const Variables& v = *Variables::instance;
  GameObject* ui = GameObject::Create("Interface");
  ui->AddComponent<Canvas>()->viewHeight = v.hauteurEcran;
  auto* controller = ui->AddComponent<GalleryController>();
  const PanelFrame f = PanelFrame::Of(ui);
  GameObject* quit = GameObject::Create("ButtonQuit", ui);
  quit->AddComponent<UiImage>(&engine.atlas.Get("ui/buttonQuit"));
  // Acts on the press, unlike the game-over buttons, which wait for the lift, so sliding off does
  // not take it back.
  quit->AddComponent<PointerHandler>()->onDown = [controller](const PointerEvent&) {
    controller->ClickButtonQuit();
  };
  // The offsets grow with the frame's s: with L -50, T 30 and s 2 the button lands at x -50 + 31 =
  // -19 and y 30 - 28 = 2.
  Place(quit, f.L + 15.5f * f.s, f.T - 14.0f * f.s);

  // Panels draw in creation order, so the bars come last to cover the rest of the interface.
  BuildBandesNoires(ui);
}

}  // namespace

void BuildGalleryScene() {
  // Opened first (--scene): the long-lived objects come first, and the scene again once they live.
  if (!Variables::instance) {
    BuildPersistentObjects();
    Engine::Get().LoadScene("GalleryScene");
    // Without this return the scene would be built now and once more on the requested load.
    return;
  }
  Engine& engine = Engine::Get();
  // The gallery shows every stage's art.
  engine.atlas.KeepAll("gallery");
  for (std::string_view layer : GestionScreensScript::layers) engine.layers.SetSortingRank(layer, 1);
  engine.layers.SetSortingRank("ScreenAll", 1);

  // The pool and the catalogue before the screens, which take decorations and art at start-up.
  auto* pooler = GameObject::Create("ObjectPooler")->AddComponent<ObjectPooler>();
  // One copy for each decoration of each screen: four screens with 5 decorations each would ask
  // for 20.
  pooler->itemsToPool.push_back(ObjectPoolItem{
      SpecialTemplate(), GestionScreensGalleryScript::combienScreens * SpeciauxScript::combienDecors, true});
  FillSpriteSheets(*GameObject::Create("Sprites")->AddComponent<SpritesScript>(), engine.atlas);

  GameObject* screens = GameObject::Create("Screens");
  auto* gestion = screens->AddComponent<GestionScreensGalleryScript>();
  Cameras cams{};
  for (int n = 0; n < GestionScreensGalleryScript::combienScreens; ++n)
    cams[static_cast<std::size_t>(n)] = BuildScreen(screens, n, *gestion);
  BuildRainbows(cams);
  BuildInterface();
}
