/*
 * Drives the pointer input of a running engine and compares the enter, down, up and exit calls
 * that reach handlers left and right of the centre. A test queues pointer events on the input,
 * Deliver runs one frame so that they are handed out, and the handlers' callbacks append to the
 * shared log, which Deliver takes and returns. The order of the entries is checked as well as the
 * pointer id that ends each of them.
 */
#include "EngineFixture.h"

#include "platform/Canvas.h"
#include "platform/PointerHandler.h"

#include <string>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

// 1280x720 on a 76.5-unit canvas: 720 / 76.5 px a unit, centre (640, 360).
constexpr float kPxPerUnit = 720.0f / 76.5f;
// 30 units are about 282.4 px, so the handlers centre on x 357.6 and 922.4. Being 20 units wide,
// about 188 px, they leave the screen centre at 640 bare.
constexpr float kLeftX = 640.0f - 30.0f * kPxPerUnit;
constexpr float kRightX = 640.0f + 30.0f * kPxPerUnit;
constexpr float kMidY = 360.0f;
constexpr float kEmptyX = 640.0f;

class EnginePointerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().Build([&] {
      // The canvas comes first because MakeHandler falls back on canvas_ as the parent.
      canvas_ = GameObject::Create("Canvas");
      canvas_->AddComponent<Canvas>();
      left_ = MakeHandler("L", -30.0f);
      right_ = MakeHandler("R", 30.0f);
    });
  }
  PointerHandler* MakeHandler(const std::string& label, float x, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(label, parent ? parent : canvas_);
    g->transform.localPosition = {x, 0.0f, 0.0f};
    auto* h = g->AddComponent<PointerHandler>();
    h->size = {20.0f, 20.0f};
    // The label is copied because the callbacks run after MakeHandler has returned. Entries read
    // like L.down1, or L.enter-1 for the mouse, whose id is -1.
    auto note = [this, label](const char* what) {
      return [this, label, what](const PointerEvent& e) {
        log_.push_back(label + "." + what + std::to_string(e.pointerId));
      };
    };
    h->onDown = note("down");
    h->onUp = note("up");
    h->onEnter = note("enter");
    h->onExit = note("exit");
    return h;
  }
  /// The events that the next frame delivers.
  Log Deliver() {
    engine().Frame();
    return Take();
  }
  GameObject* canvas_ = nullptr;
  PointerHandler* left_ = nullptr;
  PointerHandler* right_ = nullptr;
};

TEST_F(EnginePointerTest, TwoFingersPressHoldSlideAndLiftOnTheirOwnHandlers) {
  engine().input.PointerDown(1, kLeftX, kMidY);
  EXPECT_TRUE(log_.empty()) << "input waits for the next frame";
  EXPECT_EQ(Deliver(), (Log{"L.enter1", "L.down1"}));

  engine().input.PointerDown(2, kRightX, kMidY);
  EXPECT_EQ(Deliver(), (Log{"R.enter2", "R.down2"}));
  EXPECT_EQ(engine().input.pointersDown(), 2);
  engine().input.PointerUp(2, kRightX, kMidY);
  EXPECT_EQ(Deliver(), (Log{"R.up2", "R.exit2"}));

  // Finger 2 presses right and slides onto left, where finger 1 still holds.
  engine().input.PointerDown(2, kRightX, kMidY);
  // This move stays inside R and adds no entry; the next one leaves it, and the exit comes before
  // the enter.
  engine().input.PointerMove(2, kRightX - 5.0f, kMidY);
  engine().input.PointerMove(2, kLeftX, kMidY);
  EXPECT_EQ(Deliver(), (Log{"R.enter2", "R.down2", "R.exit2", "L.enter2"}));
  // The up goes to the handler that took the press, the exit to the one now under the finger.
  engine().input.PointerUp(2, kLeftX, kMidY);
  EXPECT_EQ(Deliver(), (Log{"R.up2", "L.exit2"}));

  engine().input.PointerMove(1, kLeftX + 3.0f, kMidY + 3.0f);
  EXPECT_EQ(Deliver(), Log{});
  engine().input.PointerUp(1, kLeftX, kMidY);
  EXPECT_EQ(Deliver(), (Log{"L.up1", "L.exit1"}));
  EXPECT_EQ(engine().input.pointersDown(), 0);
}

TEST_F(EnginePointerTest, FingerLiftedOverNothingStillLiftsOnThePressedHandler) {
  engine().input.PointerDown(7, kRightX, kMidY);
  engine().input.PointerMove(7, kEmptyX, kMidY);
  engine().input.PointerUp(7, kEmptyX, kMidY);
  EXPECT_EQ(Deliver(), (Log{"R.enter7", "R.down7", "R.exit7", "R.up7"}));
  // The finger's slot is free again: a new press elsewhere starts clean.
  engine().input.PointerDown(7, kLeftX, kMidY);
  EXPECT_EQ(Deliver(), (Log{"L.enter7", "L.down7"}));
}

TEST_F(EnginePointerTest, MouseHoversWithoutPressingAndKeepsHoveringAfterRelease) {
  const int mouse = Input::kMouse;
  engine().input.PointerMove(mouse, kLeftX, kMidY, false);
  EXPECT_EQ(Deliver(), (Log{"L.enter-1"}));
  engine().input.PointerDown(mouse, kLeftX, kMidY, false);
  // The release brings no exit for the mouse, whereas a lifted finger also leaves its handler.
  engine().input.PointerUp(mouse, kLeftX, kMidY, false);
  EXPECT_EQ(Deliver(), (Log{"L.down-1", "L.up-1"}));
  engine().input.PointerMove(mouse, kEmptyX, kMidY, false);
  EXPECT_EQ(Deliver(), (Log{"L.exit-1"}));
}

TEST_F(EnginePointerTest, TopmostHandlerTakesThePressAndInactiveOnesAreSkipped) {
  PointerHandler* cover = nullptr;
  // A child at local x 0 lies over its parent and is hit first, so Cover alone hears the tap.
  engine().Build([&] { cover = MakeHandler("Cover", 0.0f, left_->gameObject()); });
  engine().input.PointerDown(1, kLeftX, kMidY);
  engine().input.PointerUp(1, kLeftX, kMidY);
  EXPECT_EQ(Deliver(), (Log{"Cover.enter1", "Cover.down1", "Cover.up1", "Cover.exit1"}));

  cover->gameObject()->SetActive(false);
  right_->SetEnabled(false);
  engine().input.PointerDown(1, kLeftX, kMidY);
  engine().input.PointerDown(2, kRightX, kMidY);
  EXPECT_EQ(Deliver(), (Log{"L.enter1", "L.down1"}));
}

TEST_F(EnginePointerTest, HandlerDestroyedWhilePressedGetsNothingMore) {
  engine().input.PointerDown(1, kRightX, kMidY);
  EXPECT_EQ(Deliver(), (Log{"R.enter1", "R.down1"}));
  GameObject::Destroy(right_->gameObject());
  // The log is not taken here, so the empty log expected at the end covers this frame as well.
  engine().Frame();
  // The finger now rests on nothing, and a resting finger is not tracked onto others.
  engine().input.PointerMove(1, kLeftX, kMidY);
  engine().input.PointerUp(1, kLeftX, kMidY);
  EXPECT_EQ(Deliver(), Log{});
}

}  // namespace
