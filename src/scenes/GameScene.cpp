#include "scenes/GameScene.h"

#include "core/GameController.h"
#include "core/ObjectPooler.h"
#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A family of sprite names: one name or every name with this prefix, once per stage when the
// family begins with the stage's name.
struct Family {
  const char* text;
  bool perStage;
  bool prefix;
};

void AddFamilies(std::vector<const Sprite*>& sheet, const SpriteAtlas& atlas,
                 std::initializer_list<Family> families) {
  auto add = [&](const Sprite* s) {
    // Two families of one sheet may both reach a sprite; the sheet must hold it once.
    if (s && std::find(sheet.begin(), sheet.end(), s) == sheet.end()) sheet.push_back(s);
  };
  auto addName = [&](const std::string& name, bool prefix) {
    if (!prefix) return add(atlas.Find(name));
    for (const Sprite* s : atlas.WithPrefix(name)) add(s);
  };
  const Stages& stages = *Stages::instance;
  for (const Family& f : families) {
    if (!f.perStage) {
      addName(f.text, f.prefix);
      continue;
    }
    for (int i = 0; i < stages.GetCombien(); ++i) addName(stages.GetNom(i) + f.text, f.prefix);
  }
}

void FillSpriteSheets(SpritesScript& sprites, const SpriteAtlas& atlas) {
  constexpr bool kStage = true, kOne = false, kPrefix = true, kExact = false;
  AddFamilies(sprites.spritesFonds, atlas, {{"-fond-", kStage, kPrefix}});
  AddFamilies(sprites.spritesMilieux, atlas, {{"-milieu-", kStage, kPrefix}});
  AddFamilies(sprites.spritesSols, atlas, {{"-solBack", kStage, kPrefix}, {"-solFront", kStage, kPrefix}});
  AddFamilies(sprites.spritesSpeciaux, atlas,
              {{"laveFront", kOne, kExact},
               {"front0", kOne, kExact},
               {"front1", kOne, kExact},
               {"ambulance", kOne, kExact},
               {"mer", kOne, kExact},
               {"planche", kOne, kExact},
               {"tracePlanche-", kOne, kPrefix},
               {"vagueFond-", kOne, kPrefix},
               {"vagueFront-a-", kOne, kPrefix},
               {"vagueFront-b-", kOne, kPrefix},
               {"woods-back-", kOne, kPrefix},
               {"woods-front-", kOne, kPrefix},
               {"squid-front-", kOne, kPrefix}});
  AddFamilies(sprites.spritesPersos, atlas,
              {{"-perso-", kStage, kPrefix},
               {"-tete", kStage, kExact},
               {"-torse", kStage, kExact},
               {"-jambes", kStage, kExact}});
  AddFamilies(sprites.spritesPouf, atlas, {{"pouf-", kOne, kPrefix}});
  AddFamilies(sprites.spritesWeapons, atlas,
              {{"-weapon-", kStage, kPrefix}, {"ville0-laser-", kOne, kPrefix}, {"pompe-", kOne, kPrefix}});
  AddFamilies(sprites.spritesProjectiles, atlas,
              {{"bullet-", kOne, kPrefix},
               {"biberon-", kOne, kPrefix},
               {"shuriken-", kOne, kPrefix},
               {"os-", kOne, kPrefix},
               {"bouleFeu-", kOne, kPrefix},
               {"boss0-bullet", kOne, kExact},
               {"-bullet-", kStage, kPrefix}});
  AddFamilies(sprites.spritesImpacts, atlas,
              {{"bullet-", kOne, kPrefix},
               {"laser-", kOne, kPrefix},
               {"laserSquid-", kOne, kPrefix},
               {"fumee-", kOne, kPrefix},
               {"grosPlouf-", kOne, kPrefix},
               {"petitPlouf-", kOne, kPrefix}});
  AddFamilies(sprites.spritesEnnemis, atlas,
              {{"-marche-", kStage, kPrefix},
               {"-tete", kStage, kExact},
               {"-torse", kStage, kExact},
               {"-jambes", kStage, kExact}});
  AddFamilies(sprites.spritesBlood, atlas, {{"blood-", kOne, kPrefix}});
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
