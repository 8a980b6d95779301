/*
 * Checks what a scene load keeps and what it discards, with a builder that makes a new Level each
 * time but a Keeper only when none is found. Counts held in the Keeper show that the same object
 * lived on, while the log shows the order in which the old level goes and the new one comes. Tests
 * load at once with LoadSceneNow, or set reloadNow to have the Keeper ask from inside a frame.
 */
#include "EngineFixture.h"

#include "platform/Routine.h"
#include "platform/Time.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

// Keeps counts that only survive if the object itself does.
class Keeper : public Behaviour {
 public:
  int creates = 0;
  int starts = 0;
  int frames = 0;
  int ticks = 0;
  bool reloadNow = false;
  void OnCreate() override { ++creates; }
  void OnStart() override {
    ++starts;
    // A second OnStart after a load would add a second Tick and double the count per frame.
    StartRoutine(Tick());
  }
  void OnFrame() override {
    ++frames;
    // Clearing the flag as it is read makes one request give one load, not one a frame.
    if (std::exchange(reloadNow, false)) Engine::Get().LoadScene("level");
  }
  Routine Tick() {
    for (;;) {
      co_await NextFrame{};
      ++ticks;
    }
  }
};

class EngineScenesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().RegisterScene("level", [this] {
      ++builds_;
      // Without this check a reload would put a second Keeper beside the survivor and point
      // keeper_ at it.
      if (!engine().Find("Keeper")) {
        GameObject* k = GameObject::Create("Keeper");
        k->SurviveSceneLoads();
        keeper_ = k->AddComponent<Keeper>();
        GameObject::Create("Child", k);
      }
      GameObject* level = GameObject::Create("Level");
      level->AddComponent<Recorder>(&log_, "Level");
      GameObject::Create("Debris", level);
    });
  }
  std::vector<std::string> RootNames() {
    std::vector<std::string> names;
    for (GameObject* g : engine().Roots()) names.push_back(g->name);
    return names;
  }
  int builds_ = 0;
  Keeper* keeper_ = nullptr;
};

TEST_F(EngineScenesTest, ReloadKeepsSurvivorsWithTheirStateAndRebuildsTheRest) {
  engine().LoadSceneNow("level");
  RunFrames(5);
  GameObject* keeperObject = engine().Find("Keeper");
  GameObject* child = engine().Find("Child");
  child->tag = "Changed";
  child->transform.localPosition = {3.0f, 4.0f, 0.0f};
  child->SetActive(false);
  // The builder makes neither of these two, so their place decides: Badge hangs under the survivor
  // and stays, Pickup is a root and goes.
  GameObject* badge = GameObject::Create("Badge", keeperObject);
  GameObject::Create("Pickup");
  Take();

  keeper_->reloadNow = true;
  engine().Frame();
  // The load waits for the end of the frame, so the old level still takes its step.
  EXPECT_EQ(Take(), (Log{"Level.Physics", "Level.Frame", "Level.Disable", "Level.Create", "Level.Enable"}));
  EXPECT_EQ(builds_, 2);
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Keeper", "Level"}));
  EXPECT_EQ(engine().Find("Debris")->parent(), engine().Find("Level"));
  EXPECT_EQ(engine().Find("Pickup"), nullptr);
  EXPECT_EQ(engine().Find("Keeper"), keeperObject);
  EXPECT_EQ(engine().Find("Badge"), badge);
  EXPECT_EQ(child->tag, "Changed");
  EXPECT_EQ(child->transform.position(), (Vec3{3.0f, 4.0f, 0.0f}));
  EXPECT_FALSE(child->activeSelf());
  EXPECT_EQ(engine().time.sceneTime, 0.0);
  // Frames are counted on across the load, 5 + 1, while the scene's own time starts again.
  EXPECT_EQ(engine().time.frameCount, 6);

  RunFrames(3);
  EXPECT_EQ(keeper_->creates, 1);
  EXPECT_EQ(keeper_->starts, 1);
  // Five frames before the reload, the one that asked for it, and three after.
  EXPECT_EQ(keeper_->frames, 9);
  // Its routine started in frame 1 and first woke in frame 2.
  EXPECT_EQ(keeper_->ticks, 8);
  EXPECT_EQ(Take(), (Log{"Level.Start", "Level.Physics", "Level.Frame", "Level.Physics", "Level.Frame",
                         "Level.Physics", "Level.Frame"}));
}

TEST_F(EngineScenesTest, UnknownSceneIsRefusedAndTheCurrentOneStays) {
  engine().LoadSceneNow("level");
  // The name must be refused before anything is torn down, or the roots below would be gone.
  EXPECT_THROW(engine().LoadSceneNow("nowhere"), std::runtime_error);
  EXPECT_EQ(engine().sceneName(), "level");
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Keeper", "Level"}));
  EXPECT_FALSE(engine().HasScene("nowhere"));
}

}  // namespace
