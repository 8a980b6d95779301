/*
 * Checks the trigger areas and bodies of the physics world through the callbacks and positions
 * they produce. Most tests place areas with MakeArea, run whole frames and compare the sorted
 * trigger entries from Events, which empties the log as it reads. Moving an object through its
 * transform takes effect in the physics of the next frame, so a check follows a Frame call unless
 * the callback is expected at once. Parameterised tests cover pairings of bodies and shapes, gaps,
 * motion and refused shapes. The last test counts allocations while many areas meet.
 */
#include "EngineFixture.h"

#include "app/AllocCounter.h"

#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/PolygonTrigger.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

// What moves an area: a body of one of two types, or None for a trigger on an object without a
// Body2D.
enum class Carrier { Dynamic, Kinematic, None };
enum class Shape { Box, Polygon };

struct Side {
  Carrier carrier;
  Shape shape;
};

// The diamond and the square both reach 2 units from the centre along the axes, like the 4 by 4
// box, so one set of distances serves for all of them.
const Vec2 kDiamond[4] = {{0.0f, -2.0f}, {2.0f, 0.0f}, {0.0f, 2.0f}, {-2.0f, 0.0f}};
const Vec2 kSquare[4] = {{-2.0f, -2.0f}, {2.0f, -2.0f}, {2.0f, 2.0f}, {-2.0f, 2.0f}};

class EnginePhysicsTest : public EngineTest {
 protected:
  // Bodies here do not fall, so that only the test moves them.
  GameObject* MakeArea(const std::string& name, Side side, Vec2 at) {
    GameObject* g = nullptr;
    // All components are added in one build, so the object comes to life with its body, area and
    // recorder in place.
    engine().Build([&] {
      g = GameObject::Create(name);
      g->transform.localPosition = {at.x, at.y, 0.0f};
      if (side.carrier != Carrier::None)
        g->AddComponent<Body2D>(side.carrier == Carrier::Dynamic ? Body2D::Type::Dynamic
                                                                 : Body2D::Type::Kinematic)
            ->SetGravityScale(0.0f);
      if (side.shape == Shape::Box)
        g->AddComponent<BoxTrigger>(Vec2{4.0f, 4.0f});
      else
        g->AddComponent<PolygonTrigger>(kDiamond, 4);
      // The recorder carries the object's name, which is how an entry such as A.Enter:B tells who
      // heard it.
      g->AddComponent<Recorder>(&log_, name);
    });
    return g;
  }
  // Returns null for an object with neither shape.
  static Trigger2D* AreaOf(GameObject* g) {
    if (auto* b = g->GetComponent<BoxTrigger>()) return b;
    return g->GetComponent<PolygonTrigger>();
  }
  /// The trigger callbacks logged so far, sorted, emptied.
  Log Events() {
    Log out;
    // Trigger entries name the other side after a colon; entries such as A.Physics have none and
    // are dropped. Sorting removes the order in which the two sides were told, which these tests
    // do not fix.
    for (const std::string& e : Take())
      if (e.find(':') != std::string::npos) out.push_back(e);
    std::sort(out.begin(), out.end());
    return out;
  }
};

struct PairCase {
  const char* name;
  Side a;
  Side b;
};

// Two areas can meet when at least one of them has a body. Two bodyless ones stay silent even when
// they overlap.
bool Meet(const PairCase& c) { return c.a.carrier != Carrier::None || c.b.carrier != Carrier::None; }

class EnginePhysicsPairTest : public EnginePhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(EnginePhysicsPairTest, EnterStayEveryStepExitAndExitOnDisableAndDeactivation) {
  const PairCase& c = GetParam();
  const bool meet = Meet(c);
  // Builds the expected entries in sorted order, A before B, or an empty log for a pair that
  // cannot meet.
  auto both = [&](const char* kind) {
    return meet ? Log{std::string("A.") + kind + ":B", std::string("B.") + kind + ":A"} : Log{};
  };
  // Far enough away that the first frame finds no meeting.
  GameObject* a = MakeArea("A", c.a, {-30.0f, 0.0f});
  MakeArea("B", c.b, {0.0f, 0.0f});
  engine().Frame();
  EXPECT_EQ(Events(), Log{});

