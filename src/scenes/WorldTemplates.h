#pragma once

#include "platform/GameObject.h"

#include <array>
#include <string_view>

class CameraScreenScript;
class FondScript;
class MilieuScript;
class SpriteAtlas;
class SpriteRenderer;
class SpritesScript;

/// The pooled platform: box, contact strip, the sprite holder with its back and front art, and
/// the character's shadow.
Template SolTemplate();

/// The pooled enemy: its living body with contact area and sprite, and its death object.
Template EnnemiTemplate();

/// A stage decoration: one sprite, placed and keyed by the stage specials of its world screen.
Template SpecialTemplate();

/// The letterbox: two black bars over everything else of the interface canvas ui, shown and
/// placed by their behaviour for screens wider or narrower than the game's view.
void BuildBandesNoires(GameObject* ui);

/// Fills each sheet of the sprite catalogue from its folder of the atlas.
void FillSpriteSheets(SpritesScript& sprites, const SpriteAtlas& atlas);

/// Sorting orders of the far and middle background layers, behind everything else of a screen.
inline constexpr int kOrdreFond = 0;
inline constexpr int kOrdreMilieu = 5;

/// A background layer's object under a world screen with its four tile sprites.
GameObject* CoucheObject(GameObject* screen, const char* name, std::string_view layer, int order,
                         std::array<SpriteRenderer*, 4>& tiles);

/// A background layer of world screen quelScreen, with its behaviour (far or middle).
template <class Couche>
Couche* AddCouche(GameObject* screen, const char* name, std::string_view layer, int quelScreen, int order) {
  std::array<SpriteRenderer*, 4> tiles{};
  GameObject* g = CoucheObject(screen, name, layer, order, tiles);
  auto* couche = g->AddComponent<Couche>();
  couche->quelScreen = quelScreen;
  couche->tileSprites = tiles;
  return couche;
}

/// What every world screen has, in the game and the gallery alike.
struct ScreenBase {
  GameObject* screen = nullptr;
  CameraScreenScript* camera = nullptr;
  FondScript* fond = nullptr;
  MilieuScript* milieu = nullptr;
};

/// World screen n under screens, on its own layer: its camera (drawing that layer and the shared
/// one, n-th in depth) and its far and middle background layers.
ScreenBase BuildScreenBase(GameObject* screens, int n);
