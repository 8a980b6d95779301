#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>

class Body2D;
class GameObject;
class SpriteRenderer;

/// The sparks thrown by the laser and trailing behind fireballs: a ring of pooled shards, each
/// living a few physics steps on its own body.
class EclatsScript final : public Behaviour {
 public:
  static constexpr int combienEclats = 20;
  /// How a shard flies and what colour it takes: the two beams' sparks, a fireball's, or plain.
  enum class Eclat : unsigned char { Blanc, Laser, LaserSquid, Feu };

  static inline EclatsScript* instance = nullptr;
  int quelEclat = 0;
  std::array<GameObject*, combienEclats> eclats{};
  std::array<Body2D*, combienEclats> rb2d{};
  std::array<SpriteRenderer*, combienEclats> sr{};
  std::array<Vec2, combienEclats> vecVelocity{};
  std::array<Color, combienEclats> color{};
  std::array<int, combienEclats> timeFin{};

  ~EclatsScript() override;
  void OnCreate() override;
  /// Takes the whole ring from the pool; the pool has filled by then.
  void OnStart() override;
  void OnPhysics() override;

  /// One shard; dropped when the ring's next slot is still alive.
  void Active(Eclat type, Vec2 vecPosition);
  void GereLayerOrder(int quel, Vec2 vecPosition);
};
