#pragma once

#include "core/StageKinds.h"
#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <cstdint>
#include <vector>

class PersoScript;
class SpriteRenderer;
struct Sprite;

/// Draws one platform: its stage's back and front art by decoration and height, the art's
/// animation and mirror, the draw order by height, and the character's shadow on it.
class SolSpritesScript final : public Behaviour {
 public:
  static constexpr float hauteurPourOmbre = 16.0f;

  int quelStage = 0;
  SpriteRenderer* srSolBack = nullptr;
  SpriteRenderer* srSolFront = nullptr;
  SpriteRenderer* srOmbrePerso = nullptr;
  PersoScript* persoScript = nullptr;
  float largeurSol = 0.0f;
  Vec2 vecOmbreTaille;
  float ombrePosX = 0.0f;
  float tailleScaleXCalcul = 0.0f;
  float tailleScaleYCalcul = 0.0f;
  float distancePersoSolCalcul = 0.0f;
  float positionSolXCalcul = 0.0f;
  float nouveauScaleXCalcul = 0.0f;
  Vec3 vecPosition;
  Vec2 vec2Leger;
  Vec3 quat;
  int tailleAnim = 0;
  int quelleImageJoue = 0;
  float tempsAnim = 0.075f;
  double tempsPasseeAnim = 0.0;

  void OnCreate() override;
  void OnFrame() override;

  void Initialisation(int quelScreen, PersoScript* persoScri);
  void ChangeStage(int stage, Vec3 vecPosi);
  void GestionLayerOrder();
  /// anim is the animation frame to show; stages without animation have only frame 0.
  void GestionSprites(int anim);
  void SetFlipp();
  /// The shadow of a character standing at positionPerso, cut to this platform's ends.
  void GestionOmbre(Vec2 positionPerso);
  void GestionPasOmbre();
  void Animation();

 private:
  // Every key a stage can ask for, looked up once so that play never forms a sprite name.
  struct StageArt {
    SolDeco deco = SolDeco::PasDeSol;
    bool parHauteur = false;
    int images = 1;
    // [height level][frame], flattened; the front is null where the decoration has none.
    std::vector<const Sprite*> back;
    std::vector<const Sprite*> front;
  };

  void Prepare();
  const Sprite* Art(const std::vector<const Sprite*>& table, int niveau, int anim) const;
  static void SetActiveIfNeeded(SpriteRenderer* sr, bool on);

  bool prepared_ = false;
  std::vector<StageArt> art_;
};
