/*
 * Tests canvas points against a rectangle centred on the object, taken from the UiImage when
 * either side of size is not positive.
 */
#include "platform/PointerHandler.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/UiImage.h"

bool PointerHandler::Hit(Vec2 p) const {
  Vec2 s = size;
  if (s.x <= 0.0f || s.y <= 0.0f) {
    const UiImage* img = gameObject()->GetComponent<UiImage>();
    if (!img) return false;
    s = img->size;
  }
  // The point moves into the object's own space, so it is compared with the unscaled size; HitSize
  // has to apply the scale itself.
  const Vec2 local = transform().InverseTransformPoint(p);
  return std::fabs(local.x) <= s.x * 0.5f && std::fabs(local.y) <= s.y * 0.5f;
}

Vec2 PointerHandler::HitSize() const {
  Vec2 s = size;
  if (s.x <= 0.0f || s.y <= 0.0f) {
    const UiImage* img = gameObject()->GetComponent<UiImage>();
    s = img ? img->size : Vec2{};
  }
  const Vec2 scale = transform().lossyScale();
  return {std::fabs(s.x * scale.x), std::fabs(s.y * scale.y)};
}

void PointerHandler::OnDead() { Engine::Get().ForgetPointerTarget(this); }
