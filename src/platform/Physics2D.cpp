#include "platform/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "platform/Behaviour.h"
#include "platform/Body2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PhysicsScale.h"
#include "platform/Trigger2D.h"

namespace {

// Sensors have no density, and Box2D leaves a body without mass unmoved by gravity; every
// body weighs one unit instead (nothing collides, so weight only matters for falling).
void GiveUnitMass(b2Body* b) {
  if (b->GetMass() == 1.0f) return;
  b2MassData m;
  m.mass = 1.0f;
  m.center.SetZero();
  m.I = 1.0f;
  b->SetMassData(&m);
}

Trigger2D* AreaOf(b2Fixture* f) { return reinterpret_cast<Trigger2D*>(f->GetUserData().pointer); }

enum class Call { Enter, Stay, Exit };

void Tell(Trigger2D* self, Trigger2D* other, Call call) {
  GameObject* go = self->gameObject();
  if (!go || !go->activeInHierarchy()) return;
  const auto& comps = go->components();
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isBehaviour() || !c->isActiveAndEnabled()) continue;
    auto* b = static_cast<Behaviour*>(c);
    switch (call) {
      case Call::Enter: b->OnTriggerEnter(*other); break;
      case Call::Stay: b->OnTriggerStay(*other); break;
      case Call::Exit: b->OnTriggerExit(*other); break;
    }
  }
}

}  // namespace

struct Physics2D::Listener : b2ContactListener {
  Physics2D* owner = nullptr;
  void BeginContact(b2Contact* c) override {
    owner->events_.push_back({Kind::Enter, AreaOf(c->GetFixtureA()), AreaOf(c->GetFixtureB())});
  }
  void EndContact(b2Contact* c) override {
    owner->events_.push_back({Kind::Exit, AreaOf(c->GetFixtureA()), AreaOf(c->GetFixtureB())});
  }
};

// Two areas meet only when at least one of them rides a body.
struct Physics2D::Filter : b2ContactFilter {
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    return AreaOf(a)->hasBody() || AreaOf(b)->hasBody();
  }
};

Physics2D::Physics2D()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -215.6f * kPhysicsScale))),
      listener_(std::make_unique<Listener>()),
      filter_(std::make_unique<Filter>()) {
  listener_->owner = this;
  world_->SetContactListener(listener_.get());
  world_->SetContactFilter(filter_.get());
  // A sleeping body stops reporting its sensor contacts.
  world_->SetAllowSleeping(false);
  bodies_.reserve(512);
  areas_.reserve(1024);
  events_.reserve(256);
  touching_.reserve(512);
}

Physics2D::~Physics2D() {
  world_->SetContactListener(nullptr);
}

void Physics2D::SetGravity(Vec2 g) { world_->SetGravity({g.x * kPhysicsScale, g.y * kPhysicsScale}); }

Vec2 Physics2D::gravity() const {
  const b2Vec2 g = world_->GetGravity();
  return {g.x / kPhysicsScale, g.y / kPhysicsScale};
}

b2Body* Physics2D::CreateBody(bool bodyless) {
  b2BodyDef def;
  // Every body is dynamic in Box2D: kinematic ones would never meet anything.
  def.type = b2_dynamicBody;
  def.gravityScale = bodyless ? 0.0f : 1.0f;
  def.allowSleep = false;
  b2Body* b = world_->CreateBody(&def);
  GiveUnitMass(b);
  return b;
}

void Physics2D::DestroyBody(b2Body* b) {
  if (b) world_->DestroyBody(b);
}

void Physics2D::RegisterBody(Body2D* b) { bodies_.push_back(b); }
void Physics2D::UnregisterBody(Body2D* b) { std::erase(bodies_, b); }
void Physics2D::RegisterArea(Trigger2D* t) {
  if (std::find(areas_.begin(), areas_.end(), t) == areas_.end()) areas_.push_back(t);
}
void Physics2D::UnregisterArea(Trigger2D* t) { std::erase(areas_, t); }

