// Frame cost of the game scene while the weapon fires: held machine gun, held laser or tapped
// fireballs, with an enemy put in the line of fire every few frames so that kills, death
// pieces and blood run alongside.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "BenchSupport.h"
#include "app/AllocCounter.h"
#include "character/PersoScript.h"
#include "world/GestionScreensScript.h"
#include "core/GameController.h"
#include "core/Variables.h"
#include "enemies/EnnemisScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "scenes/SceneList.h"
#include "weapons/WeaponScript.h"

namespace {

constexpr int kWarmupFrames = 240;
constexpr int kStageCollines = 2;
constexpr float kHauteur = 7.0f;

// A walker standing still ahead of the muzzle, in the line of fire.
void Cible(int frame) {
  if (frame % 20 != 0) return;
  EnnemisScript& ennemis = *EnnemisScript::instance;
  const int q = (frame / 20) % 4;
  const Vec2 p{10.0f + static_cast<float>(q) * 10.0f, kHauteur};
  ennemis.Active(kStageCollines, 0, q, p);
  const auto s = static_cast<std::size_t>(q);
  ennemis.vecPosition[s] = ennemis.vecPos1[s] = ennemis.vecPos2[s] = p;
}

void Tire(WeaponScript& weapon, int frame, bool tenu) {
  if (tenu) {
    if (!weapon.clicked) weapon.ClickButtonFire();
  } else if (frame % 2 == 0) {
    weapon.ClickButtonFire();
  } else {
    weapon.ReleaseButtonFire();
  }
}

void BM_WeaponFrame(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  const bool tenu = stage == 3 || stage == 4;
  bench::TempFolder temp;
  Engine engine(bench::GameConfig(temp));
  RegisterScenes(engine);
  engine.LoadSceneNow("LaunchScene");
  for (int i = 0; i < kWarmupFrames; ++i) engine.Frame();
  WeaponScript* weapon = WeaponScript::instance;
  if (!weapon || !EnnemisScript::instance || !GameController::instance) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  GestionScreensScript::instance->persoScript->transform().SetPosition(Vec3{-39.5f, kHauteur, 0.0f});
  weapon->ChargeStage(0, stage);
  weapon->SetStage(stage, 0);
  int frame = 0;
  for (int i = 0; i < kWarmupFrames; ++i, ++frame) {
    Cible(frame);
    Tire(*weapon, frame, tenu);
    engine.Frame();
  }

  std::vector<double> sim;
  sim.reserve(1 << 18);
  const int score0 = Variables::instance->score;
  const std::size_t news0 = HeapAllocations();
  for (auto _ : state) {
    Cible(frame);
    Tire(*weapon, frame++, tenu);
    engine.Frame();
    if (sim.size() < sim.capacity()) sim.push_back(engine.lastFrameCost().simMicros);
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["allocsPerFrame"] = static_cast<double>(HeapAllocations() - news0) / n;
  state.counters["killsPer100Frames"] =
      static_cast<double>(Variables::instance->score - score0) / 10.0 / n * 100.0;
  double sum = 0.0;
  for (double v : sim) sum += v;
  state.counters["simMeanUs"] = sim.empty() ? 0.0 : sum / static_cast<double>(sim.size());
}

}  // namespace

// Machine gun held, laser held, fireballs tapped.
BENCHMARK(BM_WeaponFrame)->Arg(4)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
