#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

class Trigger2D;

/// Game logic attached to an object. The engine calls, in creation order of the objects:
/// OnCreate once when the object is first active (after its builder has set its fields),
/// OnEnable/OnDisable as it comes and goes, OnStart once before its first step,
/// OnPhysics every fixed physics step, then OnFrame every frame, and trigger callbacks
/// right after the physics step that found them.
class Behaviour : public Component {
 public:
  Behaviour() : Component(Kind::Behaviour) {}
  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnFrame() {}
  virtual void OnPhysics() {}
  virtual void OnTriggerEnter(Trigger2D& /*other*/) {}
  virtual void OnTriggerStay(Trigger2D& /*other*/) {}
  virtual void OnTriggerExit(Trigger2D& /*other*/) {}
  /// The application went to the background (true) or came back (false); focus loss counts.
  virtual void OnBackground(bool /*background*/) {}

  /// Runs the routine up to its first wait; it resumes after each frame step until it ends,
  /// is stopped, or this object is deactivated or destroyed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  bool started() const { return started_; }
  ~Behaviour() override;

 protected:
  void OnLive() override;
  void OnDead() override;
  void OnFirstActive() override;

 private:
  friend class Engine;
  bool started_ = false;
  bool queuedStart_ = false;
};
