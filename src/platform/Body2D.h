#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/MathUtil.h"

class b2Body;

/// A moving body, integrated by the engine each physics step. Dynamic bodies fall under
/// gravity times gravityScale; kinematic ones move only by their velocity. Its trigger areas
/// meet every other area, with or without a body.
class Body2D final : public Component {
 public:
  enum class Type : std::uint8_t { Dynamic, Kinematic };
  enum Constraint : std::uint8_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezeRotation = 4,
  };

  explicit Body2D(Type type = Type::Dynamic) : type_(type) {}
  ~Body2D() override;

  Type type() const { return type_; }
  void SetType(Type type);
  /// World units per second.
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  /// Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  std::uint8_t constraints() const { return constraints_; }
  void SetConstraints(std::uint8_t c);

  b2Body* body() const { return body_; }

 protected:
  void OnLive() override;
  void OnDead() override;

 private:
  friend class Physics2D;

  b2Body* body_ = nullptr;
  Type type_;
  float gravityScale_ = 1.0f;
  std::uint8_t constraints_ = None;
  Vec2 velocity_{};
  float angularVelocity_ = 0.0f;
  Vec2 syncedPosition_{};  // where the engine last put the transform
  float syncedAngle_ = 0.0f;
};
