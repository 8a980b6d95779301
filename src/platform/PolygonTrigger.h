#pragma once

#include "platform/Trigger2D.h"

/// A convex polygon trigger area of up to 8 points. Points that cannot make a valid shape
/// (too many, or welding down to a line or a point) keep the last valid shape, or leave the
/// area without a shape until valid points arrive; they never reach the physics library.
class PolygonTrigger final : public Trigger2D {
 public:
  static constexpr int kMaxPoints = 8;

  PolygonTrigger() = default;
  PolygonTrigger(const Vec2* points, int count) { SetPoints(points, count); }
  /// Returns false when the points were refused.
  bool SetPoints(const Vec2* points, int count);
  int pointCount() const { return count_; }
  const Vec2* points() const { return points_; }
  /// True when the points, in world units at scale 1, would make a shape the physics
  /// library accepts.
  static bool IsValid(const Vec2* points, int count);
  static bool IsValidInPhysicsUnits(const Vec2* points, int count);

 protected:
  bool ShapePoints(Vec2* out, int& count, Vec2 scale, bool mirror) const override;

 private:
  Vec2 points_[kMaxPoints]{};
  int count_ = 0;
};
