// What a save costs the frame that makes it: the replacing write done there (syncs included)
// against queuing it for the writer thread, and the mallocs of either in every thread.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "app/AllocCounter.h"
#include "platform/Storage.h"

namespace {

// About the save file's size; two files in turn, as a game over writes.
const std::string kText(240, 'x');
constexpr const char* kFiles[] = {"data/save.txt", "data/gameservices.json"};

void BM_SaveInTheFrame(benchmark::State& state) {
  bench::TempFolder temp;
  Storage storage(temp.path().string());
  storage.CreateFolder("data");
  std::size_t mallocs = 0, saves = 0;
  for (auto _ : state) {
    const std::size_t m = MallocCalls();
    storage.WriteReplace(kFiles[saves % 2], kText);
    mallocs += MallocCalls() - m;
    ++saves;
  }
  state.counters["mallocsPerSave"] = static_cast<double>(mallocs) / static_cast<double>(saves);
}
BENCHMARK(BM_SaveInTheFrame)->Iterations(40);

// The queue call alone is timed; the writer's work is waited for outside the timing, and its
// mallocs are counted with the queue's once it has warmed up.
void BM_SaveQueued(benchmark::State& state) {
  bench::TempFolder temp;
  Storage storage(temp.path().string());
  for (const char* file : kFiles) storage.QueueReplace(file, kText, {}, true);
  storage.Flush();
  std::size_t mallocs = 0, saves = 0;
  for (auto _ : state) {
    const std::size_t m = MallocCalls();
    storage.QueueReplace(kFiles[saves % 2], kText, {}, true);
    state.PauseTiming();
    storage.Flush();
    mallocs += MallocCalls() - m;
    state.ResumeTiming();
    ++saves;
  }
  state.counters["mallocsPerSave"] = static_cast<double>(mallocs) / static_cast<double>(saves);
}
BENCHMARK(BM_SaveQueued)->Iterations(40);

}  // namespace
