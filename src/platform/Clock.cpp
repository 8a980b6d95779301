#include "platform/Clock.h"

#include <chrono>

namespace {
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RealClock::RealClock() : origin_(SteadySeconds()) {}

double RealClock::Now() const { return SteadySeconds() - origin_; }
