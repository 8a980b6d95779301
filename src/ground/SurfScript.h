#pragma once

#include "ground/DecorsControleur.h"

#include <array>

class PersoScript;

/// The surf stage's scene, drawn over invisible platforms: back waves that scroll with the
/// world, front waves that swell in place, a fast sea in the foreground, and the board and its
/// trail under the character, tilting as it rises and falls.
class SurfScript final : public DecorsControleur {
 public:
  static constexpr int combienObjets = 12;
  static constexpr float sousPerso = 4.0f;
  /// A "GameOver" launch keeps the board out of the view, on the left.
  static constexpr float horsVue = 200.0f;

  PersoScript* persoScript = nullptr;
  int tailleAnimA = 4;
  int tailleAnimB = 2;
  int tailleAnimC = 3;
  float tempsAnimA = 0.07f;
  float tempsAnimB = 0.07f;
  float tempsAnimC = 0.07f;
  double tempsPasseeAnimA = 0.0;
  double tempsPasseeAnimB = 0.0;
  double tempsPasseeAnimC = 0.0;
  int quelleImageJoueA = 0;
  int quelleImageJoueB = 0;
  int quelleImageJoueC = 0;
  float anglePlanche = 0.0f;
  float angleTrace = 0.0f;
  Vec3 vec3Leger;

  void Active(float posXreference, std::string_view layerName, PersoScript* persoScri, const Objets& objects,
              const Sprites& sprites);
  void Actualise();

 private:
  static bool AnimTick(double& tempsPassee, float tempsAnim);
  void ShowFrontWaves();

  // Looked up at load: a frame change must not build a name.
  std::array<const Sprite*, 3> vagueFond_{};
  std::array<const Sprite*, 3> vagueFrontA_{};
  std::array<const Sprite*, 3> vagueFrontB_{};
  std::array<const Sprite*, 2> trace_{};
};
