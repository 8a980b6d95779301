#include "platform/Clock.h"
#include "platform/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

constexpr double kPeriod = 1.0 / 60.0;

// Time moves only by the frames' work and by the pacer's sleeps.
class FakeClock final : public Clock {
 public:
  double Now() const override { return now_; }
  void Sleep(double seconds) override { now_ += seconds; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

// Each frame's work moves the clock on; Pace sleeps on the same clock. The first frame, which
// carries the start-up, takes 50 ms: late by more than a period, it is followed at once.
struct PacedFrame {
  double work;
  double expectedSleep;
};

// Paces one frame that starts now and works for `work` seconds.
double PaceFrame(FakeClock& clock, FramePacer& pacer, double work) {
  const double start = clock.Now();
  clock.Advance(work);
  return pacer.Pace(clock, kPeriod, start);
}

void ExpectSleeps(std::initializer_list<PacedFrame> frames) {
  FakeClock clock;
  FramePacer pacer;
  EXPECT_EQ(PaceFrame(clock, pacer, 0.050), 0.0);
  int n = 0;
  for (const PacedFrame& f : frames) {
    EXPECT_NEAR(PaceFrame(clock, pacer, f.work), f.expectedSleep, 1e-9) << "frame " << n;
    ++n;
  }
}

TEST(FramePacer, SteadyFramesSleepTheRestOfTheirPeriod) {
  ExpectSleeps(
      {{0.004, kPeriod - 0.004}, {0.010, kPeriod - 0.010}, {0.0, kPeriod}, {0.016, kPeriod - 0.016}});
}

TEST(FramePacer, SteadyFramesHoldSixtyFramesASecond) {
  FakeClock clock;
  FramePacer pacer;
  for (int i = 0; i < 600; ++i) PaceFrame(clock, pacer, 0.003 + 0.001 * (i % 7));
  EXPECT_NEAR(clock.Now(), 600 * kPeriod, 1e-9);
}

TEST(FramePacer, TheScheduleCountsFromTheFirstFramesStart) {
  // A timer due 0.1 s after the first frame began must meet a frame's start, whatever the first
  // frame's own length (past two periods, the slots it overran are dropped); counted from its
  // end it would wait for the frame after.
  for (const double first : {0.004, 0.010, 0.025, 0.040}) {
    FakeClock clock;
    FramePacer pacer;
    clock.Advance(0.030);  // the start-up before the first frame
    const double start = clock.Now();
    std::vector<double> starts;
    PaceFrame(clock, pacer, first);
    for (int i = 0; i < 6; ++i) {
      starts.push_back(clock.Now() - start);
      PaceFrame(clock, pacer, 0.005);
    }
    EXPECT_NEAR(starts[0], std::max(first, kPeriod), 1e-9) << first;
    EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [](double s) {
      return std::abs(s - 6 * kPeriod) < 1e-9;
    })) << first;
  }
}

TEST(FramePacer, AFrameLateByMoreThanAPeriodIsFollowedAtOnceAndTheSlotsStayInPlace) {
  // The 40 ms frame starts in slot 4 and ends past slot 6: the next starts at once and sleeps
  // to slot 7, whose start is 3 periods after the late frame's own.
  ExpectSleeps(
      {{0.005, kPeriod - 0.005}, {0.040, 0.0}, {0.005, 3 * kPeriod - 0.045}, {0.005, kPeriod - 0.005}});
}

TEST(FramePacer, AFrameLateByUnderAPeriodKeepsTheSchedule) {
  // 20 ms ends 3.3 ms past its slot: no sleep, and the next frame catches the slot after.
  const double over = 0.020 - kPeriod;
  ExpectSleeps({{0.020, 0.0}, {0.005, kPeriod - over - 0.005}, {0.005, kPeriod - 0.005}});
}

TEST(FramePacer, ManyLateFramesInARowNeverSleep) {
  ExpectSleeps({{0.050, 0.0}, {0.050, 0.0}, {0.050, 0.0}, {0.001, kPeriod - 0.001}});
}

}  // namespace
