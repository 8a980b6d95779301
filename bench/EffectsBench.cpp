// Frame cost of the game scene with the blood ring kept full: bursts every few frames so that
// all 200 drops are in flight or stuck, with impacts and shards playing alongside.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "BenchSupport.h"
#include "app/AllocCounter.h"
#include "effects/EclatsScript.h"
#include "effects/GestionBloodScript.h"
#include "effects/ImpactsScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "scenes/SceneList.h"

namespace {

constexpr int kWarmupFrames = 240;
constexpr int kStageCollines = 2;
constexpr int kStageVille = 3;

int Shown(const GestionBloodScript& blood) {
  int n = 0;
  for (const GameObject* g : blood.bloods) n += g->activeSelf() ? 1 : 0;
  return n;
}

// One kill's worth of effects every few frames, enough to keep the ring of drops full.
void Feed(int frame, bool bleed) {
  if (frame % 3 != 0) return;
  const float x = -20.0f + static_cast<float>(frame % 60);
  if (bleed) GestionBloodScript::instance->Active({x, 30.0f}, 0, kStageCollines, 100, MortType::Laser);
  ImpactsScript::instance->ToucheDur({x, -5.0f}, kStageVille);
}

void BM_EffectsFrame(benchmark::State& state) {
  const bool bleed = state.range(0) != 0;
  bench::TempFolder temp;
  Engine engine(bench::GameConfig(temp));
  RegisterScenes(engine);
  engine.settings.Override("testStage=2");
  engine.LoadSceneNow("LaunchScene");
  for (int i = 0; i < kWarmupFrames; ++i) engine.Frame();
  if (!GestionBloodScript::instance || !ImpactsScript::instance) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  int frame = 0;
  for (int i = 0; i < kWarmupFrames; ++i, ++frame) {
    Feed(frame, bleed);
    engine.Frame();
  }

  std::vector<double> sim;
  sim.reserve(1 << 18);
  double shown = 0.0;
  const std::size_t news0 = HeapAllocations();
  const std::size_t mallocs0 = MallocCalls();
  for (auto _ : state) {
    Feed(frame++, bleed);
    engine.Frame();
    shown += Shown(*GestionBloodScript::instance);
    if (sim.size() < sim.capacity()) sim.push_back(engine.lastFrameCost().simMicros);
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["allocsPerFrame"] = static_cast<double>(HeapAllocations() - news0) / n;
  state.counters["mallocsPerFrame"] = static_cast<double>(MallocCalls() - mallocs0) / n;
  state.counters["dropsShown"] = shown / n;
  double sum = 0.0;
  for (double v : sim) sum += v;
  state.counters["simMeanUs"] = sim.empty() ? 0.0 : sum / static_cast<double>(sim.size());
}

}  // namespace

// Without blood, then with the ring of 200 drops kept full.
BENCHMARK(BM_EffectsFrame)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
