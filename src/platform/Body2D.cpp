#include "platform/Body2D.h"

#include <box2d/box2d.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PhysicsScale.h"
#include "platform/Trigger2D.h"

Body2D::~Body2D() {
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
  syncedPosition_ = {p.x, p.y};
  syncedAngle_ = transform().angle();
  body_->SetTransform({p.x * kPhysicsScale, p.y * kPhysicsScale}, syncedAngle_ * kDegToRadPhys);
  ApplySettings();
  physics.RegisterBody(this);
  RebuildAreas(gameObject());
}

void Body2D::OnDead() {
  Physics2D& physics = Engine::Get().physics;
  velocity_ = velocity();
  angularVelocity_ = angularVelocity();
  physics.UnregisterBody(this);
  b2Body* old = body_;
  body_ = nullptr;
  RebuildAreas(gameObject());
  physics.DestroyBody(old);
  physics.Deliver();
}

void Body2D::ApplySettings() {
  if (!body_) return;
  body_->SetGravityScale(type_ == Type::Kinematic ? 0.0f : gravityScale_);
  body_->SetFixedRotation((constraints_ & FreezeRotation) != 0);
  body_->SetLinearVelocity({velocity_.x * kPhysicsScale, velocity_.y * kPhysicsScale});
  body_->SetAngularVelocity(angularVelocity_ * kDegToRadPhys);
}

void Body2D::SetType(Type type) {
  type_ = type;
  if (body_) body_->SetGravityScale(type_ == Type::Kinematic ? 0.0f : gravityScale_);
}

Vec2 Body2D::velocity() const {
  if (!body_) return velocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x / kPhysicsScale, v.y / kPhysicsScale};
}

void Body2D::SetVelocity(Vec2 v) {
  velocity_ = v;
  if (body_) body_->SetLinearVelocity({v.x * kPhysicsScale, v.y * kPhysicsScale});
}

float Body2D::angularVelocity() const {
  if (!body_) return angularVelocity_;
  return body_->GetAngularVelocity() / kDegToRadPhys;
}

void Body2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDegToRadPhys);
}

void Body2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) body_->SetGravityScale(type_ == Type::Kinematic ? 0.0f : scale);
}

void Body2D::SetConstraints(std::uint8_t c) {
  constraints_ = c;
  if (body_) body_->SetFixedRotation((c & FreezeRotation) != 0);
}
