#include "platform/FramePacer.h"

#include "platform/Clock.h"

double FramePacer::Pace(Clock& clock, double period, double frameStart) {
  const double now = clock.Now();
  // The schedule counts from the first frame's start, so the start-up's timers (the first
  // frames' steps count from there too) meet a frame as they come due.
  if (due_ < 0.0) due_ = frameStart;
  due_ += period;
  const double wait = due_ - now;
  if (wait > 0.0) {
    clock.Sleep(wait);
    return wait;
  }
  // Late by under a period: the slots stay where they were, so the rate holds at its average.
  // Further behind, the missed slots are dropped rather than run back to back.
  if (-wait >= period) due_ = now;
  return 0.0;
}
