#pragma once

#include "core/StageKinds.h"
#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <cstdint>

class Body2D;
class GameObject;
class GestionScreensScript;
class SpriteRenderer;
struct Sprite;

/// The blood of every kill: a ring of pooled drops thrown in bursts, which stick to the
/// platform tops of their own world screen and scroll away with the ground.
class GestionBloodScript final : public Behaviour {
 public:
  static constexpr int combienBlood = 200;

  static inline GestionBloodScript* instance = nullptr;
  int quelBlood = 0;
  std::array<GameObject*, combienBlood> bloods{};
  std::array<Body2D*, combienBlood> rb2d{};
  std::array<SpriteRenderer*, combienBlood> sr{};
  std::array<Color, combienBlood> color{};
  std::array<Vec2, combienBlood> vecPosition{};
  std::array<Vec2, combienBlood> vecVelocity{};
  std::array<int, combienBlood> quelScreen{};
  std::array<int, combienBlood> quelStage{};
  GestionScreensScript* gestionScreensScript = nullptr;
  Vec2 solPosition;
  int combienFoisBlood = 0;
  int quiToucheSol = 0;
  Vec2 vecVelocityPersoMort;

  ~GestionBloodScript() override;
  void OnCreate() override;
  /// Takes the whole ring from the pool and looks up the four drop images.
  void OnStart() override;
  void OnFrame() override;

  /// A kill's burst: resets the shared volley count and starts a new burst.
  void Active(Vec2 vecPos, int quelScree, int quelSta, int sortingOrder, MortType mortType);
  /// The character's own death: its velocity carries every drop of the burst.
  void ActivePersoMort(Vec2 vecPos, int quelScree, int quelSta, int sortingOrder, MortType mortType,
                       Vec2 vecVel);
  /// A drop entered a platform's box: it sticks when it lands on the top of a platform of its
  /// own world screen, away from the ends.
  void ToucheSol(const GameObject* blood, const GameObject* sol);
  void Desactive(int quel);

 private:
  enum class Mort : std::uint8_t { Autre, Projectile, Bullet, Pompe, Laser, PersoEcrase };
  static Mort MortDe(MortType mortType);

  Routine BloodDifferer(Vec2 vecPos, int quelScree, int quelSta, int sortingOrder, Mort mort);
  void EnvoiBlood(Vec2 vecPos, int quelScree, int quelSta, int sortingOrder, Mort mort);
  Routine FinSurf(int quel);
  bool SurScreenAll(int quel) const;

  std::array<const Sprite*, 2> imagesVol_{};
  std::array<const Sprite*, 2> imagesSol_{};
  int layerScreenAll_ = 0;
};
