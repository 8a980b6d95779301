/*
 * Checks both bodies at each physics step and corrects them once they pass their limits.
 */
#include "scenes/SandboxMovers.h"

#include "platform/Body2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

void SandboxMovers::OnStart() { crate->SetVelocity({crateSpeed, 0.0f}); }

void SandboxMovers::OnPhysics() {
  Transform& b = ball->transform();
  if (b.position().y < ballBottom) {
    b.SetPosition(Engine::Get().random.Range(-30.0f, 30.0f), ballTop);
    ball->SetVelocity({0.0f, 0.0f});
    ball->SetAngularVelocity(Engine::Get().random.Range(-180.0f, 180.0f));
  }
  const float x = crate->transform().position().x;
  const Vec2 v = crate->velocity();
  // The direction is tested too, so a crate still past the edge after turning is not turned back.
  if ((x > crateRange && v.x > 0.0f) || (x < -crateRange && v.x < 0.0f)) crate->SetVelocity({-v.x, 0.0f});
}
