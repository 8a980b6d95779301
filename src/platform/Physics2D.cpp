#include "platform/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/Behaviour.h"
#include "platform/Body2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PhysicsScale.h"
#include "platform/Trigger2D.h"

namespace {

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
      case Call::Enter:
        b->OnTriggerEnter(*other);
        break;
      case Call::Stay:
        b->OnTriggerStay(*other);
        break;
      case Call::Exit:
        b->OnTriggerExit(*other);
        break;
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

// Two areas meet only when at least one of them rides a body, and never within one group.
struct Physics2D::Filter : b2ContactFilter {
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    const Trigger2D* ta = AreaOf(a);
    const Trigger2D* tb = AreaOf(b);
    if (ta->group != 0 && ta->group == tb->group) return false;
    return ta->hasBody() || tb->hasBody();
  }
};

Physics2D::Physics2D()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      listener_(std::make_unique<Listener>()),
      filter_(std::make_unique<Filter>()) {
  GrowPools();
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

Physics2D::~Physics2D() { world_->SetContactListener(nullptr); }

// Box2D grows its pair buffer and its contact pool on the heap the first time a step needs more,
// which in play is a busy frame. They are grown here, before anything is built, past what play
// has asked for (pairs found in a step: up to 2048; contacts: about 190); the world keeps both.
void Physics2D::GrowPools() {
  struct Never : b2ContactFilter {
    bool ShouldCollide(b2Fixture*, b2Fixture*) override { return false; }
  } never;
  world_->SetContactFilter(&never);
  b2PolygonShape box;
  box.SetAsBox(1.0f, 1.0f);
  b2FixtureDef def;
  def.shape = &box;
  def.isSensor = true;
  b2Body* first = CreateBody(true);
  first->CreateFixture(&def);
  b2Body* second = CreateBody(true);
  b2Fixture* touched = second->CreateFixture(&def);
  // Each touch is one more query in the next step, and each finds the first area: one pair.
  for (int i = 0; i < kPoolPairs; ++i) touched->Refilter();
  world_->Step(0.0f, 1, 1);
  // Last made, first gone: the tree takes its nodes back in the order a new tree hands them
  // out, so the areas the game makes get the ids, and meet in the order, they always had.
  world_->DestroyBody(second);
  world_->DestroyBody(first);
  world_->SetContactFilter(filter_.get());
  // Every contact here is of two polygons, which take one block of a base contact's size.
  b2BlockAllocator* pool = world_->GetContactManager().m_allocator;
  void* blocks[kPoolContacts];
  for (void*& b : blocks) b = pool->Allocate(sizeof(b2Contact));
  for (void* b : blocks) pool->Free(b, sizeof(b2Contact));
}

void Physics2D::SetGravity(Vec2 g) { gravity_ = g; }

Vec2 Physics2D::gravity() const { return gravity_; }

b2Body* Physics2D::CreateBody(bool bodyless) {
  b2BodyDef def;
  // Every body is dynamic in Box2D: kinematic ones would never meet anything. The engine
  // moves them itself, so Box2D never integrates them.
  (void)bodyless;
  def.type = b2_dynamicBody;
  def.gravityScale = 0.0f;
  def.allowSleep = false;
  return world_->CreateBody(&def);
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

namespace {
bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }
bool Near(Vec2 a, Vec2 b, float tolerance) { return Near(a.x, b.x, tolerance) && Near(a.y, b.y, tolerance); }
// Rotating an object leaves its scale at 1 only up to rounding; that is no change of size.
bool SameScale(Vec2 a, Vec2 b) {
  return Near(a.x, b.x, 1e-4f * std::max(1.0f, std::fabs(b.x))) &&
         Near(a.y, b.y, 1e-4f * std::max(1.0f, std::fabs(b.y)));
}
}  // namespace

void Physics2D::Integrate(float dt) {
  for (Body2D* b : bodies_) {
    const WorldPose w = b->transform().Pose();
    // The game may have moved the object since the last step: start from where it is.
    if (!Near(w.position, b->syncedPosition_, 1e-4f)) b->syncedPosition_ = w.position;
    if (!Near(w.angle, std::remainder(b->syncedAngle_, 360.0f), 1e-3f)) b->syncedAngle_ = w.angle;

    // Semi-implicit Euler, as Box2D itself integrates a body that meets nothing solid.
    Vec2 v = b->velocity_;
    if (b->type_ == Body2D::Type::Dynamic) v = v + gravity_ * (b->gravityScale_ * dt);
    if (b->constraints_ & Body2D::FreezePositionX) v.x = 0.0f;
    if (b->constraints_ & Body2D::FreezePositionY) v.y = 0.0f;
    b->velocity_ = v;
    const Vec2 pos = b->syncedPosition_ + v * dt;
    float angle = b->syncedAngle_;
    if (!(b->constraints_ & Body2D::FreezeRotation)) angle += b->angularVelocity_ * dt;

    b->transform().SetPosition(Vec3{pos.x, pos.y, w.z});
    if (angle != b->syncedAngle_) b->transform().SetAngle(angle);
    b->syncedPosition_ = pos;
    b->syncedAngle_ = angle;
    b->body_->SetTransform({pos.x * kPhysicsScale, pos.y * kPhysicsScale}, angle * kDegToRadPhys);
  }
}

void Physics2D::SyncAreas() {
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    Trigger2D* t = areas_[i];
    const WorldPose w = t->transform().Pose();
    if (!SameScale(w.scale, t->builtScale_) || w.mirrored != t->builtMirror_) t->Rebuild();
    if (!t->ownBody_) continue;
    const b2Vec2 bp{w.position.x * kPhysicsScale, w.position.y * kPhysicsScale};
    const float a = w.angle * kDegToRadPhys;
    const b2Vec2 old = t->ownBody_->GetPosition();
    if (!Near(bp.x, old.x, 1e-6f) || !Near(bp.y, old.y, 1e-6f) || !Near(a, t->ownBody_->GetAngle(), 1e-6f))
      t->ownBody_->SetTransform(bp, a);
  }
}

void Physics2D::Step(float dt) {
  Integrate(dt);
  SyncAreas();
  // Box2D only finds the overlaps: a step of zero length updates every contact for the
  // positions just set, so an overlap is reported in the step that made it.
  world_->Step(0.0f, 1, 1);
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
