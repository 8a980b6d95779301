#pragma once

#include "platform/Clock.h"

/// The clock of a replay: it reads, frame by frame, what the recorded play's clock read.
class ReplayClock final : public Clock {
 public:
  explicit ReplayClock(double start) : now_(start) {}
  double Now() const override { return now_; }
  void Set(double reading) { now_ = reading; }

 private:
  double now_;
};