void Physics2D::SyncIn() {
  for (Body2D* b : bodies_) {
    GiveUnitMass(b->body_);
    const Vec3 p = b->transform().position();
    const float angle = b->transform().angle();
    if (Vec2{p.x, p.y} != b->syncedPosition_ || angle != b->syncedAngle_) {
      b->body_->SetTransform({p.x * kPhysicsScale, p.y * kPhysicsScale}, angle * kDegToRadPhys);
      b->syncedPosition_ = {p.x, p.y};
      b->syncedAngle_ = angle;
    }
    b2Vec2 v = b->body_->GetLinearVelocity();
    if (b->constraints_ & Body2D::FreezePositionX) v.x = 0.0f;
    if (b->constraints_ & Body2D::FreezePositionY) v.y = 0.0f;
    b->body_->SetLinearVelocity(v);
  }
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    Trigger2D* t = areas_[i];
    const Vec2 s = t->transform().lossyScale();
    const bool m = t->transform().mirrored();
    if (s != t->builtScale_ || m != t->builtMirror_) t->Rebuild();
    if (t->ownBody_) {
      const Vec3 p = t->transform().position();
      const b2Vec2 bp{p.x * kPhysicsScale, p.y * kPhysicsScale};
      const float a = t->transform().angle() * kDegToRadPhys;
      if (bp != t->ownBody_->GetPosition() || a != t->ownBody_->GetAngle())
        t->ownBody_->SetTransform(bp, a);
      t->ownBody_->SetLinearVelocity({0.0f, 0.0f});
      t->ownBody_->SetAngularVelocity(0.0f);
    }
  }
}

void Physics2D::SyncOut() {
  for (Body2D* b : bodies_) {
    const b2Vec2 p = b->body_->GetPosition();
    const Vec2 pos{p.x / kPhysicsScale, p.y / kPhysicsScale};
    const Vec3 old = b->transform().position();
    b->transform().SetPosition(Vec3{pos.x, pos.y, old.z});
    b->syncedPosition_ = pos;
    if (!(b->constraints_ & Body2D::FreezeRotation)) {
      const float deg = b->body_->GetAngle() / kDegToRadPhys;
      b->transform().SetAngle(deg);
      b->syncedAngle_ = b->transform().angle();
    } else {
      b->syncedAngle_ = b->transform().angle();
    }
  }
}

void Physics2D::Step(float dt) {
  SyncIn();
  world_->Step(dt, 8, 3);
  // A zero step refreshes the contacts for the positions just integrated, so that an
  // overlap is reported in the step that made it rather than one step late.
  world_->Step(0.0f, 8, 3);
  SyncOut();
  Deliver();
  if (Engine::Get().tearingDown()) return;
  for (std::size_t i = 0; i < touching_.size(); ++i) {
    Pair p = touching_[i];
    if (!p.a || p.fresh) continue;
    Tell(p.a, p.b, Call::Stay);
    if (touching_[i].a) Tell(p.b, p.a, Call::Stay);
  }
  std::erase_if(touching_, [](const Pair& p) { return p.a == nullptr; });
  for (Pair& p : touching_) p.fresh = false;
}

void Physics2D::Deliver() {
  if (delivering_) return;
  delivering_ = true;
  const bool quiet = Engine::Get().tearingDown();
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const Event e = events_[i];
    if (e.kind == Kind::Enter) {
      touching_.push_back({e.a, e.b, true});
      if (quiet) continue;
      Tell(e.a, e.b, Call::Enter);
      Tell(e.b, e.a, Call::Enter);
    } else {
      for (Pair& p : touching_)
        if ((p.a == e.a && p.b == e.b) || (p.a == e.b && p.b == e.a)) p.a = p.b = nullptr;
      if (quiet) continue;
      Tell(e.a, e.b, Call::Exit);
      Tell(e.b, e.a, Call::Exit);
    }
  }
  events_.clear();
  delivering_ = false;
}
