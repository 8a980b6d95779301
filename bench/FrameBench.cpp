// Per-frame cost of the engine loop: simulation alone, and software drawing alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/AllocCounter.h"
#include "platform/Behaviour.h"
#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"
#include "platform/SpriteAtlas.h"
#include "platform/SpriteRenderer.h"
#include "platform/Trigger2D.h"

namespace {

// Half the view in world units: 38.25 * 1280 / 720 makes the half width 68, so the world has the
// shape of the 1280x720 picture. Spawning, turning round and the zone grid are all measured from
// these two.
constexpr float kHalfHeight = 38.25f;
constexpr float kHalfWidth = kHalfHeight * 1280.0f / 720.0f;
// Long enough for every body to have fallen through and wrapped at least once, so the
// contact and event buffers have reached their working size.
constexpr int kWarmupFrames = 240;

struct Tally {
  long long enters = 0;
  long long stays = 0;
  long long exits = 0;
};
// Shared by all the counting behaviours, so the simulation benchmark clears it after warm-up;
// otherwise meetings from the warm-up and from earlier runs would be divided into its per-frame
// figures.
Tally g_tally;

class CountsMeetings : public Behaviour {
 public:
  void OnTriggerEnter(Trigger2D&) override { ++g_tally.enters; }
  void OnTriggerStay(Trigger2D&) override { ++g_tally.stays; }
  void OnTriggerExit(Trigger2D&) override { ++g_tally.exits; }
};

// Falls, drifts sideways, and is thrown back in from the top once below the view.
class Faller final : public CountsMeetings {
 public:
  Body2D* body = nullptr;
  void OnPhysics() override {
    Transform& t = body->transform();
    const Vec3 p = t.position();
    Random& r = Engine::Get().random;
    // Wraps from below -44.25 to 42.25, both outside the view. Vertical speed restarts at zero, so
    // it does not build up from one fall to the next. The return matters: the position read above
    // is stale by now.
    if (p.y < -kHalfHeight - 6.0f) {
      t.SetPosition(r.Range(-kHalfWidth, kHalfWidth), kHalfHeight + 4.0f);
      body->SetVelocity({r.Range(-12.0f, 12.0f), 0.0f});
      return;
    }
    const Vec2 v = body->velocity();
    // Turns back only a body that is still moving outward. One at x = 69 with v.x = 5 gets -5; if
    // it is still past 68 on the next step, the sign test leaves it alone instead of flipping it
    // outward again.
    if ((p.x > kHalfWidth && v.x > 0.0f) || (p.x < -kHalfWidth && v.x < 0.0f)) body->SetVelocity({-v.x, v.y});
  }
};

// Patrols a box inside the view, turning round at its edges.
class Patroller final : public CountsMeetings {
 public:
  Body2D* body = nullptr;
  void OnPhysics() override {
    const Vec3 p = body->transform().position();
    Vec2 v = body->velocity();
    // The turning lines lie 4 units inside the view, at 64 across and 34.25 up. As with the
    // fallers, the velocity sign keeps a body beyond a line from flipping every step. The axes are
    // tested apart, so a corner reverses both.
    const bool outX = (p.x > kHalfWidth - 4.0f && v.x > 0.0f) || (p.x < -kHalfWidth + 4.0f && v.x < 0.0f);
    const bool outY = (p.y > kHalfHeight - 4.0f && v.y > 0.0f) || (p.y < -kHalfHeight + 4.0f && v.y < 0.0f);
    if (outX) v.x = -v.x;
    if (outY) v.y = -v.y;
    if (outX || outY) body->SetVelocity(v);
  }
};

// A body-less area that also keeps a per-frame figure, as a scoring zone would.
class Zone final : public CountsMeetings {
 public:
  // Enters less exits, so overlapping visitors are counted singly: with two inside, one leaving
  // gives 1 and the zone still counts as occupied.
  int inside = 0;
  long long occupiedFrames = 0;
  // Replaces the base's counting, so it has to forward the call; without that the zones' meetings
  // would be absent from the tally. The exit below does the same.
  void OnTriggerEnter(Trigger2D& other) override {
    ++inside;
    CountsMeetings::OnTriggerEnter(other);
  }
  void OnTriggerExit(Trigger2D& other) override {
    --inside;
    CountsMeetings::OnTriggerExit(other);
  }
  void OnFrame() override {
    if (inside > 0) ++occupiedFrames;
  }
};

EngineConfig Config(const bench::TempFolder& temp, bool render) {
  EngineConfig c;
  c.headless = true;
  c.render = render;
  c.audioDevice = false;
  c.width = 1280;
  c.height = 720;
  c.seed = 7;
  c.dataDir = temp / "data";
  c.assetsDir = render ? DB_ASSETS_DIR : "";
  // The sprite world is drawn from the sandbox's art.
  if (render) c.atlasDir = DB_ASSETS_DIR "/sandbox";
  return c;
}

// 130 falling, spinning bodies, 90 patrolling kinematic ones and 80 body-less zones laid in
// a grid: 300 objects, each with a trigger area and a behaviour. At zoneScale 1 the zones
// overlap their neighbours and cover most of the view; at 0.5 about a fifth of it.
void BuildTriggerWorld(Engine& e, float zoneScale) {
  // The engine's seeded generator supplies all the variety here and the fallers' later respawns,
  // so adding, removing or reordering a draw changes the whole world and makes figures
  // incomparable with earlier ones. zoneScale multiplies after the draws, so the sparse and dense
  // worlds start with the same bodies, positions and angles.
  Random& r = e.random;
  e.Build([&] {
    for (int i = 0; i < 130; ++i) {
      GameObject* g = GameObject::Create("Faller" + std::to_string(i));
      g->transform.localPosition = {r.Range(-kHalfWidth, kHalfWidth),
                                    r.Range(-kHalfHeight, kHalfHeight + 4.0f), 0.0f};
      auto* b = g->AddComponent<Body2D>(Body2D::Type::Dynamic);
      b->SetGravityScale(r.Range(0.02f, 0.12f));
      b->SetVelocity({r.Range(-12.0f, 12.0f), 0.0f});
      b->SetAngularVelocity(r.Range(-90.0f, 90.0f));
      const float s = r.Range(1.5f, 4.5f);
      g->AddComponent<BoxTrigger>(Vec2{s, s});
      g->AddComponent<Faller>()->body = b;
    }
    for (int i = 0; i < 90; ++i) {
      GameObject* g = GameObject::Create("Patroller" + std::to_string(i));
      g->transform.localPosition = {r.Range(-kHalfWidth + 5.0f, kHalfWidth - 5.0f),
                                    r.Range(-kHalfHeight + 5.0f, kHalfHeight - 5.0f), 0.0f};
      auto* b = g->AddComponent<Body2D>(Body2D::Type::Kinematic);
      b->SetConstraints(Body2D::FreezeRotation);
      // Speed and direction are drawn separately, so a patroller moves sideways at 6 at the least
      // and keeps crossing zones; a single draw from -28 to 28 could leave some almost still.
      const float sx = r.Range(6.0f, 28.0f) * (r.Value() < 0.5f ? -1.0f : 1.0f);
      const float sy = r.Range(-8.0f, 8.0f);
      b->SetVelocity({sx, sy});
      g->AddComponent<BoxTrigger>(Vec2{r.Range(2.0f, 8.0f), r.Range(2.0f, 5.0f)});
      g->AddComponent<Patroller>()->body = b;
    }
    constexpr int kCols = 10, kRows = 8;
    for (int i = 0; i < kCols * kRows; ++i) {
      GameObject* g = GameObject::Create("Zone" + std::to_string(i));
      // Centres of a 10 by 8 grid of cells, each 13.6 by 9.5625 units. Zone 0 sits at x = -68 +
      // 136 * 0.5 / 10 = -61.2. The integer division on the next line is intended: it yields the
      // row. Boxes average 13 by 9 at full scale, about 90% of a cell, and a quarter of that at
      // half scale.
      const float x = -kHalfWidth + (2.0f * kHalfWidth) * (static_cast<float>(i % kCols) + 0.5f) / kCols;
      const float y = -kHalfHeight + (2.0f * kHalfHeight) * (static_cast<float>(i / kCols) + 0.5f) / kRows;
      g->transform.localPosition = {x, y, 0.0f};
      g->transform.localEuler.z = r.Range(0.0f, 45.0f);
      g->AddComponent<BoxTrigger>(Vec2{r.Range(8.0f, 18.0f) * zoneScale, r.Range(6.0f, 12.0f) * zoneScale});
      g->AddComponent<Zone>();
    }
  });
}

struct FrameStats {
  std::vector<double> micros;
  explicit FrameStats(std::size_t reserve) { micros.reserve(reserve); }
  void Add(double us) {
    // Samples beyond the reserved room are dropped, because growing the vector inside the timed
    // loop would be counted as an allocation of the frame. On a very long run the mean and
    // percentile therefore describe the earliest frames.
    if (micros.size() < micros.capacity()) micros.push_back(us);
  }
  double Mean() const {
    double s = 0.0;
    for (double v : micros) s += v;
    return micros.empty() ? 0.0 : s / static_cast<double>(micros.size());
  }
  // Nearest-rank percentile: 150 samples give ceil(148.5) - 1 = 148, the 149th smallest. The empty
  // case must leave first, since 0 - 1 would wrap round in an unsigned index. Sorting happens in
  // place, so the samples lose their frame order.
  double P99() {
    if (micros.empty()) return 0.0;
    std::sort(micros.begin(), micros.end());
    const auto i = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(micros.size()))) - 1;
    return micros[std::min(i, micros.size() - 1)];
  }
};

