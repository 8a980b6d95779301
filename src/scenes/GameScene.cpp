#include "scenes/GameScene.h"

#include "core/GameController.h"
#include "core/ObjectPooler.h"
#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"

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
  GameObject::Create("GameController")->AddComponent<GameController>();
  GameObject::Create("ObjectPooler")->AddComponent<ObjectPooler>();
  FillSpriteSheets(*GameObject::Create("Sprites")->AddComponent<SpritesScript>(), Engine::Get().atlas);
}
