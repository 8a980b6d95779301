#pragma once

#include "effects/EclatsScript.h"
#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class ImpactScript;
struct Sprite;

/// The marks a hit leaves: a ring of pooled impacts, puffs and splashes that play a few frames
/// where they struck and ride along with the ground.
class ImpactsScript final : public Behaviour {
 public:
  static constexpr int combienImpacts = 10;

  static inline ImpactsScript* instance = nullptr;
  int quelImpact = 0;
  std::array<GameObject*, combienImpacts> impacts{};
  std::array<Vec2, combienImpacts> vecPosition{};
  std::array<Vec2, combienImpacts> vecCorrectionPosition{};
  std::array<ImpactScript*, combienImpacts> impactScripts{};
  std::array<int, combienImpacts> tailleAnim{};
  std::array<float, combienImpacts> tempsAnim{};
  std::array<double, combienImpacts> tempsPasseeAnim{};
  std::array<int, combienImpacts> quelleImageJoue{};
  std::array<std::string, combienImpacts> impactType{};
  std::array<Color, combienImpacts> color{};
  EclatsScript* eclatsScript = nullptr;

  ~ImpactsScript() override;
  void OnCreate() override;
  /// Takes the whole ring from the pool and indexes every impact frame.
  void OnStart() override;
  void OnFrame() override;

  /// A hit on something hard at vecPos by the weapon of stage quelArmeStage.
  void ToucheDur(Vec2 vecPos, int quelArmeStage);
  /// A splash for something that fell below the platforms, when the ground there is liquid.
  void TropBas(bool isProjectile, Vec2 vecPos, int quelArmeStage);
  void GoEclat(Vec2 vecPos, EclatsScript::Eclat eclat);
  /// Restarts slot quelImpact with this type even if it is still playing.
  void Active(int quelScreen, Vec2 vecPos, std::string_view impactTy);
  void Animation(int quel);
  void GereLayerOrder(int quel);
  void Desactive(int quel);

 private:
  const Sprite& Image(int quel, int frame) const;

  // Frames of every family, looked up once so that play never builds a sprite name.
  struct Famille {
    std::string_view nom;
    std::vector<const Sprite*> images;
  };
  std::vector<Famille> familles_;
  std::array<float, combienImpacts> tempsSuite_{};
};
