/*
 * Gives real time as seconds since the clock was made, unmoved by changes to the system's date.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace {
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RealClock::RealClock() : origin_(SteadySeconds()) {}

double RealClock::Now() const { return SteadySeconds() - origin_; }

// A virtual clock inherits this real wait, which leaves its Now() unchanged.
void Clock::Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
