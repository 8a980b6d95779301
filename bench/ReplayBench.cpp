// What recording a replay costs a frame: the capture of one frame's input, and the allocations
// it makes once play is under way (none is the aim).

#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "app/AllocCounter.h"
#include "app/Replay.h"
#include "app/ReplayRecorder.h"
#include "platform/Input.h"
#include "platform/Storage.h"

namespace {

// A busy frame: a finger down and moving, a key, as a player thumbing both halves gives.
void BM_ReplayCaptureFrame(benchmark::State& state) {
  bench::TempFolder temp;
  Storage storage(temp.path().string());
  ReplayRecorder recorder;
  recorder.Start(storage, Replay{});
  Input input;
  double clock = 0.0;
  std::size_t allocations = 0;
  std::size_t mallocs = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    input.PointerDown(1, 320.0f, 360.0f);
    input.PointerMove(1, 330.0f, 360.0f);
    input.KeyDown(Input::Key::Up);
    const std::size_t a = HeapAllocations();
    const std::size_t m = MallocCalls();
    recorder.Capture(input, clock += 1.0 / 60.0);
    allocations += HeapAllocations() - a;
    mallocs += MallocCalls() - m;
    input.BeginFrame();
    ++frames;
    // The room holds two hours of play; start again before it fills, outside the timing.
    if (recorder.frames() > 200000) {
      state.PauseTiming();
      recorder.Start(storage, Replay{});
      state.ResumeTiming();
    }
  }
  state.counters["allocsPerFrame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["mallocsPerFrame"] = static_cast<double>(mallocs) / static_cast<double>(frames);
}
BENCHMARK(BM_ReplayCaptureFrame);

}  // namespace
