// Whole-process figures of the game executable: launch to first frame, and peak memory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "support/ChildProcess.h"

namespace {

const std::vector<std::string> kChildEnvironment{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                                 std::string("DB_ASSETS_DIR=") + DB_ASSETS_DIR};

// The game with the headless drivers and the cooked assets forced; an error when it failed.
testsupport::ChildResult RunGame(const std::vector<std::string>& args, const bench::TempFolder& temp,
                                 std::string& error) {
  testsupport::ChildResult run = testsupport::RunGameExe(args, kChildEnvironment, temp.path());
  if (run.exitCode != 0)
    error = run.exitCode < 0 ? run.err : "the game exited with status " + std::to_string(run.exitCode);
  return run;
}

// Exit comes straight after the first present, so this is launch to first frame plus teardown.
// Wall time of each run, with the child's mean CPU, worst wall time and peak memory.
void MeasureRuns(benchmark::State& state, const std::vector<std::string>& args,
                 const bench::TempFolder& temp) {
  double cpu = 0.0, rss = 0.0, worst = 0.0;
  for (auto _ : state) {
    std::string error;
    const testsupport::ChildResult run = RunGame(args, temp, error);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    cpu += run.cpuSeconds;
    rss = std::max(rss, run.maxRssMiB);
    worst = std::max(worst, run.wallSeconds);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["childCpuMs"] = cpu / n * 1e3;
  state.counters["worstMs"] = worst * 1e3;
  state.counters["maxRssMiB"] = rss;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  bench::TempFolder temp;
  // Drawn, as a window would draw its first frame.
  const std::vector<std::string> args{
      "--headless", "--draw-every-frame", "--scene",    "sandbox", "--frames", "1", "--seed",
      "1",          "--data-dir",         temp / "data"};
  MeasureRuns(state, args, temp);
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A headless run that never draws: its atlas pages are only checked, off the main thread.
void BM_UndrawnStartupToFirstFrame(benchmark::State& state) {
  bench::TempFolder temp;
  const std::vector<std::string> args{"--headless", "--frames",   "1",          "--seed",
                                      "1",          "--data-dir", temp / "data"};
  MeasureRuns(state, args, temp);
}
BENCHMARK(BM_UndrawnStartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The seed-5 autoplay run to frame 3000, undrawn: its peak memory.
void BM_Autoplay3000FramesPeakMemory(benchmark::State& state) {
  bench::TempFolder temp;
  const std::vector<std::string> args{"--headless", "--autoplay", "--seed",     "5",
                                      "--frames",   "3000",       "--data-dir", temp / "data"};
  MeasureRuns(state, args, temp);
}
BENCHMARK(BM_Autoplay3000FramesPeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A 300-frame headless sandbox run; its own report supplies the in-process frame figures.
void BM_Sandbox300FramesPeakMemory(benchmark::State& state) {
  bench::TempFolder temp;
  const std::string report = temp / "report.json";
  // Every frame drawn, so the report's render figure covers the whole run.
  const std::vector<std::string> args{
      "--headless", "--draw-every-frame", "--scene",     "sandbox",  "--frames", "300", "--seed",
      "1",          "--data-dir",         temp / "data", "--report", report};
  double peak = 0.0;
  nlohmann::json cost;
  for (auto _ : state) {
    std::string error;
    const testsupport::ChildResult run = RunGame(args, temp, error);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    peak = std::max(peak, run.maxRssMiB);
    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("frameCost")) {
      state.SkipWithError("the run wrote no readable report");
      return;
    }
    cost = j["frameCost"];
  }
  state.counters["peakRssMiB"] = peak;
  for (const char* key : {"simMeanUs", "simP99Us", "renderMeanUs", "heapAllocsPerFrame"})
    if (cost.contains(key)) state.counters[key] = cost[key].get<double>();
}
BENCHMARK(BM_Sandbox300FramesPeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
