/*
 * Ties a behaviour's life to the engine: going live enables it and queues its start, going dead
 * disables it and may stop its routines.
 */
#include "platform/Behaviour.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Routines.h"
#include "platform/Time.h"

Behaviour::~Behaviour() {
  if (Engine::Exists()) {
    Engine::Get().routines.StopAll(this);
    Engine::Get().RemoveBehaviour(this);
  }
}

RoutineId Behaviour::StartRoutine(Routine routine) {
  // A routine can only run on an object that is in play, as its owner stops it otherwise.
  if (!gameObject() || !gameObject()->activeInHierarchy()) return 0;
  Engine& e = Engine::Get();
  return e.routines.Start(this, std::move(routine), e.time.frameCount);
}

void Behaviour::StopRoutine(RoutineId id) { Engine::Get().routines.Stop(id); }

void Behaviour::StopAllRoutines() { Engine::Get().routines.StopAll(this); }

void Behaviour::OnFirstActive() { OnCreate(); }

void Behaviour::OnLive() {
  OnEnable();
  // OnEnable runs on every return, but the start is queued only once.
  if (!started_ && !queuedStart_) {
    queuedStart_ = true;
    Engine::Get().QueueStart(this);
  }
}

void Behaviour::OnDead() {
  OnDisable();
  // Disabling just this component leaves its routines running; they stop when the object is
  // inactive or destroyed.
  if (!gameObject()->activeInHierarchy() || gameObject()->destroyed()) StopAllRoutines();
}
