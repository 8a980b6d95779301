/*
 * Moves the cut every frame, then derives both cameras' viewports and positions from it, so they
 * never disagree.
 */
#include "scenes/SandboxBoundary.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

void SandboxBoundary::OnFrame() {
  cut -= speed * Engine::Get().time.deltaTime;
  // Adding 1 keeps the overshoot, which a reset would lose: -0.01 becomes 0.99 and the slide stays
  // even.
  if (cut < 0.0f) cut += 1.0f;
  Apply();
}

void SandboxBoundary::Apply() {
  const Engine& e = Engine::Get();
  const float aspect = static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight());
  const float viewWidth = 2.0f * viewHalfHeight * aspect;
  const float viewLeft = -viewWidth * 0.5f;
  left->viewport = {0.0f, 0.0f, cut, 1.0f};
  right->viewport = {cut, 0.0f, 1.0f - cut, 1.0f};
  // A narrowed camera looks at its own centre, so move it to the middle of its strip.
  left->transform().localPosition.x = viewLeft + viewWidth * cut * 0.5f;
  right->transform().localPosition.x = viewLeft + viewWidth * (cut + (1.0f - cut) * 0.5f);
  if (divider) divider->transform.localPosition.x = viewLeft + viewWidth * cut;
}
