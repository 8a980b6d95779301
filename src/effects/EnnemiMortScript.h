#pragma once

#include "core/StageKinds.h"
#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <vector>

class Body2D;
class BoxTrigger;
class EnnemisScript;
class GameObject;
class SpriteRenderer;
struct Sprite;

/// A killed enemy broken into head, torso and legs, thrown by what killed it; the slot goes
/// back to the squad once the last piece has had its time.
class EnnemiMortScript final : public Behaviour {
 public:
  static constexpr int combienPieces = 3;

  EnnemisScript* ennemisScript = nullptr;
  int quelStage = 0;
  int quelEnnemi = 0;
  int combienMorceaux = 0;
  std::array<GameObject*, combienPieces> morceaux{};
  std::array<BoxTrigger*, combienPieces> bc2d{};
  std::array<Body2D*, combienPieces> rb2d{};
  std::array<SpriteRenderer*, combienPieces> sr{};
  Vec2 vecTemp;
  /// Euler angles as the squad keeps them: y is 180 facing left.
  Vec3 rotationRecord;
  MortType mortType = MortType::Autre;

  /// Hides the death object, so it must be alive when the enemy copy is first shown.
  void OnCreate() override;

  void Active(EnnemisScript* ennemisScri, int quelEnn, int quelSta, Vec2 vecPos, Vec3 quat, MortType mortTy);
  void MiseEnPlaceClassique(Vec2 vecPos);
  void MiseEnPlaceSurf(Vec2 vecPos);
  void Velocity(int quel);
  void FinMorceau();

 private:
  Routine GestionFinMorceau();
  void Image(int quel, bool miroir);

  std::vector<std::array<const Sprite*, combienPieces>> images_;
};
