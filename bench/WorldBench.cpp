// Frame cost of the world with all four screens loaded: platforms scrolling and recycling,
// backgrounds, and enemies walking or bobbing, on a drawn stage of the "GameOver" launch.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/AllocCounter.h"
#include "platform/Engine.h"
#include "platform/Settings.h"
#include "scenes/SceneList.h"
#include "world/GestionScreensScript.h"

namespace {

constexpr int kWarmupFrames = 240;

void BM_WorldFrame(benchmark::State& state) {
  bench::TempFolder temp;
  Engine engine(bench::GameConfig(temp));
  RegisterScenes(engine);
  engine.settings.Override("ecranUILancement=GameOver");
  engine.settings.Override("testStage=" + std::to_string(state.range(0)));
  engine.LoadSceneNow("LaunchScene");
  for (int i = 0; i < kWarmupFrames; ++i) engine.Frame();
  GestionScreensScript* gestion = GestionScreensScript::instance;
  if (!gestion) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  // Every screen shown and scrolling, as while rainbows cross the view.
  for (int n = 1; n < GestionScreensScript::combienScreens; ++n)
    gestion->ChargeNextStage(static_cast<int>(state.range(0)), n, 0);
  for (int i = 0; i < kWarmupFrames; ++i) engine.Frame();

  std::vector<double> sim;
  sim.reserve(1 << 18);
  const std::size_t news0 = HeapAllocations();
  const std::size_t mallocs0 = MallocCalls();
  for (auto _ : state) {
    engine.Frame();
    if (sim.size() < sim.capacity()) sim.push_back(engine.lastFrameCost().simMicros);
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["allocsPerFrame"] = static_cast<double>(HeapAllocations() - news0) / n;
  state.counters["mallocsPerFrame"] = static_cast<double>(MallocCalls() - mallocs0) / n;
  double sum = 0.0;
  for (double v : sim) sum += v;
  state.counters["simMeanUs"] = sim.empty() ? 0.0 : sum / static_cast<double>(sim.size());
}

}  // namespace

// A joined stage with walkers, the surf stage with bobbers, a gapped one.
BENCHMARK(BM_WorldFrame)->Arg(2)->Arg(5)->Arg(7)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
