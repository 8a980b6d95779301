/*
 * Builds an object's world map by multiplying local matrices up its parents, and reads position,
 * angle, scale and mirroring back out of it. World values are worked out afresh on each call, and
 * Pose gets them all from one matrix. The setters go the other way, turning a world value into one
 * relative to the parent.
 */
#include "platform/Transform.h"

#include <cmath>

#include "platform/GameObject.h"

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

bool IsFlipAngle(float degrees) {
  const float m = std::fmod(std::fabs(degrees), 360.0f);
  // True strictly between 90 and 270 degrees, whatever the sign or full turns: -180 and 540 flip,
  // 90 does not.
  return std::fabs(m - 180.0f) < 90.0f;
}
}  // namespace

// Applies o first, then this map, so parent * child takes a child's point into the parent's space.
Affine2 Affine2::operator*(const Affine2& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
  const float det = a * d - b * c;
  // A zero scale cannot be undone; the identity is returned rather than dividing by zero.
  if (det == 0.0f) return {};
  const float id = 1.0f / det;
  Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform : nullptr;
}

Affine2 Transform::localMatrix() const {
  const float rad = localEuler.z * kDegToRad;
  const float cs = std::cos(rad), sn = std::sin(rad);
  // A 2D matrix cannot hold a turn about y or x, so a flip becomes a negative scale.
  const float sx = localScale.x * (IsFlipAngle(localEuler.y) ? -1.0f : 1.0f);
  const float sy = localScale.y * (IsFlipAngle(localEuler.x) ? -1.0f : 1.0f);
  return {cs * sx, sn * sx, -sn * sy, cs * sy, localPosition.x, localPosition.y};
}

Affine2 Transform::worldMatrix() const {
  Affine2 m = localMatrix();
  for (const Transform* p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
  return m;
}

Vec3 Transform::position() const {
  const Affine2 m = worldMatrix();
  float z = localPosition.z;
  for (const Transform* p = parent(); p; p = p->parent()) z += p->localPosition.z;
  return {m.tx, m.ty, z};
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  if (!p) {
    localPosition = world;
    return;
  }
  const Vec2 local = p->InverseTransformPoint({world.x, world.y});
  // Depth is neither scaled nor rotated: world z 5 under a parent at 3 gives 2.
  localPosition = {local.x, local.y, world.z - p->position().z};
}

float Transform::angle() const {
  const Affine2 m = worldMatrix();
  // Mirrored left to right at angle 0, the x axis is (-1, 0) and would read as 180 degrees; the
  // sign restores 0.
  const float sign = mirrored() ? -1.0f : 1.0f;
  // The x axis of a mirrored map points backwards; measure the angle of the unmirrored axis.
  return std::atan2(m.b * sign, m.a * sign) / kDegToRad;
}

void Transform::SetAngle(float worldDegrees) {
  const Transform* p = parent();
  localEuler.z = p ? worldDegrees - p->angle() : worldDegrees;
}

Vec2 Transform::lossyScale() const {
  const Affine2 m = worldMatrix();
  return {std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d)};
}

bool Transform::mirrored() const {
  const Affine2 m = worldMatrix();
  return m.a * m.d - m.b * m.c < 0.0f;
}

WorldPose Transform::Pose() const {
  const Affine2 m = worldMatrix();
  float z = localPosition.z;
  for (const Transform* p = parent(); p; p = p->parent()) z += p->localPosition.z;
  WorldPose w;
  w.position = {m.tx, m.ty};
  w.z = z;
  w.mirrored = m.a * m.d - m.b * m.c < 0.0f;
  const float sign = w.mirrored ? -1.0f : 1.0f;
  w.angle = std::atan2(m.b * sign, m.a * sign) / kDegToRad;
  w.scale = {std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d)};
  return w;
}