void SetAllocCounters(benchmark::State& state, std::size_t news, std::size_t mallocs) {
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["allocsPerFrame"] = static_cast<double>(news) / n;
  state.counters["mallocsPerFrame"] = static_cast<double>(mallocs) / n;
}

void BM_SimFrame300Bodies(benchmark::State& state, float zoneScale) {
  // Declared before the engine so that it is destroyed after it: the engine's data folder lies
  // inside.
  bench::TempFolder temp;
  Engine engine(Config(temp, false));
  BuildTriggerWorld(engine, zoneScale);
  for (int i = 0; i < kWarmupFrames; ++i) engine.Frame();
  g_tally = {};
  FrameStats stats(1 << 18);
  long long pairs = 0;

  // Read after the world, the warm-up and the sample buffer have made their allocations, so the
  // differences hold the loop's alone. They are taken again before any counter is set, as
  // inserting into the counter map allocates too.
  const std::size_t news0 = HeapAllocations();
  const std::size_t mallocs0 = MallocCalls();
  for (auto _ : state) {
    engine.Frame();
    stats.Add(engine.lastFrameCost().simMicros);
    pairs += engine.physics.touchingPairs();
  }
  const std::size_t news = HeapAllocations() - news0;
  const std::size_t mallocs = MallocCalls() - mallocs0;

  SetAllocCounters(state, news, mallocs);
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["simMeanUs"] = stats.Mean();
  state.counters["simP99Us"] = stats.P99();
  state.counters["touchingPairs"] = static_cast<double>(pairs) / n;
  state.counters["entersPerFrame"] = static_cast<double>(g_tally.enters) / n;
  state.counters["staysPerFrame"] = static_cast<double>(g_tally.stays) / n;
  state.counters["exitsPerFrame"] = static_cast<double>(g_tally.exits) / n;
  // A world in which nothing meets would run fast and look like a good result, so each kind of
  // callback must have come at least once.
  if (g_tally.enters == 0 || g_tally.stays == 0 || g_tally.exits == 0)
    state.SkipWithError("the world delivered no enter, stay or exit: it measures nothing");
}
BENCHMARK_CAPTURE(BM_SimFrame300Bodies, sparseZones, 0.5f)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_SimFrame300Bodies, denseZones, 1.0f)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// 400 sprites in one 1280x720 view: two full-height backgrounds, a ground row, and props of
// every size, a quarter of them tinted translucent; `turned` of the props are rotated or
// mirrored, which the software renderer draws by another, slower path.
void BuildSpriteWorld(Engine& e, int turned) {
  Random& r = e.random;
  const char* props[] = {"sandbox-box", "sandbox-ball", "sandbox-star", "sandbox-zone"};
  e.Build([&] {
    GameObject* cam = GameObject::Create("Camera");
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = kHalfHeight;
    c->cullingMask = e.layers.Mask({"Default"});
    int made = 0;
    auto add = [&](const char* sprite, float x, float y, int order) {
      // The index goes up inside this helper, so the loop below picks a prop by the old value and
      // tests for a tint with the new one. The tint therefore falls on the props at index 3 of the
      // list: 98 of the 391.
      GameObject* g = GameObject::Create("Sprite" + std::to_string(made++));
      g->transform.localPosition = {x, y, 0.0f};
      auto* s = g->AddComponent<SpriteRenderer>(&e.atlas.Get(sprite));
      s->sortingOrder = order;
      return s;
    };
    add("sandbox-back0", -34.0f, 0.0f, 0);
    add("sandbox-back1", 34.0f, 0.0f, 0);
    for (int i = 0; i < 7; ++i) add("sandbox-ground0", -60.0f + 20.0f * static_cast<float>(i), -22.0f, 10);
    int turnedLeft = turned;
    while (made < 400) {
      SpriteRenderer* s = add(props[made % 4], r.Range(-kHalfWidth, kHalfWidth),
                              r.Range(-kHalfHeight, kHalfHeight), r.Range(1, 40));
      const float k = r.Range(0.6f, 2.0f);
      s->gameObject()->transform.localScale = {k, k, 1.0f};
      if (made % 4 == 0)
        s->color = {r.Range(0.5f, 1.0f), r.Range(0.5f, 1.0f), r.Range(0.5f, 1.0f), r.Range(0.5f, 0.9f)};
      if (turnedLeft > 0) {
        // Counts down from `turned`, alternating: 40 rotates on even values and mirrors on odd
        // ones, 20 each, all among the first 40 props. A rotation takes an extra draw, which
        // shifts the later props' places, so compare variants with drawnMpx in view.
        if (turnedLeft-- % 2 == 0)
          s->gameObject()->transform.localEuler.z = r.Range(10.0f, 350.0f);
        else
          s->flipX = true;
      }
    }
  });
}

