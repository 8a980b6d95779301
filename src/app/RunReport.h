#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

/// Frame-cost figures gathered over a run, and the JSON written at exit.
class RunReport {
 public:
  /// Frames before this many are warm-up and left out of the allocation figure.
  static constexpr int kWarmupFrames = 60;

  explicit RunReport(int expectedFrames);
  void AddFrame(int frame, double simMicros, double renderMicros, std::size_t allocations, bool rendered);
  nlohmann::ordered_json ToJson(int frames, std::uint64_t seed, int width, int height) const;

 private:
  std::vector<double> sim_;
  double renderTotal_ = 0.0;
  int renderFrames_ = 0;
  std::size_t steadyAllocations_ = 0;
  int steadyFrames_ = 0;
};
