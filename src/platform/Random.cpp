/*
 * Produces a repeatable stream of 64-bit words from four words of state and cuts them down to ints
 * and floats. Seed fills the state with four SplitMix results; Value and both Range overloads draw
 * from Next, so they all advance one shared sequence. An int Range with hi <= lo draws nothing.
 */
#include "platform/Random.h"

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) {
  for (auto& s : state_) s = SplitMix(seed);
}

std::uint64_t Random::Next() {
  // xoshiro256**
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened before subtracting: from -2000000000 to 2000000000 the span is 4000000000, too large
  // for an int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do {
    r = Next();
  } while (r >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
  // 24 bits over 2^24 - 1 so that 1.0 itself can come out.
  return static_cast<float>(Next() >> 40) / 16777215.0f;
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
