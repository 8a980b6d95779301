#pragma once

#include "core/StageKinds.h"
#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <optional>
#include <vector>

class Body2D;
class BoxTrigger;
class EclatsScript;
class GameObject;
class ImpactsScript;
class ProjectileScript;
struct Sprite;

/// The character's projectiles: a ring of ten pooled objects launched one at a time, shaped
/// for the kind the firing stage throws, tracked until they hit, fall or leave the view.
class ProjectilesScript final : public Behaviour {
 public:
  static constexpr int combienProjectiles = 10;
  static constexpr int combienScreens = 4;

  static inline ProjectilesScript* instance = nullptr;
  int quelProjectile = 0;
  std::array<GameObject*, combienProjectiles> projectiles{};
  std::array<Body2D*, combienProjectiles> rb2d{};
  std::array<BoxTrigger*, combienProjectiles> bc2d{};
  std::array<ProjectileScript*, combienProjectiles> projectileScripts{};
  std::array<Vec2, combienProjectiles> vecPosition{};
  Vec2 vecCalcul;
  std::array<int, combienProjectiles> quelStage{};
  std::array<int, combienProjectiles> tailleAnim{};
  std::array<float, combienProjectiles> tempsAnim{};
  std::array<double, combienProjectiles> tempsPasseeAnim{};
  std::array<int, combienProjectiles> quelleImageJoue{};
  std::array<bool, combienProjectiles> boss{};
  /// Category and type of the firing stage's weapon, recorded at launch.
  std::array<std::optional<ArmeCategorie>, combienProjectiles> projectileCategorie{};
  std::array<std::optional<ArmeType>, combienProjectiles> projectileType{};
  ImpactsScript* impactsScript = nullptr;
  EclatsScript* eclatsScript = nullptr;

  ~ProjectilesScript() override;
  void OnCreate() override;
  /// Takes the ten objects from the pool, which has filled by then.
  void OnStart() override;
  void OnFrame() override;

  void Active(int quelSta, Vec2 vecPos);
  void ActiveBoss(int quelSta, Vec2 vecPos);
  /// None when the object is none of the ten or was never launched.
  std::optional<ArmeCategorie> GetProjectileCategorie(const GameObject* projectile) const;
  std::optional<ArmeType> GetProjectileType(const GameObject* projectile) const;
  bool IsProjBoss(const GameObject* projectile) const;
  Vec2 GetOuProjectile(int quel) const { return vecPosition[static_cast<std::size_t>(quel)]; }
  void Fin(int quel);
  void TropBas(int quel);
  void Desactive(int quel);
  void TropLoin(int quel) { Desactive(quel); }
  void ActiveSprite(int quelScreen);
  void DesactiveSprite(int quelScreen);

 private:
  enum class Anim : unsigned char { Aucune, Grossi, Boucle };
  // What a stage's shots need, read from the table and the sheet once.
  struct StageTir {
    ProjectileGenre genre = ProjectileGenre::Aucun;
    Anim anim = Anim::Aucune;
    int tailleAnimProjectile = 0;
    std::vector<const Sprite*> images;
  };

  void Lance(int quel, int quelSta);
  void Creation(int quel, ProjectileGenre genre);
  void GereLayerOrder(int quel);
  void AnimationGrossi(int quel);
  void Animation(int quel, bool trainee);
  bool ImageSuivante(int quel);
  const StageTir& TirDe(int quel) const {
    return tirs_[static_cast<std::size_t>(quelStage[static_cast<std::size_t>(quel)])];
  }
  int Slot(const GameObject* projectile) const;

  std::vector<StageTir> tirs_;
  std::array<bool, combienScreens> montre_{true, true, true, true};
};
