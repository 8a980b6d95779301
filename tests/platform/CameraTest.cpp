/*
 * Checks how a camera turns its viewport, given in fractions of the screen with y up, into a pixel
 * rectangle with y down, and how world places map into that rectangle. The arithmetic tests pass
 * in screen sizes of their own, so nothing is drawn. The visibility test adds sprites and layers
 * to the same kind of scene. The drawing tests render frames and read back single pixels, to
 * confirm that the picture follows the same map and that nothing of an earlier frame shows
 * through.
 */
#include "EngineFixture.h"

#include "platform/Camera.h"
#include "platform/Layers.h"
#include "platform/SpriteRenderer.h"

#include <cmath>
#include <string>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

class EngineCameraTest : public EngineTest {
 protected:
  // The default half height of 38.25 makes a view 76.5 units tall, which at 1280x720 is 76.5 * 16
  // / 9 = 136 units wide.
  Camera* MakeCamera(Vec2 pos, Rect viewport, float orthoSize = 38.25f) {
    Camera* cam = nullptr;
    engine().Build([&] {
      GameObject* g = GameObject::Create("Camera");
      g->transform.localPosition = {pos.x, pos.y, 0.0f};
      cam = g->AddComponent<Camera>();
      cam->viewport = viewport;
      cam->orthographicSize = orthoSize;
    });
    return cam;
  }
};

struct PixelCase {
  const char* name;
  Rect viewport;
  int width, height;
  PixelRect expected;
};

class EngineCameraPixelTest : public EngineCameraTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(EngineCameraPixelTest, PixelViewportRoundsClampsAndFlipsToTopLeft) {
  const PixelCase& c = GetParam();
  const PixelRect r = MakeCamera({}, c.viewport)->PixelViewport(c.width, c.height);
  EXPECT_EQ(r.x, c.expected.x);
  EXPECT_EQ(r.y, c.expected.y);
  EXPECT_EQ(r.w, c.expected.w);
  EXPECT_EQ(r.h, c.expected.h);
}

