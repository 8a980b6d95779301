/*
 * Renders one sprite per pose and checks that its lit pixels fill the rectangle its renderer
 * reports as its bounds. Each pose sets a parent rotation, a child rotation and scale, and two
 * flip flags; the test builds that pair of objects, draws a frame, scans the picture for pixels
 * that are not black, and converts their extremes back to world units for comparison with
 * Bounds().
 */
#include "EngineFixture.h"

#include "platform/Sprite.h"
#include "platform/SpriteAtlas.h"
#include "platform/SpriteRenderer.h"

#include <algorithm>
#include <string>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

struct PoseCase {
  const char* name;
  Vec3 parentEuler;
  Vec3 euler;
  Vec3 scale;
  bool flipX;
  bool flipY;
};

class EngineSpritesTest : public DrawingTest, public ::testing::WithParamInterface<PoseCase> {};

// The renderer, culling, areas and children all read one world transform: a sprite with an
// off-centre pivot shows at once if the drawing turns or mirrors it differently.
TEST_P(EngineSpritesTest, SpriteIsDrawnExactlyOverTheBoundsItIsCulledBy) {
  const PoseCase& c = GetParam();
  MakeCamera({}, 8.0f, {"Default"});
  Sprite corner = engine().atlas.Get("white");
  corner.pivotX = 0.0f;
  corner.pivotY = 0.0f;
  SpriteRenderer* s = nullptr;
  engine().Build([&] {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform.localEuler = c.parentEuler;
    GameObject* g = GameObject::Create("Sprite", parent);
    g->transform.localEuler = c.euler;
    g->transform.localScale = c.scale;
    s = g->AddComponent<SpriteRenderer>(&corner);
    // Unequal sides make a quarter turn visible, because width and height change places in the
    // expected rectangle.
    s->SetDrawnSize({2.0f, 6.0f});
    s->flipX = c.flipX;
    s->flipY = c.flipY;
  });
  const Picture p = Draw();

  // The limits start inverted so that the first lit pixel sets all four. If nothing is lit, x1
  // stays at -1, which the assertion after the scan catches.
  int x0 = kWidth, x1 = -1, y0 = kHeight, y1 = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (!(p.At(x, y) == kBlackPx)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  ASSERT_GE(x1, 0) << "nothing drawn";
  // 4 px a unit, origin at the screen centre, y up.
  const Rect b = s->Bounds();
  // Pixel indices are inclusive, so the far edge lies one pixel beyond the last lit one: columns
  // 32 to 39 give 0 and (39 + 1 - 32) / 4 = 2 units. Rows count downwards, so the largest row, y1,
  // gives the bottom edge. The tolerance of 0.3 units is slightly more than one pixel, 0.25.
  EXPECT_NEAR((x0 - 32) / 4.0f, b.x, 0.3f);
  EXPECT_NEAR((x1 + 1 - 32) / 4.0f, b.x + b.w, 0.3f);
  EXPECT_NEAR((32 - y1 - 1) / 4.0f, b.y, 0.3f);
  EXPECT_NEAR((32 - y0) / 4.0f, b.y + b.h, 0.3f);
}

// Combined poses matter because rotations do not commute: mirroring the parent and turning the
// child differs from the reverse. The names become test name suffixes, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Poses, EngineSpritesTest,
    ::testing::Values(PoseCase{"Plain", {}, {}, {1, 1, 1}, false, false},
                      PoseCase{"Turned", {}, {0, 0, 90}, {1, 1, 1}, false, false},
                      PoseCase{"Mirrored", {}, {0, 180, 0}, {1, 1, 1}, false, false},
                      PoseCase{"MirroredAndTurned", {}, {0, 180, 90}, {1, 1, 1}, false, false},
                      PoseCase{"MirroredParentTurnedChild", {0, 180, 0}, {0, 0, 90}, {1, 1, 1}, false, false},
                      PoseCase{"TurnedParentMirroredChild", {0, 0, 90}, {0, 180, 0}, {1, 1, 1}, false, false},
                      PoseCase{"UpsideDownAndTurned", {}, {180, 0, -90}, {1, 1, 1}, false, false},
                      PoseCase{"NegativeScaleTurned", {}, {0, 0, 90}, {-1, 1, 1}, false, false},
                      PoseCase{"FlippedX", {}, {}, {1, 1, 1}, true, false},
                      PoseCase{"FlippedXTurned", {}, {0, 0, 90}, {1, 1, 1}, true, false},
                      PoseCase{"FlippedXOnMirrored", {}, {0, 180, 0}, {1, 1, 1}, true, false},
                      PoseCase{"FlippedY", {}, {}, {1, 1, 1}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