  a->transform.SetPosition(0.5f, 0.5f);
  engine().Frame();
  EXPECT_EQ(Events(), both("Enter"));

  // Three physics steps in one frame, so either side must hear Stay three times: once a step, not
  // once a frame.
  engine().time.timeScale = 3.0f;
  engine().Frame();
  const Log stays =
      meet ? Log{"A.Stay:B", "A.Stay:B", "A.Stay:B", "B.Stay:A", "B.Stay:A", "B.Stay:A"} : Log{};
  EXPECT_EQ(Events(), stays);
  engine().time.timeScale = 1.0f;

  a->transform.SetPosition(-30.0f, 0.0f);
  engine().Frame();
  EXPECT_EQ(Events(), both("Exit"));
  // The exit is told once; a further frame apart adds nothing.
  engine().Frame();
  EXPECT_EQ(Events(), Log{});

  a->transform.SetPosition(0.5f, 0.5f);
  engine().Frame();
  EXPECT_EQ(Events(), both("Enter"));
  // Disabling the area reports the exit straight away, before another frame. Both sides hear it,
  // because A's object and its recorder are still active.
  AreaOf(a)->SetEnabled(false);
  EXPECT_EQ(Events(), both("Exit"));
  engine().Frame();
  EXPECT_EQ(Events(), Log{});
  AreaOf(a)->SetEnabled(true);
  // Enabled again in the same place, the area counts as newly arrived, so the pair gets Enter and
  // not Stay.
  engine().Frame();
  EXPECT_EQ(Events(), both("Enter"));

  // A switched-off object hears nothing; the other side is told it left.
  a->SetActive(false);
  EXPECT_EQ(Events(), meet ? Log{"B.Exit:A"} : Log{});
  engine().Frame();
  EXPECT_EQ(Events(), Log{});
  // As with the area alone, coming back starts a new meeting.
  a->SetActive(true);
  engine().Frame();
  EXPECT_EQ(Events(), both("Enter"));
}

constexpr Side kDynBox{Carrier::Dynamic, Shape::Box};
constexpr Side kDynPoly{Carrier::Dynamic, Shape::Polygon};
constexpr Side kKinBox{Carrier::Kinematic, Shape::Box};
constexpr Side kKinPoly{Carrier::Kinematic, Shape::Polygon};
constexpr Side kFreeBox{Carrier::None, Shape::Box};
constexpr Side kFreePoly{Carrier::None, Shape::Polygon};

// The last two pairs have no body on either side and expect silence throughout. The others mix
// body types and shapes, with the body on either side, so that the result does not hang on which
// object was made first.
INSTANTIATE_TEST_SUITE_P(Pairings, EnginePhysicsPairTest,
                         ::testing::Values(PairCase{"DynamicBoxOnBodylessBox", kDynBox, kFreeBox},
                                           PairCase{"DynamicPolygonOnBodylessPolygon", kDynPoly, kFreePoly},
                                           PairCase{"KinematicBoxOnBodylessPolygon", kKinBox, kFreePoly},
                                           PairCase{"KinematicPolygonOnBodylessBox", kKinPoly, kFreeBox},
                                           PairCase{"BodylessBoxOnKinematicBox", kFreeBox, kKinBox},
                                           PairCase{"DynamicBoxOnKinematicPolygon", kDynBox, kKinPoly},
                                           PairCase{"KinematicBoxOnKinematicBox", kKinBox, kKinBox},
                                           PairCase{"DynamicPolygonOnDynamicBox", kDynPoly, kDynBox},
                                           PairCase{"BodylessBoxOnBodylessPolygon", kFreeBox, kFreePoly},
                                           PairCase{"BodylessBoxOnBodylessBox", kFreeBox, kFreeBox}),
                         [](const auto& info) { return std::string(info.param.name); });

// Jumps onto the other area from inside the first physics step.
class Jumper : public Recorder {
 public:
  using Recorder::Recorder;
  // Logs first, then jumps once. The flag keeps later steps from moving the object again.
  void OnPhysics() override {
    Recorder::OnPhysics();
    if (!jumped) transform().SetPosition(0.0f, 0.0f);
    jumped = true;
  }
  bool jumped = false;
};

