#include "platform/Clock.h"
#include "platform/FramePacer.h"

#include <gtest/gtest.h>

#include <initializer_list>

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

// Each frame's work moves the clock on; Pace sleeps on the same clock. The first Pace has no
// frame start to count from and does not sleep: the schedule starts from its call.
struct PacedFrame {
  double work;
  double expectedSleep;
};

void ExpectSleeps(std::initializer_list<PacedFrame> frames) {
  FakeClock clock;
  FramePacer pacer;
  clock.Advance(0.050);
  EXPECT_EQ(pacer.Pace(clock, kPeriod), 0.0);
  int n = 0;
  for (const PacedFrame& f : frames) {
    clock.Advance(f.work);
    EXPECT_NEAR(pacer.Pace(clock, kPeriod), f.expectedSleep, 1e-9) << "frame " << n;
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
  pacer.Pace(clock, kPeriod);
  for (int i = 0; i < 600; ++i) {
    clock.Advance(0.003 + 0.001 * (i % 7));
    pacer.Pace(clock, kPeriod);
  }
  EXPECT_NEAR(clock.Now(), 600 * kPeriod, 1e-9);
}

TEST(FramePacer, AFrameLateByMoreThanAPeriodIsFollowedAtOnceAndTheScheduleStartsFromItsEnd) {
  // 40 ms of work: no sleep after it; the frame after is paced from where the late one ended.
  ExpectSleeps({{0.005, kPeriod - 0.005}, {0.040, 0.0}, {0.005, kPeriod - 0.005}, {0.005, kPeriod - 0.005}});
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
