// The software blitter alone: a stage's background stretched into a 1280x720 picture, as a
// frame draws it while its kept copy is not in the room (a scene's first frame, a full room).
// Making a kept copy runs the same filter over the whole image.

#include "platform/SoftwareBlitter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Picture {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kWidth * kHeight, 0xff204060u);
  std::vector<std::uint32_t> texels;
  SoftwareBlitter::Image image;

  Picture(int w, int h, bool opaque) : texels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
    std::uint32_t v = 12345u;
    for (std::uint32_t& t : texels) {
      v = v * 1664525u + 1013904223u;
      t = opaque ? (v | 0xff000000u) : v;
    }
    image = {texels.data(), w, 0, 0, w, h, opaque, nullptr};
  }
};

void BM_StretchBackground(benchmark::State& state, int srcW, int srcH, int dstW, int dstH, bool opaque) {
  Picture p(srcW, srcH, opaque);
  SoftwareBlitter b;
  b.Target(p.pixels.data(), kWidth, kWidth, kHeight);
  std::size_t pixels = 0;
  for (auto _ : state) {
    b.BeginFrame();
    b.Copy(p.image, 100, -120, dstW, dstH, {});
    pixels += static_cast<std::size_t>(dstW) * static_cast<std::size_t>(std::min(dstH - 120, kHeight));
    benchmark::DoNotOptimize(p.pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["nsPerPx"] = benchmark::Counter(static_cast<double>(pixels),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_StretchBackground, up272x408to640x960, 272, 408, 640, 960, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StretchBackground, up340x225to640x424alpha, 340, 225, 640, 424, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StretchBackground, down1216x570to602x282alpha, 1216, 570, 602, 282, false)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
