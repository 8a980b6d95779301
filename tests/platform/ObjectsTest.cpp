/*
 * Checks the life of game objects by the order of entries in a shared log. Recorder components
 * write a line for each hook that runs, and Take returns the lines so far and empties the log, so
 * a check sees what happened since the one before. Objects are mostly made inside Build, which
 * holds creation back until its function returns, and then stepped with Frame. Further tests cover
 * lookup by name and type, delayed destruction and the way a child's place follows from its
 * parent's.
 */
#include "EngineFixture.h"

#include "platform/Time.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

class EngineObjectsTest : public EngineTest {};

// Shows which value of a field OnCreate saw.
class FieldLogger : public Recorder {
 public:
  using Recorder::Recorder;
  // Stays 0 unless the builder sets it, so a hook that ran too early would log Create=0.
  int value = 0;
  // Does not call the base hook, so the log holds one creation entry, with the value in it.
  void OnCreate() override { Note("Create=" + std::to_string(value)); }
};

// Runs a hook once, from the step it is told to.
class Spawner : public Recorder {
 public:
  using Recorder::Recorder;
  bool inPhysics = false;
  std::function<void()> hook;
  // The base runs first, so this object's own entry precedes those caused by the hook.
  void OnPhysics() override {
    Recorder::OnPhysics();
    if (inPhysics) Fire();
  }
  void OnFrame() override {
    Recorder::OnFrame();
    if (!inPhysics) Fire();
  }

 private:
  // The exchange empties the member before the function runs. A second call, even one from inside
  // the hook, finds nothing to run, and the function itself stays alive as a temporary until it
  // returns.
  void Fire() {
    if (hook) std::exchange(hook, nullptr)();
  }
};

TEST_F(EngineObjectsTest, BuildBringsObjectsToLifeTogetherInCreationOrderAfterFieldsAreSet) {
  // The log must still be empty at the end of the builder, since creation waits for all fields.
  // Afterwards an object gets both its Create and Enable before the next object's turn, and a
  // child comes where it was created, between First and Second.
  engine().Build([&] {
    GameObject* first = GameObject::Create("First");
    auto* firstLogger = first->AddComponent<FieldLogger>(&log_, "First");
    GameObject* child = GameObject::Create("Child", first);
    child->AddComponent<FieldLogger>(&log_, "Child")->value = 2;
    GameObject::Create("Second")->AddComponent<FieldLogger>(&log_, "Second")->value = 3;
    // Set after later objects exist: OnCreate must still see it.
    firstLogger->value = 1;
    EXPECT_TRUE(log_.empty());
  });
  EXPECT_EQ(Take(), (Log{"First.Create=1", "First.Enable", "Child.Create=2", "Child.Enable",
                         "Second.Create=3", "Second.Enable"}));
}

TEST_F(EngineObjectsTest, FrameRunsStartsThenEachPhysicsStepThenFrameStepsInCreationOrder) {
  engine().Build([&] {
    // Names against creation order, so that only creation order can explain the log.
    GameObject::Create("Z")->AddComponent<Recorder>(&log_, "Z");
    GameObject* y = GameObject::Create("Y");
    y->AddComponent<Recorder>(&log_, "Y1");
    y->AddComponent<Recorder>(&log_, "Y2");
    GameObject::Create("X")->AddComponent<Recorder>(&log_, "X");
  });
  // Drops the creation entries, so the comparison starts with the frame itself.
  Take();
  engine().Frame();
  EXPECT_EQ(Take(), (Log{"Z.Start", "Y1.Start", "Y2.Start", "X.Start", "Z.Physics", "Y1.Physics",
                         "Y2.Physics", "X.Physics", "Z.Frame", "Y1.Frame", "Y2.Frame", "X.Frame"}));
  // At double speed a frame covers two physics steps but still one frame step. All objects finish
  // the first physics step before the second begins, and Start does not come again.
  engine().time.timeScale = 2.0f;
  engine().Frame();
  EXPECT_EQ(Take(), (Log{"Z.Physics", "Y1.Physics", "Y2.Physics", "X.Physics", "Z.Physics", "Y1.Physics",
                         "Y2.Physics", "X.Physics", "Z.Frame", "Y1.Frame", "Y2.Frame", "X.Frame"}));
}

// One moment of spawning, with the full log expected from the frame in which it happens and from
// the frame after.
struct SpawnCase {
  const char* name;
  bool inPhysics;
  Log frame1;
  Log frame2;
};

