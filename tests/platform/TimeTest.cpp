/*
 * Plays frames with a counting behaviour in the scene and checks how physics steps, frame
 * callbacks and routine waits follow game time. Ticker counts its callbacks and wake-ups and keeps
 * the last delta seen in each kind of step; the tests compare these with the engine's own time
 * fields. The scale tests keep the fixture's clock, while the others install a VirtualClock before
 * building the scene and decide themselves how much time a frame sees.
 */
#include "EngineFixture.h"

#include "platform/Clock.h"
#include "platform/Routine.h"
#include "platform/Time.h"

#include <memory>
#include <string>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

// Counts steps and routine wake-ups, and keeps what the time looked like in them.
class Ticker : public Behaviour {
 public:
  int physics = 0;
  int frames = 0;
  int firstFrameCount = 0;
  float physicsDelta = 0.0f;
  float frameDelta = 0.0f;
  int scaledWakes = 0;
  int unscaledWakes = 0;
  int frameWakes = 0;

  void OnPhysics() override {
    ++physics;
    physicsDelta = Engine::Get().time.deltaTime;
  }
  void OnFrame() override {
    // The post-increment tests the old count, so only the first frame stores its number. The
    // expected 1 means the engine counts a frame before its OnFrame runs.
    if (frames++ == 0) firstFrameCount = Engine::Get().time.frameCount;
    frameDelta = Engine::Get().time.deltaTime;
  }
  Routine Scaled(float seconds) {
    for (;;) {
      co_await Wait{seconds};
      ++scaledWakes;
    }
  }
  Routine Unscaled(float seconds) {
    for (;;) {
      co_await WaitUnscaled{seconds};
      ++unscaledWakes;
    }
  }
  Routine EveryFrame() {
    for (;;) {
      co_await NextFrame{};
      ++frameWakes;
    }
  }
};

class EngineTimeTest : public EngineTest {
 protected:
  Ticker* MakeTicker() {
    Ticker* t = nullptr;
    // Build has to run the lambda before it returns, since t is captured by reference and handed
    // back straight away.
    engine().Build([&] { t = GameObject::Create("Ticker")->AddComponent<Ticker>(); });
    return t;
  }
};

struct ScaleCase {
  const char* name;
  float scale;
  int physics;
  int scaledWakes;
};

class EngineTimeScaleTest : public EngineTimeTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(EngineTimeScaleTest, PhysicsStepsAndRoutinesOverOneSecondFollowTheScale) {
  const ScaleCase& c = GetParam();
  engine().time.timeScale = c.scale;
  Ticker* t = MakeTicker();
  t->StartRoutine(t->Scaled(0.25f));
  t->StartRoutine(t->Unscaled(0.25f));
  t->StartRoutine(t->EveryFrame());

  RunFrames(60);
  EXPECT_EQ(t->frames, 60);
  EXPECT_EQ(t->firstFrameCount, 1);
  EXPECT_EQ(t->physics, c.physics);
  EXPECT_EQ(t->scaledWakes, c.scaledWakes);
  // 0.25 s is 15 frames of 1/60 s, so 60 frames give 4 wakes whatever the scale.
  EXPECT_EQ(t->unscaledWakes, 4);
  EXPECT_EQ(t->frameWakes, 60);
  EXPECT_NEAR(engine().time.sceneTime, c.scale * 1.0, 1e-5);
  EXPECT_NEAR(engine().time.unscaledSceneTime, 1.0, 1e-5);
  EXPECT_FLOAT_EQ(t->frameDelta, c.scale / 60.0f);
  // With scale 0 no step ran and physicsDelta still holds its initial 0. Otherwise the scale
  // changes the number of steps, not their length: scale 2 gives 120 steps of 1/60 s.
  if (c.physics > 0) {
    EXPECT_FLOAT_EQ(t->physicsDelta, 1.0f / 60.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, EngineTimeScaleTest,
    ::testing::Values(ScaleCase{"Play", 1.0f, 60, 4}, ScaleCase{"Half", 0.5f, 30, 2},
                      ScaleCase{"Paused", 0.0f, 0, 0},
                      // A wait counts from the frame it woke in, so the 7.5-frame wait rounds up.
                      ScaleCase{"Double", 2.0f, 120, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTimeTest, TwoSecondFrameAdvancesTheGameByTheCappedFrameTimeOnly) {
  engine().SetClock(std::make_unique<VirtualClock>(), false);
  Ticker* t = MakeTicker();
  t->StartRoutine(t->Scaled(1.0f));
  t->StartRoutine(t->Unscaled(1.0f));

  engine().virtualClock()->Advance(2.0);
  engine().Frame();
  EXPECT_FLOAT_EQ(engine().time.unscaledDeltaTime, Time::kMaxFrameTime);
  EXPECT_FLOAT_EQ(engine().time.deltaTime, Time::kMaxFrameTime);
  EXPECT_NEAR(engine().time.sceneTime, 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(engine().time.unscaledSceneTime, 1.0 / 3.0, 1e-6);
  EXPECT_DOUBLE_EQ(engine().time.realtime, 2.0);
  // The capped third of a second holds 20 steps of 1/60 s; rounding may move one step across the
  // frame's end. Neither 1 s wait is over, as unscaled time is capped too and only realtime keeps
  // the full 2 s.
  EXPECT_NEAR(t->physics, 20, 1);
  EXPECT_EQ(t->scaledWakes, 0);
  EXPECT_EQ(t->unscaledWakes, 0);

  // The next ordinary frame is its own length again.
  engine().virtualClock()->Advance(0.05);
  engine().Frame();
  EXPECT_FLOAT_EQ(engine().time.deltaTime, 0.05f);
  EXPECT_EQ(engine().time.frameCount, 2);
}

TEST_F(EngineTimeTest, FrameWithNoTimeRunsNoPhysicsStep) {
  engine().SetClock(std::make_unique<VirtualClock>(), false);
  Ticker* t = MakeTicker();
  // Nothing advances the clock here, so all three frames have zero length: OnFrame still runs,
  // physics does not.
  RunFrames(3);
  EXPECT_EQ(t->frames, 3);
  EXPECT_EQ(t->physics, 0);
  EXPECT_EQ(engine().time.deltaTime, 0.0f);
}

}  // namespace
