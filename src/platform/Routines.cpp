/*
 * Runs coroutines from a table of reusable slots. Start resumes a routine at once up to its first
 * wait, and Resume then checks each waiting slot against the two clocks or a frame count. A frame
 * is destroyed only while its coroutine is suspended, so stopping a running routine just marks it,
 * and whoever resumed it finishes it.
 */
#include "platform/Routines.h"

Routines::Routines() { slots_.reserve(256); }

Routines::~Routines() { Clear(); }

RoutineId Routines::Start(Behaviour* owner, Routine routine, int frame) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  std::size_t index = slots_.size();
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i].handle) {
      index = i;
      break;
    }
  if (index == slots_.size()) slots_.emplace_back();
  const RoutineId id = nextId_++;
  // The counter may wrap, and 0 has to stay free to mean no routine.
  if (nextId_ == 0) nextId_ = 1;
  slots_[index] = Slot{h, owner, id, frame, false, false};
  ++live_;
  // Runs synchronously up to its first wait, as callers expect.
  slots_[index].running = true;
  h.resume();
  // Looked up again by index, since the routine may have started others and made slots_
  // reallocate.
  Slot& s = slots_[index];
  s.running = false;
  if (h.done() || s.stopped) Finish(s);
  return id;
}

void Routines::Finish(Slot& s) {
  if (!s.handle) return;
  s.handle.destroy();
  s = Slot{};
  --live_;
}

void Routines::Stop(RoutineId id) {
  if (id == 0) return;
  for (Slot& s : slots_)
    if (s.handle && s.id == id) {
      if (s.running)
        s.stopped = true;
      else
        Finish(s);
      return;
    }
}

void Routines::StopAll(const Behaviour* owner) {
  for (Slot& s : slots_)
    if (s.handle && s.owner == owner) {
      if (s.running)
        s.stopped = true;
      else
        Finish(s);
    }
}

void Routines::Resume(double scene, double unscaled, int frame) {
  sceneTime = scene;
  unscaledTime = unscaled;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    // A routine started during this pass may land in a later slot; its start frame keeps it from
    // resuming twice in one frame.
    if (!slots_[i].handle || slots_[i].startFrame == frame || slots_[i].stopped) continue;
    Routine::promise_type& p = slots_[i].handle.promise();
    bool ready = false;
    switch (p.waitKind) {
      case Routine::WaitKind::None:
        ready = true;
        break;
      case Routine::WaitKind::Scaled:
        ready = p.wakeAt <= scene;
        break;
      case Routine::WaitKind::Unscaled:
        ready = p.wakeAt <= unscaled;
        break;
      case Routine::WaitKind::Frames:
        // With framesLeft 2, the first pass leaves 1 and the second reaches 0 and resumes.
        ready = --p.framesLeft <= 0;
        break;
    }
    if (!ready) continue;
    p.waitKind = Routine::WaitKind::None;
    slots_[i].running = true;
    slots_[i].handle.resume();
    slots_[i].running = false;
    if (slots_[i].handle.done() || slots_[i].stopped) Finish(slots_[i]);
  }
}

void Routines::Clear() {
  for (Slot& s : slots_)
    if (s.handle) {
      s.handle.destroy();
      s = Slot{};
    }
  live_ = 0;
}
