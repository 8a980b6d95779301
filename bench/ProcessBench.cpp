// Whole-process figures of the game executable: launch to first frame, and peak memory.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchSupport.h"

extern char** environ;

namespace {

struct ChildRun {
  bool ok = false;
  std::string error;
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;
  double maxRssMiB = 0.0;
};

// The caller's environment with the headless drivers and the cooked assets forced.
std::vector<std::string> ChildEnvironment() {
  const std::vector<std::string> forced{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                        std::string("DB_ASSETS_DIR=") + DB_ASSETS_DIR};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const bool overridden = std::any_of(forced.begin(), forced.end(), [&](const std::string& f) {
      return entry.compare(0, f.find('=') + 1, f, 0, f.find('=') + 1) == 0;
    });
    if (!overridden) env.push_back(entry);
  }
  env.insert(env.end(), forced.begin(), forced.end());
  return env;
}

// Spawns the game without a shell, its output discarded, and waits for it with wait4 so the
// child's own resource figures come back with its status.
ChildRun RunGame(const std::vector<std::string>& args, std::vector<std::string>& env) {
  std::vector<char*> argv{const_cast<char*>(DB_GAME_EXE)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  ChildRun run;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, DB_GAME_EXE, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    run.error = std::string("posix_spawn ") + DB_GAME_EXE + ": " + std::strerror(rc);
    return run;
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      run.error = std::string("wait4: ") + std::strerror(errno);
      return run;
    }
  }
  const auto t1 = std::chrono::steady_clock::now();
  run.wallSeconds = std::chrono::duration<double>(t1 - t0).count();
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  run.maxRssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux gives KiB
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.error = "the game exited with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return run;
  }
  run.ok = true;
  return run;
}

// Exit comes straight after the first present, so this is launch to first frame plus teardown.
void BM_StartupToFirstFrame(benchmark::State& state) {
  bench::TempFolder temp;
  std::vector<std::string> env = ChildEnvironment();
  const std::vector<std::string> args{"--headless", "--scene", "sandbox",    "--frames",   "1",
                                      "--seed",     "1",       "--data-dir", temp / "data"};
  double cpu = 0.0, rss = 0.0, worst = 0.0;
  for (auto _ : state) {
    const ChildRun run = RunGame(args, env);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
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
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A 300-frame headless sandbox run; its own report supplies the in-process frame figures.
void BM_Sandbox300FramesPeakMemory(benchmark::State& state) {
  bench::TempFolder temp;
  std::vector<std::string> env = ChildEnvironment();
  const std::string report = temp / "report.json";
  const std::vector<std::string> args{"--headless", "--scene",    "sandbox",     "--frames", "300", "--seed",
                                      "1",          "--data-dir", temp / "data", "--report", report};
  double peak = 0.0;
  nlohmann::json cost;
  for (auto _ : state) {
    const ChildRun run = RunGame(args, env);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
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
