#pragma once

#include "platform/MathUtil.h"

class GameObject;

/// A 2D affine map: world = [a c; b d] * local + (tx, ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const;
  Affine2 Inverse() const;
};

/// Everything the engine needs of a world transform, from one walk up the parents.
struct WorldPose {
  Vec2 position;
  float z = 0.0f;
  float angle = 0.0f;  ///< degrees
  Vec2 scale{1.0f, 1.0f};
  bool mirrored = false;
};

/// Where an object is, relative to its parent. Euler angles are degrees: z is the 2D angle,
/// y = 180 draws the object mirrored left to right, x = 180 mirrors it upside down.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  Vec3 localPosition;
  Vec3 localEuler;
  Vec3 localScale{1.0f, 1.0f, 1.0f};

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

  /// World position; z adds up along the parents.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  void SetPosition(float x, float y) { SetPosition(Vec3{x, y, position().z}); }
  /// World 2D angle in degrees, counter-clockwise.
  float angle() const;
  void SetAngle(float worldDegrees);
  /// World scale magnitudes along the object's own axes.
  Vec2 lossyScale() const;
  /// True when the world map flips handedness (an odd number of mirrors or negative scales).
  bool mirrored() const;

  WorldPose Pose() const;
  Affine2 localMatrix() const;
  Affine2 worldMatrix() const;
  Vec2 TransformPoint(Vec2 local) const { return worldMatrix().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return worldMatrix().Inverse().Apply(world); }

 private:
  GameObject* owner_;
};
