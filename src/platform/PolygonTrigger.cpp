/*
 * Keeps an outline of points and hands it on as a shape only if it passes the polygon checks.
 * SetPoints tests the points at scale 1 before storing them, so a refusal leaves the old outline
 * untouched. ShapePoints tests again after offset, scale and mirroring, because a shrunk outline
 * can weld down to too few points.
 */
#include "platform/PolygonTrigger.h"

#include <box2d/b2_common.h>

#include "platform/PhysicsScale.h"

bool PolygonTrigger::SetPoints(const Vec2* points, int count) {
  if (!IsValid(points, count)) return false;
  for (int i = 0; i < count; ++i) points_[i] = points[i];
  count_ = count;
  if (isActiveAndEnabled()) Rebuild();
  return true;
}

bool PolygonTrigger::IsValid(const Vec2* points, int count) {
  if (count < 3 || count > kMaxPoints) return false;
  Vec2 scaled[kMaxPoints];
  for (int i = 0; i < count; ++i) scaled[i] = points[i] * kPhysicsScale;
  return IsValidInPhysicsUnits(scaled, count);
}

// Mirrors the checks Box2D asserts on when a polygon is set: welding of near points, a hull
// of at least three points, and an area clearly above zero.
bool PolygonTrigger::IsValidInPhysicsUnits(const Vec2* points, int count) {
  if (count < 3 || count > kMaxPoints) return false;
  Vec2 ps[kMaxPoints];
  int n = 0;
  const float weld = 0.5f * b2_linearSlop;
  for (int i = 0; i < count; ++i) {
    bool unique = true;
    for (int j = 0; j < n; ++j) {
      const Vec2 d = points[i] - ps[j];
      if (d.x * d.x + d.y * d.y < weld * weld) {
        unique = false;
        break;
      }
    }
    if (unique) ps[n++] = points[i];
  }
  if (n < 3) return false;

  // Gift wrapping starts at the rightmost point, the lower one on a tie, which is sure to be a
  // hull corner.
  int i0 = 0;
  for (int i = 1; i < n; ++i)
    if (ps[i].x > ps[i0].x || (ps[i].x == ps[i0].x && ps[i].y < ps[i0].y)) i0 = i;
  int hull[kMaxPoints];
  int m = 0;
  int ih = i0;
  for (;;) {
    if (m >= kMaxPoints) return false;
    hull[m] = ih;
    int ie = 0;
    for (int j = 1; j < n; ++j) {
      if (ie == ih) {
        ie = j;
        continue;
      }
      const Vec2 r = ps[ie] - ps[hull[m]];
      const Vec2 v = ps[j] - ps[hull[m]];
      // Negative means j lies clockwise of the candidate, so the walk runs counter-clockwise; of
      // points in line, the farthest wins.
      const float c = r.x * v.y - r.y * v.x;
      if (c < 0.0f) ie = j;
      if (c == 0.0f && v.x * v.x + v.y * v.y > r.x * r.x + r.y * r.y) ie = j;
    }
    ++m;
    ih = ie;
    if (ie == i0) break;
  }
  if (m < 3) return false;

  float area = 0.0f;
  const Vec2 s = ps[hull[0]];
  for (int i = 0; i < m; ++i) {
    const Vec2 e1 = ps[hull[i]] - s;
    const Vec2 e2 = ps[hull[(i + 1) % m]] - s;
    // Triangles fanned from the first corner: a 1 x 1 square adds 0, 0.5, 0.5 and 0.
    area += 0.5f * (e1.x * e2.y - e1.y * e2.x);
  }
  return area > 100.0f * b2_epsilon;
}

// The scale passed in must already include kPhysicsScale, since the result is checked in physics
// units as it stands.
bool PolygonTrigger::ShapePoints(Vec2* out, int& count, Vec2 scale, bool mirror) const {
  if (count_ < 3) return false;
  const float sx = mirror ? -1.0f : 1.0f;
  for (int i = 0; i < count_; ++i)
    out[i] = {(points_[i].x + offset().x) * scale.x * sx, (points_[i].y + offset().y) * scale.y};
  count = count_;
  return IsValidInPhysicsUnits(out, count);
}
