#pragma once

#include <cstdint>
#include <vector>

#include "platform/Routine.h"

class Behaviour;

/// The scheduler of timed routines: resumes each one after the frame step once its wait is over.
class Routines {
 public:
  Routines();
  ~Routines();

  RoutineId Start(Behaviour* owner, Routine routine, int frame);
  void Stop(RoutineId id);
  void StopAll(const Behaviour* owner);
  /// Resumes every routine whose wait has ended; sceneTime and unscaledTime are seconds.
  void Resume(double sceneTime, double unscaledTime, int frame);
  void Clear();
  std::size_t running() const { return live_; }

  double sceneTime = 0.0;
  double unscaledTime = 0.0;

 private:
  struct Slot {
    Routine::Handle handle{};
    Behaviour* owner = nullptr;
    RoutineId id = 0;
    int startFrame = 0;
    bool running = false;
    bool stopped = false;
  };
  void Finish(Slot& s);

  std::vector<Slot> slots_;
  std::size_t live_ = 0;
  RoutineId nextId_ = 1;
};