TEST_F(EnginePhysicsTest, TriggerCallbacksComeRightAfterTheStepThatFoundThem) {
  engine().Build([&] {
    GameObject* a = GameObject::Create("A");
    a->transform.localPosition = {-30.0f, 0.0f, 0.0f};
    a->AddComponent<Body2D>(Body2D::Type::Kinematic);
    a->AddComponent<BoxTrigger>(Vec2{2.0f, 2.0f});
    a->AddComponent<Jumper>(&log_, "A");
    GameObject* b = GameObject::Create("B");
    b->AddComponent<BoxTrigger>(Vec2{2.0f, 2.0f});
    b->AddComponent<Recorder>(&log_, "B");
  });
  Take();
  // Two physics steps in a frame show whether the callbacks come between the steps or are saved up
  // for the end.
  engine().time.timeScale = 2.0f;
  engine().Frame();
  Log log = Take();
  // Without the two Start entries ten remain: two Physics, two Enter, two Physics, two Stay and
  // two Frame.
  std::erase_if(log, [](const std::string& e) { return e.find("Start") != std::string::npos; });
  ASSERT_EQ(log.size(), 10u);
  // Entries 2 and 3 directly follow the first pair of Physics entries. Either side may be told
  // first.
  const Log enters(log.begin() + 2, log.begin() + 4);
  EXPECT_TRUE((enters == Log{"A.Enter:B", "B.Enter:A"}) || (enters == Log{"B.Enter:A", "A.Enter:B"}));
  EXPECT_EQ(Log(log.begin() + 4, log.end()),
            (Log{"A.Physics", "B.Physics", "A.Stay:B", "B.Stay:A", "A.Frame", "B.Frame"}));
}

TEST_F(EnginePhysicsTest, FallingBodyEntersInTheStepItsAreaFirstOverlaps) {
  GameObject* ball = nullptr;
  float previousY = 0.0f;
  float enteredAt = 0.0f;
  int enters = 0;

  // Passes its hooks on to the test. Both functions must be set before the first frame, since
  // calling an empty std::function throws.
  class Watcher : public Behaviour {
   public:
    std::function<void()> onPhysics;
    std::function<void()> onEnter;
    void OnPhysics() override { onPhysics(); }
    void OnTriggerEnter(Trigger2D&) override { onEnter(); }
  };
  engine().Build([&] {
    GameObject* zone = GameObject::Create("Zone");
    zone->AddComponent<BoxTrigger>(Vec2{10.0f, 2.0f});
    ball = GameObject::Create("Ball");
    ball->transform.localPosition = {0.0f, 20.0f, 0.0f};
    ball->AddComponent<Body2D>(Body2D::Type::Dynamic);
    ball->AddComponent<BoxTrigger>(Vec2{2.0f, 2.0f});
    auto* w = ball->AddComponent<Watcher>();
    // Runs before the world moves the ball, so it holds the height from before the step in which
    // the meeting is found.
    w->onPhysics = [&] { previousY = ball->transform.position().y; };
    w->onEnter = [&] {
      ++enters;
      enteredAt = ball->transform.position().y;
    };
  });
  // A fall of 18 units takes about 25 frames, so 60 is ample and keeps the loop finite.
  for (int i = 0; i < 60 && enters == 0; ++i) engine().Frame();
  ASSERT_EQ(enters, 1);
  // Touching means the ball's bottom (y - 1) reached the zone's top (1).
  EXPECT_LE(enteredAt, 2.0f);
  // The height before the step was still clear of the zone, so the meeting was not reported a step
  // late.
  EXPECT_GT(previousY, 2.0f);
}

struct GapCase {
  const char* name;
  Shape shape;
  float gap;  // between the facing edges; negative overlaps
  bool meet;
};

