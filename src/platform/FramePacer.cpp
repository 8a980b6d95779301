#include "platform/FramePacer.h"

#include "platform/Clock.h"

#include <cmath>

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
  // Late: the next frame starts at once, and the slots stay where they were, so the rate holds
  // at its average and a timer counted from the first frame (the start-up cover's, behind a
  // long first frame) still meets a frame as it comes due. Slots missed by a whole period are
  // dropped rather than run back to back.
  if (-wait >= period) due_ += std::floor(-wait / period + 1e-6) * period;
  return 0.0;
}
