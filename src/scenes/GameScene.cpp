#include "scenes/GameScene.h"

#include "core/GameController.h"
#include "core/ObjectPooler.h"
#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "enemies/EnnemisScript.h"
#include "ground/FondScript.h"
#include "ground/MilieuScript.h"
#include "ground/SolsScript.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"
#include "scenes/WorldTemplates.h"
#include "world/CameraScreenScript.h"
#include "world/GestionScreensScript.h"

#include <string>
#include <vector>

namespace {

// Each sheet of the catalogue is one folder of the atlas.
void FillSpriteSheets(SpritesScript& sprites, const SpriteAtlas& atlas) {
  auto sheet = [&](std::vector<const Sprite*>& into, const char* folder) {
    for (const Sprite* s : atlas.WithPrefix(folder)) into.push_back(s);
  };
  sheet(sprites.spritesFonds, "fonds/");
  sheet(sprites.spritesMilieux, "milieux/");
  sheet(sprites.spritesSols, "sols/");
  sheet(sprites.spritesSpeciaux, "speciaux/");
  sheet(sprites.spritesPersos, "persos/");
  sheet(sprites.spritesPouf, "pouf/");
  sheet(sprites.spritesWeapons, "weapons/");
  sheet(sprites.spritesProjectiles, "projectiles/");
  sheet(sprites.spritesImpacts, "impacts/");
  sheet(sprites.spritesEnnemis, "ennemis/");
  sheet(sprites.spritesBlood, "blood/");
}

constexpr int kOrdreFond = 0;
constexpr int kOrdreMilieu = 5;

// Four tiles under the layer's object, drawn behind everything else of the screen.
template <class Couche>
Couche* AddCouche(GameObject* screen, const char* name, std::string_view layer, int quelScreen, int order) {
  GameObject* g = GameObject::Create(name, screen);
  g->SetLayer(layer);
  for (int i = 0; i < 4; ++i) {
    GameObject* tile = GameObject::Create("Tuile" + std::to_string(i), g);
    tile->SetLayer(layer);
    auto* sr = tile->AddComponent<SpriteRenderer>();
    sr->SetSortingLayer(layer);
    sr->sortingOrder = order;
  }
  auto* couche = g->AddComponent<Couche>();
  couche->quelScreen = quelScreen;
  return couche;
}

// One world screen: its camera, its two background layers and its ring of platforms.
void BuildScreen(GameObject* screens, int n, GestionScreensScript& gestion) {
  Engine& engine = Engine::Get();
  const std::string_view layer = GestionScreensScript::layers[static_cast<std::size_t>(n)];
  const auto s = static_cast<std::size_t>(n);
  GameObject* screen = GameObject::Create(std::string(layer), screens);
  screen->SetLayer(layer);
  gestion.screens[s] = screen;

  GameObject* camera = GameObject::Create("Camera", screen);
  auto* cam = camera->AddComponent<Camera>();
  cam->cullingMask = engine.layers.Mask({layer, "ScreenAll"});
  cam->depth = n;
  camera->AddComponent<CameraScreenScript>();

  gestion.fondScript[s] = AddCouche<FondScript>(screen, "Fond", layer, n, kOrdreFond);
  gestion.milieuScript[s] = AddCouche<MilieuScript>(screen, "Milieu", layer, n, kOrdreMilieu);
  auto* sols = GameObject::Create("Sols", screen)->AddComponent<SolsScript>();
  sols->ennemisScript = gestion.ennemisScript;
  gestion.solsScript[s] = sols;
}

}  // namespace

void BuildGameScene() {
  // Opened directly (--scene GameScene): the long-lived objects that everything here reads are
  // made by the launch scene, which comes back here at the end of the frame.
  if (!Variables::instance) {
    Engine::Get().LoadScene("LaunchScene");
    return;
  }

  // Creation order is start-up order. The controller starts first; the pool and the catalogue
  // come before every object that takes pooled copies or looks up sprites at its first enable;
  // the enemy squad and the stage specials come before the screen manager.
  Engine& engine = Engine::Get();
  // One rank for the world screens and the shared layer, so their orders interleave by height.
  for (std::string_view layer : GestionScreensScript::layers) engine.layers.SetSortingRank(layer, 1);
  engine.layers.SetSortingRank("ScreenAll", 1);

  auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();
  auto* pooler = GameObject::Create("ObjectPooler")->AddComponent<ObjectPooler>();
  const int parScreen = Variables::instance->combienSols;
  const int copies = GestionScreensScript::combienScreens * parScreen;
  pooler->itemsToPool.push_back(ObjectPoolItem{SolTemplate(), copies, true});
  pooler->itemsToPool.push_back(ObjectPoolItem{EnnemiTemplate(), copies, true});
  FillSpriteSheets(*GameObject::Create("Sprites")->AddComponent<SpritesScript>(), engine.atlas);

  auto* ennemis = GameObject::Create("Ennemis")->AddComponent<EnnemisScript>();
  GameObject* screens = GameObject::Create("Screens");
  auto* gestion = screens->AddComponent<GestionScreensScript>();
  gestion->ennemisScript = ennemis;
  for (int n = 0; n < GestionScreensScript::combienScreens; ++n) BuildScreen(screens, n, *gestion);
  controller->gestionScreensScript = gestion;
}
