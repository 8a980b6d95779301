#pragma once

#include <cstdint>

/// The seedable uniform random source. Its sequence depends only on the seed, on every
/// compiler and standard library, so a seeded headless run is exactly repeatable.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  /// An integer in [lo, hi): the upper bound is excluded. Returns lo when hi <= lo.
  int Range(int lo, int hi);
  /// A real in [lo, hi]: both bounds included.
  float Range(float lo, float hi);
  /// A real in [0, 1].
  float Value();

 private:
  std::uint64_t Next();
  std::uint64_t state_[4]{};
};
