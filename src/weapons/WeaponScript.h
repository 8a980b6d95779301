#pragma once

#include "core/DefinitionArme.h"
#include "core/StageKinds.h"
#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <vector>

class CameraScreenScript;
class GameObject;
class LaserScript;
class PersoScript;
class PompeScript;
class ProjectilesScript;
class SpriteRenderer;
struct Sprite;

/// The weapon the character carries: fires by the played stage's rules, draws one copy per world
/// screen beside that screen's character, and owns the recoil shake of every screen camera.
class WeaponScript final : public Behaviour {
 public:
  static constexpr int combienScreens = 4;

  static inline WeaponScript* instance = nullptr;
  ProjectilesScript* projectilesScript = nullptr;
  std::array<int, combienScreens> quelStage{};
  int quelScreenJoue = 0;
  int quelStageJoue = 0;
  PersoScript* persoScript = nullptr;
  std::array<SpriteRenderer*, combienScreens> srWeapons{};
  Vec2 vecPosition;
  std::array<Vec2, combienScreens> vecRecaleAnim{};
  double tempsShoot = 0.0;
  float tempsShootAnim = 0.02f;
  int quelleImageShoot = 4;
  double timeShoot = -1000.0;
  float tempsEntreShoot = 0.15f;
  float forceShake = 0.9f;
  double timeHelp = 0.0;
  double timeShootEnnemiProche = -1000.0;
  bool clicked = false;
  GameObject* pompe = nullptr;
  PompeScript* pompeScript = nullptr;
  GameObject* laser = nullptr;
  LaserScript* laserScript = nullptr;
  float posCamsY = 0.0f;
  float speedCams = 0.6f;
  /// The screen cameras, told at once of a shake started from outside the weapon.
  std::array<CameraScreenScript*, combienScreens> cameras{};

  ~WeaponScript() override;
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  void ClickButtonFire();
  void ReleaseButtonFire();
  void SetStage(int quelSta, int quelScree);
  void ChargeStage(int quelScree, int quelSta);
  void Active(int quelScree);
  void Desactive(int quelScree);
  void ShakeScreens(float force);
  /// The cameras' shake offset, as much of it as the player's shake choice shows.
  float GetPosCamsY() const { return posCamsY * facteurSecousse; }
  /// 1 full shake, 0.5 reduced, 0 off; read from the settings at creation.
  float facteurSecousse = 1.0f;
  /// Character position plus the played screen's bob.
  Vec2 GetPosition() const;
  int GetSortingOrder() const;
  /// Pressed within the last 0.15 scaled seconds, or holding continuous fire or the laser.
  bool IsFiring() const;
  /// The played stage's weapon category; the enemies take it as their death type.
  ArmeCategorie GetWeaponType() const;
  void FinShootLaser();

  void ShootAvecTempsMinimum();
  void ShootSansTempsMinimum();
  void Shoot();
  void LanceShootAnimation(int quelScree);
  void GereSpritesShoot(int quelScree);
  void GereLayerOrder(int quelScree);
  void GerePosition(int quelScree);

 private:
  // What a stage's weapon needs each frame, read from the table and the sheet once.
  struct StageArme {
    const DefinitionArme* arme = nullptr;
    Mouvement bob = Mouvement::Classique;
    Vec2 posWeapon;
    std::vector<const Sprite*> images;  // shooting frames 0.., as many as the sheet holds
  };

  const StageArme& StageDe(int stage) const { return stages_[static_cast<std::size_t>(stage)]; }
  const StageArme& Joue() const { return StageDe(quelStageJoue); }
  bool TireAuCoup() const;
  void Montre(int quelScree, int image);
  void ChargeTable();

  std::vector<StageArme> stages_;
  std::array<int, combienScreens> imageMontree_{};
};
