/*
 * Creates a physics body while the component is live and moves the object's trigger areas onto it
 * and off again. Velocity, gravity scale and constraints are kept here as plain values, and the
 * setters do not touch the Box2D body.
 */
#include "platform/Body2D.h"

#include <box2d/box2d.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics2D.h"
#include "platform/PhysicsScale.h"
#include "platform/Trigger2D.h"

Body2D::~Body2D() {
  // OnDead clears body_, so this only acts on a body that was never taken down that way.
  if (body_) Engine::Get().physics.DestroyBody(body_);
}

namespace {
// The object's areas move onto (or off) this body.
void RebuildAreas(GameObject* go) {
  for (const auto& c : go->components()) {
    if (c->isTrigger() && c->isActiveAndEnabled()) static_cast<Trigger2D*>(c.get())->Rebuild();
  }
}
}  // namespace

void Body2D::OnLive() {
  Physics2D& physics = Engine::Get().physics;
  body_ = physics.CreateBody(false);
  const Vec3 p = transform().position();
  // Records the starting pose as already synced, matching the one given to the body below in
  // physics units and radians.
  syncedPosition_ = {p.x, p.y};
  syncedAngle_ = transform().angle();
  body_->SetTransform({p.x * kPhysicsScale, p.y * kPhysicsScale}, syncedAngle_ * kDegToRadPhys);
  physics.RegisterBody(this);
  RebuildAreas(gameObject());
}

void Body2D::OnDead() {
  Physics2D& physics = Engine::Get().physics;
  physics.UnregisterBody(this);
  b2Body* old = body_;
  // Cleared before the rebuild so that the areas no longer find this body; the old one is
  // destroyed only after they have left it.
  body_ = nullptr;
  RebuildAreas(gameObject());
  physics.DestroyBody(old);
  physics.Deliver();
}

void Body2D::SetType(Type type) { type_ = type; }
Vec2 Body2D::velocity() const { return velocity_; }
void Body2D::SetVelocity(Vec2 v) { velocity_ = v; }
float Body2D::angularVelocity() const { return angularVelocity_; }
void Body2D::SetAngularVelocity(float degreesPerSecond) { angularVelocity_ = degreesPerSecond; }
void Body2D::SetGravityScale(float scale) { gravityScale_ = scale; }
void Body2D::SetConstraints(std::uint8_t c) { constraints_ = c; }