// Both edges are rounded and the width is their difference. The middle third of 1280 runs from
// 426.67 to 853.33, so from 427 to 853, which is 426 wide. BottomQuarter starts at 720 - 180 = 540
// because a viewport's y counts from the bottom. What lies beyond the screen is cut off, and a
// viewport wholly outside is left with no width.
INSTANTIATE_TEST_SUITE_P(
    Viewports, EngineCameraPixelTest,
    ::testing::Values(PixelCase{"Full", {0, 0, 1, 1}, 1280, 720, {0, 0, 1280, 720}},
                      PixelCase{"LeftHalfOfOddWidth", {0, 0, 0.5f, 1}, 1281, 720, {0, 0, 641, 720}},
                      PixelCase{"RightHalfOfOddWidth", {0.5f, 0, 0.5f, 1}, 1281, 720, {641, 0, 640, 720}},
                      PixelCase{"MiddleThird", {1.0f / 3, 0, 1.0f / 3, 1}, 1280, 720, {427, 0, 426, 720}},
                      PixelCase{"BottomQuarter", {0, 0, 1, 0.25f}, 1280, 720, {0, 540, 1280, 180}},
                      PixelCase{"TopThird", {0, 2.0f / 3, 1, 1.0f / 3}, 1280, 720, {0, 0, 1280, 240}},
                      PixelCase{"HangingOffTheLeft", {-0.25f, 0, 0.5f, 1}, 1280, 720, {0, 0, 320, 720}},
                      PixelCase{"OffTheRight", {1.2f, 0, 0.5f, 1}, 1280, 720, {1280, 0, 0, 720}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineCameraTest, SideBySideViewportsTileTheScreenWithoutSeams) {
  Camera* cam = MakeCamera({}, {});
  for (const int width : {1280, 1281, 1283, 999, 17}) {
    for (int n = 2; n <= 7; ++n) {
      int nextX = 0;
      for (int i = 0; i < n; ++i) {
        const float w = 1.0f / static_cast<float>(n);
        cam->viewport = {static_cast<float>(i) * w, 0, w, 1};
        const PixelRect r = cam->PixelViewport(width, 720);
        // A camera has to start where its left neighbour ended: a gap would leave a column
        // undrawn, an overlap would draw one twice. The last must end at the full width, though n
        // times the float 1/n need not be exactly 1.
        EXPECT_EQ(r.x, nextX) << width << " px in " << n << ", camera " << i;
        nextX = r.x + r.w;
      }
      EXPECT_EQ(nextX, width) << width << " px in " << n;
    }
  }
}

struct ViewCase {
  const char* name;
  Rect viewport;
  Rect expected;
};

class EngineCameraViewTest : public EngineCameraTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(EngineCameraViewTest, NarrowedCameraSeesLessWidthAndMapsItsCornersToItsViewport) {
  const ViewCase& c = GetParam();
  Camera* cam = MakeCamera({10.0f, 5.0f}, c.viewport);
  const Rect v = cam->WorldView(1280, 720);
  EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
  EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
  EXPECT_NEAR(v.w, c.expected.w, 1e-3f);
  EXPECT_NEAR(v.h, c.expected.h, 1e-3f);

  const PixelRect r = cam->PixelViewport(1280, 720);
  // The scale comes from the viewport's height alone, so a narrower viewport shows less of the
  // world, not a smaller picture of it.
  EXPECT_NEAR(cam->PixelsPerUnit(1280, 720), static_cast<float>(r.h) / 76.5f, 1e-5f);
  // Results count from the viewport's own top-left corner with y down, so the top-left of the
  // world view, at v.y + v.h, gives 0, 0.
  auto at = [&](float x, float y) { return cam->WorldToViewportPixel({x, y}, 1280, 720); };
  EXPECT_NEAR(at(10.0f, 5.0f).x, r.w / 2.0f, 1e-3f);
  EXPECT_NEAR(at(10.0f, 5.0f).y, r.h / 2.0f, 1e-3f);
  EXPECT_NEAR(at(v.x, v.y + v.h).x, 0.0f, 1e-3f);
  EXPECT_NEAR(at(v.x, v.y + v.h).y, 0.0f, 1e-3f);
  EXPECT_NEAR(at(v.x + v.w, v.y).x, static_cast<float>(r.w), 1e-3f);
  EXPECT_NEAR(at(v.x + v.w, v.y).y, static_cast<float>(r.h), 1e-3f);
}

// RightHalf keeps the scale, so 136 / 2 = 68 units show, from 10 - 34 = -24. BottomHalf fits the
// same 76.5 units into 360 px, which halves the scale, so 1280 px span 272 units, from 10 - 136 =
// -126.
INSTANTIATE_TEST_SUITE_P(
    Views, EngineCameraViewTest,
    ::testing::Values(ViewCase{"Full", {0, 0, 1, 1}, {-58.0f, -33.25f, 136.0f, 76.5f}},
                      ViewCase{"RightHalf", {0.5f, 0, 0.5f, 1}, {-24.0f, -33.25f, 68.0f, 76.5f}},
                      ViewCase{"BottomHalf", {0, 0, 1, 0.5f}, {-126.0f, -33.25f, 272.0f, 76.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineCameraTest, SpriteIsVisibleOnlyToCamerasThatSeeItsPlaceAndLayer) {
  Sprite square;
  square.width = 2.0f;
  square.height = 2.0f;
  Camera* left = MakeCamera({0.0f, 0.0f}, {0, 0, 0.5f, 1});
  Camera* full = MakeCamera({0.0f, 0.0f}, {0, 0, 1, 1});
  left->cullingMask = full->cullingMask = engine().layers.Mask({"Screen0"});
  SpriteRenderer* near = nullptr;
  SpriteRenderer* wide = nullptr;
  SpriteRenderer* other = nullptr;
  engine().Build([&] {
    auto make = [&](float x, const char* layer) {
      GameObject* g = GameObject::Create("Sprite");
      g->SetLayer(layer);
      g->transform.localPosition = {x, 0.0f, 0.0f};
      return g->AddComponent<SpriteRenderer>(&square);
    };
    near = make(30.0f, "Screen0");
    // Beyond the narrowed camera's 34-unit half width, inside the full one's 68.
    wide = make(40.0f, "Screen0");
    other = make(0.0f, "Screen1");
  });
  EXPECT_TRUE(near->IsVisibleTo(*left));
  EXPECT_FALSE(wide->IsVisibleTo(*left));
  EXPECT_TRUE(wide->IsVisibleTo(*full));
  EXPECT_FALSE(other->IsVisibleTo(*full));
  EXPECT_FALSE(other->isVisible());
  // With the full camera inactive, no camera is left that sees the sprite at 40, while the one at
  // 30 is still in the left camera's view.
  full->gameObject()->SetActive(false);
  EXPECT_FALSE(wide->isVisible());
  EXPECT_TRUE(near->isVisible());
}

class EngineCameraDrawingTest : public DrawingTest {};

TEST_F(EngineCameraDrawingTest, EachCameraDrawsOnlyInsideItsViewportAtItsOwnWorldToPixelMap) {
  // Two worlds far apart, each filling its camera, as in the split screen.
  Camera* left = MakeCamera({-100.0f, 0.0f}, 8.0f, {"Screen0"}, {0, 0, 0.5f, 1});
  Camera* right = MakeCamera({100.0f, 3.0f}, 8.0f, {"Screen1"}, {0.5f, 0, 0.5f, 1});
  MakeBlock("Screen0", 0, kRed, {-100.0f, 0.0f}, {200.0f, 200.0f});
  MakeBlock("Screen1", 0, kBlue, {100.0f, 0.0f}, {200.0f, 200.0f});
  const Vec2 marker{101.5f, 5.0f};
  MakeBlock("Screen1", 1, kGreen, marker, {1.0f, 1.0f});

  const Picture p = Draw();
  for (int y : {0, kHeight / 2, kHeight - 1}) {
    EXPECT_EQ(p.At(0, y), kRedPx);
    EXPECT_EQ(p.At(kWidth / 2 - 1, y), kRedPx);
    EXPECT_EQ(p.At(kWidth / 2, y), kBluePx);
    EXPECT_EQ(p.At(kWidth - 1, y), kBluePx);
  }
  const PixelRect vp = right->PixelViewport(kWidth, kHeight);
  // The marker lies 1.5 units right of the camera and 2 above it, so at 4 px a unit it shows 6 px
  // right of and 8 px above the viewport's centre. Being off centre both ways, it would be missed
  // by a map with a flipped axis. The result is relative to the viewport, so the viewport's corner
  // is added below.
  const Vec2 at = right->WorldToViewportPixel(marker, kWidth, kHeight);
  const int mx = vp.x + static_cast<int>(std::floor(at.x));
  const int my = vp.y + static_cast<int>(std::floor(at.y));
  EXPECT_EQ(p.At(mx, my), kGreenPx);
  // The marker is one unit (4 px) across: 3 px away is already outside it.
  EXPECT_EQ(p.At(mx + 3, my), kBluePx);
  EXPECT_EQ(p.At(mx, my - 3), kBluePx);
  EXPECT_EQ(left->PixelViewport(kWidth, kHeight).w, kWidth / 2);
}

TEST_F(EngineCameraDrawingTest, WhatOpaqueSpritesLeaveUncoveredIsClearedEachFrame) {
  // The first frame is covered in red; the next one's blocks leave what each case says open.
  struct Case {
    const char* name;
    float gap;    // units left open between the two halves
    float alpha;  // of the two halves
    Rgb middle;   // what the middle column shows in the second frame
  };
  for (const Case& c : {Case{"gap", 2.0f, 1.0f, kBlackPx}, Case{"translucent", 0.0f, 0.0f, kBlackPx},
                        Case{"closed", 0.0f, 1.0f, kBluePx}}) {
    SCOPED_TRACE(c.name);
    // Resetting first destroys the old engine before the new one is built; the assignment alone
    // would have both alive for a moment.
    engine_.reset();
    engine_ = std::make_unique<Engine>(Config());
    MakeCamera({0.0f, 0.0f}, 8.0f, {"Screen0"});
    SpriteRenderer* cover = MakeBlock("Screen0", 0, kRed, {0.0f, 0.0f}, {20.0f, 20.0f});
    // With a gap of 2 the halves are 9 wide and span -10 to -1 and 1 to 10; with none they are 10
    // wide and meet at 0.
    const float half = 10.0f - c.gap * 0.5f;
    Color blue = kBlue;
    blue.a = c.alpha;
    SpriteRenderer* left = MakeBlock("Screen0", 1, blue, {-c.gap * 0.5f - half * 0.5f, 0.0f}, {half, 20.0f});
    SpriteRenderer* right = MakeBlock("Screen0", 1, blue, {c.gap * 0.5f + half * 0.5f, 0.0f}, {half, 20.0f});
    left->SetEnabled(false);
    right->SetEnabled(false);
    EXPECT_EQ(Draw().At(kWidth / 2, kHeight / 2), kRedPx);
    // The red block is off from here on, so red in the next picture could only be left over from
    // the first frame.
    cover->SetEnabled(false);
    left->SetEnabled(true);
    right->SetEnabled(true);
    const Picture p = Draw();
    EXPECT_EQ(p.At(kWidth / 2, kHeight / 2), c.middle);
    EXPECT_EQ(p.At(kWidth / 2, 0), c.middle);
    EXPECT_EQ(p.At(2, kHeight / 2), c.alpha > 0.0f ? kBluePx : kBlackPx);
  }
}

}  // namespace
