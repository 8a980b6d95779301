/*
 * Keeps a Box2D sensor fixture for an area while its component is live. The fixture sits on the
 * object's Body2D when that has a physics body, otherwise on a body made for the area. Rebuild and
 * OnDead destroy the fixture first, which queues exits, and call Deliver last, once the area's own
 * state is settled.
 */
#include "platform/Trigger2D.h"

#include <box2d/box2d.h>

#include "platform/Body2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics2D.h"
#include "platform/PhysicsScale.h"

Trigger2D::~Trigger2D() { DestroyFixture(); }

void Trigger2D::SetOffset(Vec2 o) {
  offset_ = o;
  if (isActiveAndEnabled()) Rebuild();
}

void Trigger2D::OnLive() {
  CreateFixture();
  Engine::Get().physics.RegisterArea(this);
}

void Trigger2D::OnDead() {
  Physics2D& physics = Engine::Get().physics;
  DestroyFixture();
  physics.UnregisterArea(this);
  physics.Deliver();
}

void Trigger2D::Rebuild() {
  DestroyFixture();
  CreateFixture();
  Engine::Get().physics.Deliver();
}

void Trigger2D::CreateFixture() {
  Physics2D& physics = Engine::Get().physics;
  Body2D* body = gameObject()->GetComponent<Body2D>();
  rider_ = body && body->body() ? body : nullptr;
  // Scale and mirroring go into the points, because a Box2D body carries only position and angle.
  builtScale_ = transform().lossyScale();
  builtMirror_ = transform().mirrored();

  Vec2 pts[8];
  int n = 0;
  // If the shape is not valid now, the last valid points are used again.
  if (ShapePoints(pts, n, builtScale_ * kPhysicsScale, builtMirror_)) {
    for (int i = 0; i < n; ++i) lastPoints_[i] = pts[i];
    lastCount_ = n;
  } else if (lastCount_ < 3) {
    return;  // nothing valid yet: the area waits without a shape
  }

  b2Body* carrier = nullptr;
  if (rider_) {
    carrier = rider_->body();
  } else {
    ownBody_ = physics.CreateBody(true);
    const Vec3 p = transform().position();
    ownBody_->SetTransform({p.x * kPhysicsScale, p.y * kPhysicsScale}, transform().angle() * kDegToRadPhys);
    carrier = ownBody_;
  }
  b2Vec2 verts[8];
  for (int i = 0; i < lastCount_; ++i) verts[i] = {lastPoints_[i].x, lastPoints_[i].y};
  b2PolygonShape shape;
  shape.Set(verts, lastCount_);
  // Box2D's collision skin would make areas meet a tenth of a unit before they touch.
  shape.m_radius = 0.0f;
  b2FixtureDef def;
  def.shape = &shape;
  // A sensor reports contacts without pushing, and zero density adds no mass to the carrier.
  def.isSensor = true;
  def.density = 0.0f;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  fixture_ = carrier->CreateFixture(&def);
}

void Trigger2D::DestroyFixture() {
  // Returns before asking for the engine, so the destructor does nothing more after OnDead.
  if (!fixture_ && !ownBody_) return;
  Physics2D& physics = Engine::Get().physics;
  // Box2D reports the end of every touching contact here, which queues the exits.
  if (ownBody_) {
    // Destroying a body takes its fixtures along; only one on a rider's existing body is removed
    // by itself.
    physics.DestroyBody(ownBody_);
  } else if (fixture_ && rider_ && rider_->body()) {
    rider_->body()->DestroyFixture(fixture_);
  }
  ownBody_ = nullptr;
  fixture_ = nullptr;
}