class EngineObjectsSpawnTest : public EngineTest, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(EngineObjectsSpawnTest, ObjectMadeDuringAStepStartsBeforeItsFirstStep) {
  const SpawnCase& c = GetParam();
  engine().Build([&] {
    auto* s = GameObject::Create("Spawner")->AddComponent<Spawner>(&log_, "Spawner");
    s->inPhysics = c.inPhysics;
    // Set after AddComponent but still inside the builder. It fires in the first frame, in the
    // step chosen by inPhysics.
    s->hook = [this] {
      GameObject::Instantiate(
          Template{"Late", [this](GameObject& root) { root.AddComponent<Recorder>(&log_, "Late"); }});
    };
  });
  // Removes the Spawner's own creation, leaving the entries of the frame.
  Take();
  engine().Frame();
  EXPECT_EQ(Take(), c.frame1);
  EXPECT_NE(engine().Find("Late(Clone)"), nullptr);
  engine().Frame();
  EXPECT_EQ(Take(), c.frame2);
}

// A copy made in the physics step is started before the frame step of the same frame, so it takes
// part in that one. Made in the frame step, it is created and enabled at once, but Start waits for
// the next frame and comes before its first physics step. Either way the step it was made in
// passes it by.
INSTANTIATE_TEST_SUITE_P(
    Steps, EngineObjectsSpawnTest,
    ::testing::Values(SpawnCase{"Physics",
                                true,
                                {"Spawner.Start", "Spawner.Physics", "Late.Create", "Late.Enable",
                                 "Late.Start", "Spawner.Frame", "Late.Frame"},
                                {"Spawner.Physics", "Late.Physics", "Spawner.Frame", "Late.Frame"}},
                      SpawnCase{
                          "Frame",
                          false,
                          {"Spawner.Start", "Spawner.Physics", "Spawner.Frame", "Late.Create", "Late.Enable"},
                          {"Late.Start", "Spawner.Physics", "Late.Physics", "Spawner.Frame", "Late.Frame"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineObjectsTest, InactiveObjectWakesOnFirstActivationAndSkipsStepsWhileInactive) {
  GameObject* parent = nullptr;
  engine().Build([&] {
    parent = GameObject::Create("Parent");
    // Switched off before the child exists, so the child is built under an inactive parent and
    // gets no Create.
    parent->SetActive(false);
    GameObject::Create("Child", parent)->AddComponent<Recorder>(&log_, "Child");
  });
  engine().Frame();
  EXPECT_TRUE(Take().empty());

  parent->SetActive(true);
  // Waking happens inside SetActive, without a frame; Start is left to the next one.
  EXPECT_EQ(Take(), (Log{"Child.Create", "Child.Enable"}));
  engine().Frame();
  EXPECT_EQ(Take(), (Log{"Child.Start", "Child.Physics", "Child.Frame"}));

  parent->SetActive(false);
  // The parent's state reaches the child through the hierarchy and leaves the child's own flag as
  // it was.
  EXPECT_FALSE(parent->GetChild(0)->activeInHierarchy());
  EXPECT_TRUE(parent->GetChild(0)->activeSelf());
  engine().Frame();
  EXPECT_EQ(Take(), (Log{"Child.Disable"}));

  // Coming back is an enable only: creation and start happen once per life.
  parent->SetActive(true);
  engine().Frame();
  EXPECT_EQ(Take(), (Log{"Child.Enable", "Child.Physics", "Child.Frame"}));
}

TEST_F(EngineObjectsTest, DisabledBehaviourIsCreatedButNeitherEnabledNorStartedUntilEnabled) {
  Recorder* r = nullptr;
  engine().Build([&] {
    r = GameObject::Create("Thing")->AddComponent<Recorder>(&log_, "Thing");
    // Turned off inside the builder, before any hook runs. The object is active, so the component
    // is still created; Enable and Start wait for SetEnabled.
    r->SetEnabled(false);
  });
  engine().Frame();
  EXPECT_EQ(Take(), (Log{"Thing.Create"}));
  r->SetEnabled(true);
  engine().Frame();
  EXPECT_EQ(Take(), (Log{"Thing.Enable", "Thing.Start", "Thing.Physics", "Thing.Frame"}));
}

TEST_F(EngineObjectsTest, DestroyTakesTheObjectAndItsChildrenAtTheEndOfTheFrame) {
  GameObject* victim = nullptr;
  engine().Build([&] {
    GameObject::Create("Keeper")->AddComponent<Recorder>(&log_, "Keeper");
    victim = GameObject::Create("Victim");
    victim->AddComponent<Recorder>(&log_, "Victim");
    GameObject::Create("Child", victim)->AddComponent<Recorder>(&log_, "Child");
  });
  engine().Frame();
  Take();
  // Counted before Destroy, because the fixture may hold other objects too.
  const std::size_t before = engine().objectCount();

  GameObject::Destroy(victim);
  // Destroy marks the whole branch at once and Find stops returning it, yet the objects stay in
  // the count, and their pointers stay usable, until the frame ends.
  EXPECT_TRUE(victim->GetChild(0)->destroyed());
  EXPECT_EQ(engine().Find("Victim"), nullptr);
  EXPECT_EQ(engine().objectCount(), before);
  engine().Frame();
  const Log log = Take();
  EXPECT_EQ(engine().objectCount(), before - 2);
  // Counts the entries instead of comparing the log, so the test does not fix where in the frame
  // Disable comes. It must come once for the parent and once for the child.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Victim.Disable"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Child.Disable"), 1);

  engine().Frame();
  EXPECT_EQ(Take(), (Log{"Keeper.Physics", "Keeper.Frame"}));
}

TEST_F(EngineObjectsTest, InstantiateNamesTheCopyAndLooksUpComponentsByExactType) {
  const Template t{"Crate", [this](GameObject& root) {
                     GameObject* inner = GameObject::Create("Inner", &root);
                     GameObject::Create("Deep", inner)->AddComponent<FieldLogger>(&log_, "Deep");
                   }};
  // Called outside Build, so a copy is created and enabled before Instantiate returns; no frame is
  // needed for the log below.
  GameObject* a = GameObject::Instantiate(t);
  GameObject* b = GameObject::Instantiate(t);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->name, "Crate(Clone)");
  EXPECT_EQ(b->FindChild("Inner")->FindChild("Deep")->Path(), "Crate(Clone)/Inner/Deep");
  EXPECT_EQ(Take(), (Log{"Deep.Create=0", "Deep.Enable", "Deep.Create=0", "Deep.Enable"}));
  EXPECT_NE(a->GetComponentInChildren<FieldLogger>(), nullptr);
  // FieldLogger derives from Recorder, yet asking for the base finds nothing: the lookup compares
  // exact types. Code that needs a derived component has to name that type.
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
}

// A parent's placement, a child's local place and the world position that should result. The
// angles are in degrees, and a half turn about y counts as a mirror.
struct PlaceCase {
  const char* name;
  Vec3 parentPos, parentEuler, parentScale;
  Vec3 childLocal;
  Vec2 expectedWorld;
  bool mirrored;
};

class EngineObjectsTransformTest : public EngineTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(EngineObjectsTransformTest, ChildWorldPositionFollowsItsParentAndSetPositionRoundTrips) {
  const PlaceCase& c = GetParam();
  GameObject* parent = GameObject::Create("Parent");
  parent->transform.localPosition = c.parentPos;
  parent->transform.localEuler = c.parentEuler;
  parent->transform.localScale = c.parentScale;
  GameObject* child = GameObject::Create("Child", parent);
  child->transform.localPosition = c.childLocal;

  const Vec3 w = child->transform.position();
  EXPECT_NEAR(w.x, c.expectedWorld.x, 1e-4f);
  EXPECT_NEAR(w.y, c.expectedWorld.y, 1e-4f);
  EXPECT_EQ(child->transform.mirrored(), c.mirrored);

  // SetPosition takes world coordinates, so under a turned, scaled or mirrored parent it has to
  // work out the local place by the inverse of the parent's transform. Reading the position back
  // proves the inverse.
  child->transform.SetPosition(-7.0f, 4.5f);
  EXPECT_NEAR(child->transform.position().x, -7.0f, 1e-4f);
  EXPECT_NEAR(child->transform.position().y, 4.5f, 1e-4f);

  // Reparenting while keeping the world place moves the local one instead.
  GameObject* other = GameObject::Create("Other");
  other->transform.localPosition = {100.0f, -50.0f, 0.0f};
  child->SetParent(other, true);
  EXPECT_NEAR(child->transform.position().x, -7.0f, 1e-4f);
  EXPECT_NEAR(child->transform.position().y, 4.5f, 1e-4f);
  // The new parent is neither turned nor scaled, so the local x is the difference: -7 - 100 =
  // -107.
  EXPECT_NEAR(child->transform.localPosition.x, -107.0f, 1e-4f);
}

// For Turned, (2, 0) turned by 90 degrees is (0, 2), and the parent's (10, 0) makes it (10, 2).
// For Mirrored, x flips to -2, giving 5 - 2 = 3. For MirroredTurned, (1, 0) doubles to (2, 0),
// flips to (-2, 0) and turns to (0, -2); turning before flipping would give (0, 2) instead.
INSTANTIATE_TEST_SUITE_P(
    Places, EngineObjectsTransformTest,
    ::testing::Values(PlaceCase{"Moved", {10, 5, 0}, {}, {1, 1, 1}, {2, 1, 0}, {12, 6}, false},
                      PlaceCase{"Turned", {10, 0, 0}, {0, 0, 90}, {1, 1, 1}, {2, 0, 0}, {10, 2}, false},
                      PlaceCase{"Scaled", {0, 0, 0}, {}, {2, 3, 1}, {1, 1, 0}, {2, 3}, false},
                      PlaceCase{"Mirrored", {5, 0, 0}, {0, 180, 0}, {1, 1, 1}, {2, 1, 0}, {3, 1}, true},
                      // The mirror flips the object's own axes, then its turn applies.
                      PlaceCase{
                          "MirroredTurned", {0, 0, 0}, {0, 180, 90}, {2, 2, 1}, {1, 0, 0}, {0, -2}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
