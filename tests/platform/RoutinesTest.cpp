/*
 * Checks when routines resume, when they end, and that ending one frees its frame, by counting
 * ticks and logged steps over frames the tests drive by hand. A Runner writes through pointers to
 * counters held by the fixture, so they can still be read once the object is destroyed. The usual
 * path is to start a routine, step the engine, then compare the counts with the number still
 * running. One parameterised suite acts on the owner from outside; the other has the routine
 * switch off its own object.
 */
#include "EngineFixture.h"

#include "platform/Routine.h"
#include "platform/Routines.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

// Sets a flag when the routine's frame is freed, which runs its locals' destructors.
struct Sentinel {
  // Written through with no null check, so the flag must be set and must outlive the routine's
  // frame.
  bool* freed;
  ~Sentinel() { *freed = true; }
};

// Its counters live with the test, so they can be read after the object is gone.
class Runner : public Behaviour {
 public:
  // May stay null for OnFrame, which checks it, but Steps uses it unchecked.
  Log* log = nullptr;
  int* ticks = nullptr;
  bool* freed = nullptr;
  std::function<void(Runner&)> onFirstFrame;

  void OnFrame() override {
    if (log) log->push_back("frame");
    // The member is emptied before the call, so the callback runs on one frame only and may even
    // set a new one for the next.
    if (onFirstFrame) std::exchange(onFirstFrame, nullptr)(*this);
  }
  // Waits one frame, then two: started before frame 1, it logs step2 in frame 1, nothing in frame
  // 2 and step3 in frame 3.
  Routine Steps() {
    log->push_back("step1");
    co_await NextFrame{};
    log->push_back("step2");
    co_await NextFrame{2};
    log->push_back("step3");
  }
  // Has no way out of its loop, so the sentinel fires only when the suspended frame itself is
  // destroyed.
  Routine Count() {
    Sentinel s{freed};
    for (;;) {
      co_await NextFrame{};
      ++*ticks;
    }
  }
  // Switches its own object off (or destroys it) and carries on to the next wait.
  Routine TurnOffSelf(bool destroy, bool waitFirst) {
    Sentinel s{freed};
    // Decides where the switch-off happens: inside the StartRoutine call, or later while the
    // engine is resuming the routine.
    if (waitFirst) co_await NextFrame{};
    if (destroy)
      GameObject::Destroy(gameObject());
    else
      gameObject()->SetActive(false);
    // This tick still counts, because losing the object does not cut a step short. The one after
    // the wait must not, so the total stays at 1.
    ++*ticks;
    co_await NextFrame{};
    ++*ticks;
  }
};

class EngineRoutinesTest : public EngineTest {
 protected:
  // Leaves log null, so a test that runs Steps has to set it first.
  Runner* MakeRunner(GameObject* parent = nullptr) {
    Runner* r = nullptr;
    // Build has to run the lambda before returning, since r is dereferenced straight after.
    engine().Build([&] { r = GameObject::Create("Runner", parent)->AddComponent<Runner>(); });
    r->ticks = &ticks_;
    r->freed = &freed_;
    return r;
  }
  int ticks_ = 0;
  bool freed_ = false;
};

TEST_F(EngineRoutinesTest, RunsToItsFirstWaitAtOnceThenResumesAfterTheFrameStep) {
  Runner* r = MakeRunner();
  r->log = &log_;
  r->StartRoutine(r->Steps());
  EXPECT_EQ(Take(), (Log{"step1"}));
  EXPECT_EQ(engine().routines.running(), 1u);
  engine().Frame();
  EXPECT_EQ(Take(), (Log{"frame", "step2"}));
  // The first of the two frames asked for by NextFrame{2}, so only OnFrame logs.
  engine().Frame();
  EXPECT_EQ(Take(), (Log{"frame"}));
  engine().Frame();
  EXPECT_EQ(Take(), (Log{"frame", "step3"}));
  EXPECT_EQ(engine().routines.running(), 0u);
}

// OnFrame runs before routines resume. The resume pass of that same frame must pass over the new
// routine, or step2 would already be in the first log.
TEST_F(EngineRoutinesTest, StartedDuringAFrameStepItFirstResumesOnTheNextFrame) {
  Runner* r = MakeRunner();
  r->log = &log_;
  r->onFirstFrame = [](Runner& self) { self.StartRoutine(self.Steps()); };
  engine().Frame();
  EXPECT_EQ(Take(), (Log{"frame", "step1"}));
  engine().Frame();
  EXPECT_EQ(Take(), (Log{"frame", "step2"}));
}

TEST_F(EngineRoutinesTest, DoesNotStartOnAnInactiveObject) {
  Runner* r = MakeRunner();
  r->log = &log_;
  r->gameObject()->SetActive(false);
  // Calling Steps only makes the routine; its body runs once StartRoutine takes it. A refusal
  // gives id 0 and leaves the log empty.
  EXPECT_EQ(r->StartRoutine(r->Steps()), 0u);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(engine().routines.running(), 0u);
}

struct OwnerCase {
  // Becomes part of the test's name, so it must be unique and made of characters googletest
  // accepts there.
  const char* name;
  std::function<void(GameObject& parent, Runner& runner)> act;
  bool stops;
  // Reverses act, to show that a stopped routine does not come back. Left empty for the destroy
  // cases, where there is nothing to reverse.
  std::function<void(GameObject& parent, Runner& runner)> undo;
};

