#pragma once

#include <memory>
#include <vector>

#include "platform/MathUtil.h"

class b2World;
class b2Body;
class Trigger2D;
class Body2D;

/// The physics world: integrates bodies and finds overlapping trigger areas. Box2D runs its
/// callbacks with the world locked, so meetings are queued there and handed to the areas'
/// behaviours right after the step (or right after an area is switched off).
class Physics2D {
 public:
  Physics2D();
  ~Physics2D();

  void SetGravity(Vec2 g);
  Vec2 gravity() const;
  /// One fixed step: integrates the bodies under gravity and writes them to their
  /// transforms, moves the body-less areas to theirs, then delivers enter, stay and exit.
  void Step(float dt);
  /// Hands queued meetings to behaviours; safe to call at any time outside a step.
  void Deliver();
  b2World& world() { return *world_; }
  int touchingPairs() const { return static_cast<int>(touching_.size()); }

  // Used by the components.
  b2Body* CreateBody(bool bodyless);
  void DestroyBody(b2Body* b);
  void RegisterBody(Body2D* b);
  void UnregisterBody(Body2D* b);
  void RegisterArea(Trigger2D* t);
  void UnregisterArea(Trigger2D* t);

  struct Listener;
  struct Filter;

 private:
  friend struct Listener;
  enum class Kind : unsigned char { Enter, Exit };
  struct Event {
    Kind kind;
    Trigger2D* a;
    Trigger2D* b;
  };
  struct Pair {
    Trigger2D* a;
    Trigger2D* b;
    bool fresh;  // entered during this step: no stay until the next
  };
  static constexpr int kPoolPairs = 4096;
  static constexpr int kPoolContacts = 512;
  void GrowPools();
  void Integrate(float dt);
  void SyncAreas();

  Vec2 gravity_{0.0f, -215.6f};
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<Filter> filter_;
  std::vector<Body2D*> bodies_;
  std::vector<Trigger2D*> areas_;
  std::vector<Event> events_;
  std::vector<Pair> touching_;
  bool delivering_ = false;
};
