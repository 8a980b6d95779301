/*
 * Turns a size and offset into the four corners of a trigger area, rebuilding it when the size
 * changes while active.
 */
#include "platform/BoxTrigger.h"

#include "platform/PolygonTrigger.h"

#include <cmath>

void BoxTrigger::SetSize(Vec2 size) {
  size_ = size;
  if (isActiveAndEnabled()) Rebuild();
}

bool BoxTrigger::ShapePoints(Vec2* out, int& count, Vec2 scale, bool mirror) const {
  // Absolute sizes keep the corners counter-clockwise under negative scale. Mirroring moves only
  // the centre, as a rectangle is symmetric.
  const float hx = std::fabs(size_.x * scale.x) * 0.5f;
  const float hy = std::fabs(size_.y * scale.y) * 0.5f;
  const float cx = offset().x * scale.x * (mirror ? -1.0f : 1.0f);
  const float cy = offset().y * scale.y;
  out[0] = {cx - hx, cy - hy};
  out[1] = {cx + hx, cy - hy};
  out[2] = {cx + hx, cy + hy};
  out[3] = {cx - hx, cy + hy};
  count = 4;
  return PolygonTrigger::IsValidInPhysicsUnits(out, count);
}