class EngineRoutinesOwnerTest : public EngineRoutinesTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(EngineRoutinesOwnerTest, StopsWithItsOwnerAndStaysStopped) {
  const OwnerCase& c = GetParam();
  GameObject* parent = GameObject::Create("Parent");
  Runner* r = MakeRunner(parent);
  // Started outside a frame, it is already at its first wait, so both of the next two frames tick.
  r->StartRoutine(r->Count());
  RunFrames(2);
  ASSERT_EQ(ticks_, 2);

  c.act(*parent, *r);
  // A destroyed owner goes at the end of the frame, after routines have resumed.
  engine().Frame();
  // Taken after that extra frame because a destroyed owner may still tick once in it, going from 2
  // to 3.
  const int atStop = ticks_;
  RunFrames(3);
  if (!c.stops) {
    EXPECT_EQ(ticks_, atStop + 3);
    EXPECT_FALSE(freed_);
    return;
  }
  EXPECT_EQ(ticks_, atStop);
  EXPECT_TRUE(freed_);
  EXPECT_EQ(engine().routines.running(), 0u);
  // Only cases that leave the object alive get here with an undo, so r still points to something.
  if (c.undo) {
    c.undo(*parent, *r);
    RunFrames(3);
    EXPECT_EQ(ticks_, atStop);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, EngineRoutinesOwnerTest,
    ::testing::Values(
        OwnerCase{"DeactivateOwner", [](GameObject&, Runner& r) { r.gameObject()->SetActive(false); }, true,
                  [](GameObject&, Runner& r) { r.gameObject()->SetActive(true); }},
        OwnerCase{"DeactivateParent", [](GameObject& p, Runner&) { p.SetActive(false); }, true,
                  [](GameObject& p, Runner&) { p.SetActive(true); }},
        OwnerCase{"DestroyOwner", [](GameObject&, Runner& r) { GameObject::Destroy(r.gameObject()); }, true,
                  nullptr},
        OwnerCase{"DestroyParent", [](GameObject& p, Runner&) { GameObject::Destroy(&p); }, true, nullptr},
        // Only the object going away stops routines; a disabled behaviour keeps its own.
        OwnerCase{"DisableBehaviour", [](GameObject&, Runner& r) { r.SetEnabled(false); }, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The two flags give four cases: deactivate or destroy, while starting or while resumed.
struct SelfCase {
  const char* name;
  bool destroy;
  bool waitFirst;
};

class EngineRoutinesSelfTest : public EngineRoutinesTest, public ::testing::WithParamInterface<SelfCase> {};

TEST_P(EngineRoutinesSelfTest, RoutineThatTurnsOffItsOwnObjectEndsAtItsNextWait) {
  const SelfCase& c = GetParam();
  GameObject* parent = GameObject::Create("Parent");
  Runner* r = MakeRunner(parent);
  // Started inside a frame step, as the game does, so a destroy lands at that frame's end.
  r->onFirstFrame = [&c](Runner& self) { self.StartRoutine(self.TurnOffSelf(c.destroy, c.waitFirst)); };
  // With waitFirst the switch-off comes in frame 2, so the third frame is the one in which a
  // routine wrongly kept would tick again.
  RunFrames(3);
  EXPECT_EQ(ticks_, 1);
  EXPECT_TRUE(freed_);
  EXPECT_EQ(engine().routines.running(), 0u);
  if (!c.destroy) {
    // Switching the object back on must not revive the routine.
    parent->GetChild(0)->SetActive(true);
    RunFrames(2);
    EXPECT_EQ(ticks_, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineRoutinesSelfTest,
                         ::testing::Values(SelfCase{"DeactivateWhileStarting", false, false},
                                           SelfCase{"DeactivateWhileResumed", false, true},
                                           SelfCase{"DestroyWhileStarting", true, false},
                                           SelfCase{"DestroyWhileResumed", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stops one routine by id and starts another from inside a resumed routine.
class Juggler : public Behaviour {
 public:
  // Filled in by the test after Boss has started; Boss reads it only once resumed, so it is set in
  // time.
  RoutineId victim = 0;
  int victimTicks = 0;
  int childTicks = 0;
  int otherTicks = 0;
  // The routine keeps the pointer, so the counter must live as long as the routine does.
  Routine Tick(int* n) {
    for (;;) {
      co_await NextFrame{};
      ++*n;
    }
  }
  // Changes the set of routines while the engine is part way through resuming them.
  Routine Boss() {
    co_await NextFrame{};
    StopRoutine(victim);
    StartRoutine(Tick(&childTicks));
  }
};

TEST_F(EngineRoutinesTest, StopByIdAndStartFromARunningRoutineTakeEffectSafely) {
  Juggler* j = nullptr;
  engine().Build([&] { j = GameObject::Create("Juggler")->AddComponent<Juggler>(); });
  // Boss is started first so that it resumes ahead of the victim; in the other order the victim
  // would tick once.
  j->StartRoutine(j->Boss());
  j->victim = j->StartRoutine(j->Tick(&j->victimTicks));
  j->StartRoutine(j->Tick(&j->otherTicks));

  engine().Frame();
  // The victim was stopped before its turn; the new routine waits for the next frame.
  EXPECT_EQ(j->victimTicks, 0);
  EXPECT_EQ(j->childTicks, 0);
  EXPECT_EQ(j->otherTicks, 1);
  RunFrames(2);
  EXPECT_EQ(j->victimTicks, 0);
  EXPECT_EQ(j->childTicks, 2);
  EXPECT_EQ(j->otherTicks, 3);
  // Boss has returned and the victim was stopped, which leaves the child and the other.
  EXPECT_EQ(engine().routines.running(), 2u);

  j->StopAllRoutines();
  engine().Frame();
  EXPECT_EQ(j->childTicks, 2);
  EXPECT_EQ(engine().routines.running(), 0u);
}

}  // namespace