// Screen pixels the sprites' boxes cover, overdraw counted: the work the blitter is given.
double DrawnMegapixels(Engine& e) {
  const Camera& cam = *e.cameras().front();
  const Rect view = cam.WorldView(e.screenWidth(), e.screenHeight());
  const float ppu = cam.PixelsPerUnit(e.screenWidth(), e.screenHeight());
  double px = 0.0;
  for (const SpriteRenderer* s : e.sprites()) {
    const Rect b = s->Bounds();
    // Overlap of the box with the view, negative when they are apart. A box from 60 to 80 against
    // a right edge of 68 leaves 8 units. Both sides are tested because two negatives would
    // multiply into a false area.
    const float w = std::min(b.x + b.w, view.x + view.w) - std::max(b.x, view.x);
    const float h = std::min(b.y + b.h, view.y + view.h) - std::max(b.y, view.y);
    if (w > 0.0f && h > 0.0f) px += static_cast<double>(w * ppu) * static_cast<double>(h * ppu);
  }
  return px * 1e-6;
}

void BM_RenderFrame400Sprites(benchmark::State& state) {
  bench::TempFolder temp;
  Engine engine(Config(temp, true));
  BuildSpriteWorld(engine, static_cast<int>(state.range(0)));
  for (int i = 0; i < 30; ++i) engine.Frame();
  FrameStats sim(1 << 16);

  const std::size_t news0 = HeapAllocations();
  const std::size_t mallocs0 = MallocCalls();
  for (auto _ : state) {
    engine.Frame();
    const FrameCost cost = engine.lastFrameCost();
    // The reported time is the engine's own drawing time, converted to seconds; simulation goes
    // into a counter instead. With manual timing each iteration has to set this.
    state.SetIterationTime(cost.renderMicros * 1e-6);
    sim.Add(cost.simMicros);
  }
  const std::size_t news = HeapAllocations() - news0;
  const std::size_t mallocs = MallocCalls() - mallocs0;

  SetAllocCounters(state, news, mallocs);
  state.counters["simMeanUs"] = sim.Mean();
  state.counters["sprites"] = static_cast<double>(engine.sprites().size());
  // Measured once, after the loop: these sprites have no bodies or behaviours to move them, so one
  // figure stands for each frame.
  state.counters["drawnMpx"] = DrawnMegapixels(engine);
}
BENCHMARK(BM_RenderFrame400Sprites)
    ->ArgName("turned")
    ->Arg(0)
    ->Arg(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