class EnginePhysicsGapTest : public EnginePhysicsTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(EnginePhysicsGapTest, AreasMeetOnlyWhenTheirShapesOverlap) {
  const GapCase& c = GetParam();
  // Both shapes reach 2 units right and left of their centres.
  MakeArea("Zone", {Carrier::None, c.shape}, {0.0f, 0.0f});
  // The half widths add up to 4, so an offset of 4 + gap puts the facing edges exactly the gap
  // apart: with -0.01 the box's left edge is at 1.99 and the zone reaches 2.
  MakeArea("Bullet", kKinBox, {4.0f + c.gap, 0.0f});
  engine().Frame();
  EXPECT_EQ(Events(), c.meet ? (Log{"Bullet.Enter:Zone", "Zone.Enter:Bullet"}) : Log{});
}

TEST_F(EnginePhysicsTest, AreasOfOneGroupNeverMeetEachOtherButMeetTheRest) {
  const Side kDynBoxSide{Carrier::Dynamic, Shape::Box};
  GameObject* a = MakeArea("A", kDynBoxSide, {0.0f, 0.0f});
  GameObject* b = MakeArea("B", kDynBoxSide, {1.0f, 0.0f});
  GameObject* c = MakeArea("C", kDynBoxSide, {0.5f, 1.0f});
  // The groups are set before the first frame, so no meeting has been found under the old values.
  // A and B overlap but share group 1 and stay silent; C is in group 2 and meets both.
  AreaOf(a)->group = 1;
  AreaOf(b)->group = 1;
  AreaOf(c)->group = 2;
  engine().Frame();
  EXPECT_EQ(Events(), (Log{"A.Enter:C", "B.Enter:C", "C.Enter:A", "C.Enter:B"}));
}

