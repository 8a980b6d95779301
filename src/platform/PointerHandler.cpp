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
  const Vec2 local = transform().InverseTransformPoint(p);
  return std::fabs(local.x) <= s.x * 0.5f && std::fabs(local.y) <= s.y * 0.5f;
}

void PointerHandler::OnDead() { Engine::Get().ForgetPointerTarget(this); }