// The pairs at a hundredth either side of touching show that no margin around a box counts as
// overlap. For the diamond the tip at x = 2 is the part that faces the bullet.
INSTANTIATE_TEST_SUITE_P(Gaps, EnginePhysicsGapTest,
                         ::testing::Values(GapCase{"BoxesATenthApart", Shape::Box, 0.1f, false},
                                           GapCase{"BoxesAHundredthApart", Shape::Box, 0.01f, false},
                                           GapCase{"BoxesOverlapByAHundredth", Shape::Box, -0.01f, true},
                                           GapCase{"DiamondTipATenthAway", Shape::Polygon, 0.1f, false},
                                           GapCase{"DiamondTipInside", Shape::Polygon, -0.05f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings of one body and where it should be after 60 frames, which make one second. Spin is
// in degrees a second and the angle in degrees.
struct MotionCase {
  const char* name;
  Body2D::Type type;
  float gravityScale;
  Vec2 velocity;
  float spin;
  std::uint8_t constraints;
  Vec2 position;  // after one second
  float angle;
};

class EnginePhysicsMotionTest : public EnginePhysicsTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(EnginePhysicsMotionTest, BodyMovesByGravityVelocityAndSpinWithinItsConstraints) {
  const MotionCase& c = GetParam();
  GameObject* g = nullptr;
  engine().Build([&] {
    g = GameObject::Create("Body");
    auto* b = g->AddComponent<Body2D>(c.type);
    // Everything is set inside the builder, before the body has taken its first step.
    b->SetGravityScale(c.gravityScale);
    b->SetConstraints(c.constraints);
    b->SetVelocity(c.velocity);
    b->SetAngularVelocity(c.spin);
    g->AddComponent<BoxTrigger>(Vec2{1.0f, 1.0f});
  });
  RunFrames(60);
  // Semi-implicit steps fall a little further than the exact parabola: g dt^2 n(n+1)/2.
  const Vec3 p = g->transform.position();
  EXPECT_NEAR(p.x, c.position.x, 0.05f);
  EXPECT_NEAR(p.y, c.position.y, 0.05f);
  EXPECT_NEAR(g->transform.angle(), c.angle, 0.05f);
}

// The gravity of 215.6 is summed over 60 steps: 215.6 / 3600 * 1830 is about 109.6 units down. The
// exact parabola gives 107.8, a difference far beyond the tolerance of 0.05, so the formula has to
// follow the way the steps are summed.
constexpr float kFall = -215.6f / 3600.0f * 60.0f * 61.0f / 2.0f;

// The kinematic cases keep a gravity scale of 1 and must still not fall. Freezing one axis stops
// both gravity and velocity along it and leaves the other axis free: XFrozen falls the full kFall,
// while YFrozen travels its 10 units sideways.
INSTANTIATE_TEST_SUITE_P(
    Motions, EnginePhysicsMotionTest,
    ::testing::Values(
        MotionCase{"Falls", Body2D::Type::Dynamic, 1.0f, {}, 0.0f, Body2D::None, {0.0f, kFall}, 0.0f},
        MotionCase{
            "FallsSlowly", Body2D::Type::Dynamic, 0.15f, {}, 0.0f, Body2D::None, {0.0f, 0.15f * kFall}, 0.0f},
        MotionCase{"KinematicDrifts",
                   Body2D::Type::Kinematic,
                   1.0f,
                   {10.0f, 5.0f},
                   0.0f,
                   Body2D::None,
                   {10.0f, 5.0f},
                   0.0f},
        MotionCase{"Spins", Body2D::Type::Kinematic, 1.0f, {}, 90.0f, Body2D::None, {}, 90.0f},
        MotionCase{
            "RotationFrozen", Body2D::Type::Kinematic, 1.0f, {}, 90.0f, Body2D::FreezeRotation, {}, 0.0f},
        MotionCase{"XFrozen",
                   Body2D::Type::Dynamic,
                   1.0f,
                   {10.0f, 0.0f},
                   0.0f,
                   Body2D::FreezePositionX,
                   {0.0f, kFall},
                   0.0f},
        MotionCase{"YFrozen",
                   Body2D::Type::Dynamic,
                   1.0f,
                   {10.0f, 0.0f},
                   0.0f,
                   Body2D::FreezePositionY,
                   {10.0f, 0.0f},
                   0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Says which shape the subject starts with and how that shape is then spoiled.
struct BadShapeCase {
  const char* name;
  bool box;
  std::function<void(GameObject&)> spoil;
};

// A refusal has two signs: SetPoints returns false, and the polygon keeps the four points of its
// square.
void RefusePoints(GameObject& g, std::vector<Vec2> points) {
  auto* poly = g.GetComponent<PolygonTrigger>();
  EXPECT_FALSE(poly->SetPoints(points.data(), static_cast<int>(points.size())));
  EXPECT_EQ(poly->pointCount(), 4);
}

class EnginePhysicsBadShapeTest : public EnginePhysicsTest,
                                  public ::testing::WithParamInterface<BadShapeCase> {};

TEST_P(EnginePhysicsBadShapeTest, RefusedShapeKeepsTheLastValidOneAndLeavesTheWorldWhole) {
  const BadShapeCase& c = GetParam();
  GameObject* subject = nullptr;
  engine().Build([&] {
    subject = GameObject::Create("Subject");
    if (c.box)
      subject->AddComponent<BoxTrigger>(Vec2{4.0f, 4.0f});
    else
      subject->AddComponent<PolygonTrigger>(kSquare, 4);
    subject->AddComponent<Recorder>(&log_, "Subject");
  });
  GameObject* probe = MakeArea("Probe", kKinBox, {-30.0f, 0.0f});
  // The good shape goes through one frame first, so there is a valid shape in the world to fall
  // back on.
  engine().Frame();
  c.spoil(*subject);
  // Two frames give the world the chance to take up the bad shape; the entries from that time are
  // then thrown away.
  RunFrames(2);
  Events();

  // Inside the old 4x4 square, off its centre so that a 1x1 fallback would miss.
  probe->transform.SetPosition(3.5f, 3.5f);
  // The probe covers 1.5 to 5.5 on both axes and overlaps the square's corner, which ends at 2. A
  // 1 by 1 shape would end at 0.5.
  engine().Frame();
  EXPECT_EQ(Events(), (Log{"Probe.Enter:Subject", "Subject.Enter:Probe"}));

  // A new pair far from the first shows that the world still takes in areas and finds meetings,
  // while the probe and the subject go on with Stay.
  MakeArea("Zone", kFreePoly, {60.0f, 0.0f});
  MakeArea("Bullet", kDynBox, {60.5f, 0.5f});
  engine().Frame();
  EXPECT_EQ(Events(),
            (Log{"Bullet.Enter:Zone", "Probe.Stay:Subject", "Subject.Stay:Probe", "Zone.Enter:Bullet"}));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EnginePhysicsBadShapeTest,
    ::testing::Values(BadShapeCase{"NinePoints", false,
                                   [](GameObject& g) {
                                     std::vector<Vec2> ring;
                                     // Nine corners spread evenly on a circle of radius 3. The
                                     // ring is convex and roomy, which leaves the number of points
                                     // as the reason to refuse it.
                                     for (int i = 0; i < 9; ++i) {
                                       const float t = 6.2831853f * static_cast<float>(i) / 9.0f;
                                       ring.push_back({3.0f * std::cos(t), 3.0f * std::sin(t)});
                                     }
                                     RefusePoints(g, ring);
                                   }},
                      BadShapeCase{"Collinear", false,
                                   [](GameObject& g) {
                                     // Four different points on one line enclose no area.
                                     RefusePoints(g, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
                                   }},
                      BadShapeCase{"SamePoint", false,
                                   [](GameObject& g) {
                                     RefusePoints(g, {{1, 1}, {1, 1}, {1, 1}});
                                   }},
                      BadShapeCase{"ZeroLengthBeam", false,
                                   [](GameObject& g) {
                                     // Four points but two distinct places: the rectangle has
                                     // collapsed into a segment.
                                     RefusePoints(g, {{0, -0.5f}, {0, 0.5f}, {0, 0.5f}, {0, -0.5f}});
                                   }},
                      BadShapeCase{"Speck", false,
                                   [](GameObject& g) {
                                     // A proper square, refused for its size alone: its sides are
                                     // a hundredth of a unit long.
                                     RefusePoints(g, {{0, 0}, {0.01f, 0}, {0.01f, 0.01f}, {0, 0.01f}});
                                   }},
                      BadShapeCase{"ZeroScale", false,
                                   [](GameObject& g) {
                                     // The points stay valid and SetPoints is not called. It is
                                     // the object's scale that flattens the shape to a line, so
                                     // the check has to hold when the transform is applied too.
                                     g.transform.localScale = {0.0f, 1.0f, 1.0f};
                                   }},
                      BadShapeCase{"ZeroLengthBox", true,
                                   [](GameObject& g) {
                                     // The same rule for a box: with no width it must keep acting
                                     // as the 4 by 4 one.
                                     g.GetComponent<BoxTrigger>()->SetSize({0.0f, 4.0f});
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnginePhysicsTest, PolygonBuiltFromBadPointsWaitsWithoutAShapeUntilValidPointsArrive) {
  // Three points on a line, given at construction, so there is no earlier valid shape to keep.
  const Vec2 line[3] = {{0, 0}, {1, 0}, {2, 0}};
  PolygonTrigger* poly = nullptr;
  engine().Build([&] {
    GameObject* g = GameObject::Create("Zone");
    poly = g->AddComponent<PolygonTrigger>(line, 3);
    g->AddComponent<Recorder>(&log_, "Zone");
  });
  MakeArea("Bullet", kKinBox, {0.5f, 0.5f});
  // The bullet lies over the zone's place all this time, and the polygon without points must stay
  // silent.
  RunFrames(2);
  EXPECT_EQ(poly->pointCount(), 0);
  EXPECT_EQ(Events(), Log{});

  // Valid points are accepted on a living object and take effect in the next frame, with no need
  // to make the area again.
  EXPECT_TRUE(poly->SetPoints(kSquare, 4));
  engine().Frame();
  EXPECT_EQ(Events(), (Log{"Bullet.Enter:Zone", "Zone.Enter:Bullet"}));
}

TEST_F(EnginePhysicsTest, AreaFollowsItsObjectsMirrorScaleAndOffset) {
  // Lies wholly right of its owner, from x = 2 to 4, so a mirrored or doubled copy is easy to tell
  // from the original.
  const Vec2 rightTriangle[3] = {{2.0f, -1.0f}, {4.0f, 0.0f}, {2.0f, 1.0f}};
  GameObject* owner = nullptr;
  BoxTrigger* box = nullptr;
  engine().Build([&] {
    owner = GameObject::Create("Owner");
    owner->AddComponent<PolygonTrigger>(rightTriangle, 3);
    GameObject* side = GameObject::Create("Side", owner);
    box = side->AddComponent<BoxTrigger>(Vec2{1.0f, 1.0f});
    box->SetOffset({0.0f, 10.0f});
  });
  GameObject* left = MakeArea("Left", kKinBox, {-3.0f, 0.0f});
  GameObject* far = MakeArea("Far", kKinBox, {7.0f, 0.0f});
  GameObject* high = MakeArea("High", kKinBox, {0.0f, 20.0f});
  // MakeArea gives 4 by 4 boxes. They are cut to 1 by 1 before the first frame, so that each probe
  // can be reached by just one of the placements below.
  left->GetComponent<BoxTrigger>()->SetSize({1.0f, 1.0f});
  far->GetComponent<BoxTrigger>()->SetSize({1.0f, 1.0f});
  high->GetComponent<BoxTrigger>()->SetSize({1.0f, 1.0f});
  engine().Frame();
  EXPECT_EQ(Events(), Log{});

  // A half turn about y takes the triangle to x = -4 to -2, over Left at -3. The box on Side is
  // centred on x = 0 and stays where it was. Owner has no recorder, so one side of the meeting is
  // logged.
  owner->transform.localEuler.y = 180.0f;
  engine().Frame();
  EXPECT_EQ(Events(), Log{"Left.Enter:Owner"});

  owner->transform.localEuler.y = 0.0f;
  // Back to facing right and doubled in the same frame: Left loses the triangle while Far, at 7,
  // gains it. The child's box follows its parent's scale, offset included.
  owner->transform.localScale = {2.0f, 2.0f, 1.0f};
  engine().Frame();
  // Doubled, the triangle reaches x = 8 and the offset box y = 20.
  EXPECT_EQ(Events(), (Log{"Far.Enter:Owner", "High.Enter:Side", "Left.Exit:Owner"}));
}

// The physics world grows its pair buffer and contact pool when it is made: twenty areas that
// all come to one spot at once (190 meetings) find room in them.
TEST_F(EnginePhysicsTest, AFirstCrowdOfMeetingsInPlayAllocatesNothing) {
  // Counts through a pointer and keeps no log, because storing log strings could allocate and
  // spoil the measurement.
  struct Counter : Behaviour {
    int* enters = nullptr;
    void OnTriggerEnter(Trigger2D&) override { ++*enters; }
  };
  constexpr int kAreas = 20;
  int enters = 0;
  std::vector<GameObject*> areas;
  engine().Build([&] {
    for (int i = 0; i < kAreas; ++i) {
      GameObject* g = GameObject::Create("Area" + std::to_string(i));
      // The areas stand 10 apart and are 4 wide, so none meet at first.
      g->transform.localPosition = {10.0f * static_cast<float>(i), 0.0f, 0.0f};
      g->AddComponent<Body2D>(Body2D::Type::Kinematic)->SetGravityScale(0.0f);
      g->AddComponent<BoxTrigger>(Vec2{4.0f, 4.0f});
      g->AddComponent<Counter>()->enters = &enters;
      areas.push_back(g);
    }
  });
  // Two quiet frames take the starts and other first-time work out of the measured frame.
  engine().Frame();
  engine().Frame();
  ASSERT_EQ(enters, 0);
  for (GameObject* g : areas) g->transform.localPosition = {0.0f, 0.0f, 0.0f};
  // The counter is read right before and right after the frame, so that nothing but the frame lies
  // between the readings.
  const std::size_t before = MallocCalls();
  engine().Frame();
  const std::size_t made = MallocCalls() - before;
  // Both sides of a meeting are told, so 20 * 19 = 380 calls stand for the 190 pairs. This also
  // proves that the crowd really met in the measured frame.
  EXPECT_EQ(enters, kAreas * (kAreas - 1));
  EXPECT_EQ(made, 0u);
}

}  // namespace
