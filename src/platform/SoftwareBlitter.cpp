#include "platform/SoftwareBlitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

// The picture's inner loops are built twice where the compiler can: for any x86-64, and with
// AVX2's wider lanes, the machine choosing at start-up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define DB_WIDE_LANES __attribute__((target_clones("avx2", "default")))
#else
#define DB_WIDE_LANES
#endif

// Turned copies read their texels scattered, which only AVX2's gathers do eight at a time.
#if defined(__x86_64__) && defined(__GNUC__)
#define DB_GATHER_LANES 1
#include <immintrin.h>
#endif

namespace {
constexpr int kFracBits = 7;
constexpr int kFracOne = 1 << kFracBits;
constexpr std::int64_t kFixedOne = 1 << 16;

// Exact x / 255 for every product of two bytes, without a division.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// A pixel's four bytes in 16-bit lanes, blue, green, red, alpha from the bottom.
inline std::uint64_t Spread(std::uint32_t p) {
  std::uint64_t v = p;
  v = (v | (v << 16)) & 0x0000ffff0000ffffull;
  return (v | (v << 8)) & 0x00ff00ff00ff00ffull;
}

// Down the rows, then across, rounded down once at the end: each channel's weights are out of
// 128 on both axes, so a sum fits in 22 bits. Down the rows all four channels share a multiply
// in 16-bit lanes; across, two share one in 32-bit lanes, so no lane carries into the next.
inline std::uint32_t Bilinear(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                              std::uint32_t fracX, std::uint32_t fracY) {
  constexpr std::uint64_t kEven = 0x0000ffff0000ffffull;
  const std::uint64_t fx1 = kFracOne - fracX, fy1 = kFracOne - fracY;
  const std::uint64_t left = Spread(a) * fy1 + Spread(c) * fracY;
  const std::uint64_t right = Spread(b) * fy1 + Spread(d) * fracY;
  const std::uint64_t even = (left & kEven) * fx1 + (right & kEven) * fracX;
  const std::uint64_t odd = ((left >> 16) & kEven) * fx1 + ((right >> 16) & kEven) * fracX;
  const std::uint64_t both = ((even >> (2 * kFracBits)) & 0x000000ff000000ffull) |
                             ((odd >> (2 * kFracBits - 8)) & 0x0000ff000000ff00ull);
  return static_cast<std::uint32_t>(both | (both >> 16));
}

#ifdef DB_GATHER_LANES
bool HasGathers() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Two pixels, one in each 128-bit half, each from its left and right texels' channels in 16-bit
// lanes in the rows above and below; of picks each one's weights out of all eight pixels' fy2,
// the vertical weight in both 16-bit halves, and wx2, the two horizontal ones side by side.
// Gives each pixel's four channels in 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i FilterTwo(__m256i above, __m256i below, __m256i fy2,
                                                         __m256i wx2, __m256i of) {
  const __m256i fy = _mm256_permutevar8x32_epi32(fy2, of), wx = _mm256_permutevar8x32_epi32(wx2, of);
  const __m256i fy1 = _mm256_sub_epi16(_mm256_set1_epi16(kFracOne), fy);
  const __m256i mixed = _mm256_add_epi16(_mm256_mullo_epi16(above, fy1), _mm256_mullo_epi16(below, fy));
  // Each channel's left beside its right, for one multiply-add across.
  const __m256i pairs = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2,
                                         3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  return _mm256_srli_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(mixed, pairs), wx), 2 * kFracBits);
}

// Bilinear above for count pixels eight at a time, none when there are fewer than eight: su, sv
// are the first one's top-left texel in 16.16, all four texels of each inside the image.
// Returns how many pixels it filtered.
__attribute__((target("avx2"))) int BilinearEights(const std::uint32_t* origin, int pitch, std::int64_t su,
                                                   std::int64_t sv, std::int64_t du, std::int64_t dv,
                                                   int count, std::uint32_t* out) {
  if (count < 8) return 0;
  const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i stepU = _mm256_mullo_epi32(steps, _mm256_set1_epi32(static_cast<int>(du)));
  const __m256i stepV = _mm256_mullo_epi32(steps, _mm256_set1_epi32(static_cast<int>(dv)));
  const __m256i pitches = _mm256_set1_epi32(pitch);
  const __m256i fracMask = _mm256_set1_epi32(kFracOne - 1);
  const __m256i one = _mm256_set1_epi32(kFracOne);
  const __m256i zero = _mm256_setzero_si256();
  // Which pixel's weights each pair of pixels takes, one per 128-bit half.
  const __m256i of02 = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2),
                of13 = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
  const __m256i of46 = _mm256_setr_epi32(4, 4, 4, 4, 6, 6, 6, 6),
                of57 = _mm256_setr_epi32(5, 5, 5, 5, 7, 7, 7, 7);
  // A texel and the one right of it in one 64-bit read.
  const auto* row0 = reinterpret_cast<const long long*>(origin);
  const auto* row1 = reinterpret_cast<const long long*>(origin + pitch);
  for (int done = 0;; done += 8) {
    // The last eight overlap the ones before rather than leave a tail one by one.
    done = std::min(done, count - 8);
    const __m256i u = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(su + done * du)), stepU);
    const __m256i v = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(sv + done * dv)), stepV);
    const __m256i at =
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(v, 16), pitches), _mm256_srli_epi32(u, 16));
    const __m128i at03 = _mm256_castsi256_si128(at), at47 = _mm256_extracti128_si256(at, 1);
    const __m256i above03 = _mm256_i32gather_epi64(row0, at03, 4),
                  above47 = _mm256_i32gather_epi64(row0, at47, 4);
    const __m256i below03 = _mm256_i32gather_epi64(row1, at03, 4),
                  below47 = _mm256_i32gather_epi64(row1, at47, 4);
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u, 16 - kFracBits), fracMask);
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(v, 16 - kFracBits), fracMask);
    const __m256i fy2 = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
    const __m256i wx = _mm256_or_si256(_mm256_sub_epi32(one, fx), _mm256_slli_epi32(fx, 16));
    const __m256i p02 =
        FilterTwo(_mm256_unpacklo_epi8(above03, zero), _mm256_unpacklo_epi8(below03, zero), fy2, wx, of02);
    const __m256i p13 =
        FilterTwo(_mm256_unpackhi_epi8(above03, zero), _mm256_unpackhi_epi8(below03, zero), fy2, wx, of13);
    const __m256i p46 =
        FilterTwo(_mm256_unpacklo_epi8(above47, zero), _mm256_unpacklo_epi8(below47, zero), fy2, wx, of46);
    const __m256i p57 =
        FilterTwo(_mm256_unpackhi_epi8(above47, zero), _mm256_unpackhi_epi8(below47, zero), fy2, wx, of57);
    // Packed, the pixels come out as 0 1 4 5 2 3 6 7.
    const __m256i px = _mm256_packus_epi16(_mm256_packus_epi32(p02, p13), _mm256_packus_epi32(p46, p57));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), _mm256_permute4x64_epi64(px, 0xd8));
    if (done == count - 8) return count;
  }
}
#endif

// Narrows [lo, hi) to the steps i at which f0 + i * d lies in [a, b).
inline void Within(std::int64_t f0, std::int64_t d, std::int64_t a, std::int64_t b, int& lo, int& hi) {
  const auto floorDiv = [](std::int64_t n, std::int64_t k) { return n / k - (n % k != 0 && n < 0 ? 1 : 0); };
  const auto ceilDiv = [&](std::int64_t n, std::int64_t k) { return -floorDiv(-n, k); };
  std::int64_t first = lo, end = hi;
  if (d == 0) {
    if (f0 < a || f0 >= b) end = first;
  } else if (d > 0) {
    first = std::max(first, ceilDiv(a - f0, d));
    end = std::min(end, ceilDiv(b - f0, d));
  } else {
    first = std::max(first, floorDiv(f0 - b, -d) + 1);
    end = std::min(end, floorDiv(f0 - a, -d) + 1);
  }
  lo = static_cast<int>(first);
  hi = static_cast<int>(std::max(first, end));
}
}  // namespace

void SoftwareBlitter::Target(std::uint32_t* pixels, int pitch, int width, int height) {
  pixels_ = pixels;
  pitch_ = pitch;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  columns_.resize(static_cast<std::size_t>(width_));
  row_.resize(static_cast<std::size_t>(width_));
  coverageRow_.resize(static_cast<std::size_t>(width_));
  if (flats_.empty()) flats_.assign(2048, Flat{});
  rows_.resize(static_cast<std::size_t>(std::max(width_, 8192) + 2) * 4);
  across_.resize(static_cast<std::size_t>(width_) * 4 * 2);
  Unclip();
}

void SoftwareBlitter::Clip(int x, int y, int w, int h) {
  clipX0_ = std::clamp(x, 0, width_);
  clipY0_ = std::clamp(y, 0, height_);
  clipX1_ = std::clamp(x + std::max(0, w), clipX0_, width_);
  clipY1_ = std::clamp(y + std::max(0, h), clipY0_, height_);
}

void SoftwareBlitter::Taps(int srcSize, int dstSize, int first, int count, bool flip, Tap* out) {
  // Destination pixel centres mapped onto source pixel centres in 16.16, the first one rounded
  // to nearest; outside the outer centres the edge pixel repeats.
  const std::int64_t step = (static_cast<std::int64_t>(srcSize) << 16) / dstSize;
  const std::int64_t start = ((step * (kFixedOne / 2) + 0x8000) >> 16) - kFixedOne / 2;
  for (int i = 0; i < count; ++i) {
    const int k = flip ? dstSize - 1 - (first + i) : first + i;
    const std::int64_t fp = start + k * step;
    Tap& t = out[i];
    if (fp < 0) {
      t = {0, srcSize > 1 ? 1 : 0, 0};
    } else if ((fp >> 16) > srcSize - 2) {
      t = {srcSize - 1, 0, 0};
    } else {
      t = {static_cast<int>(fp >> 16), 1, static_cast<int>((fp >> (16 - kFracBits)) & (kFracOne - 1))};
    }
  }
}

// Across one source row: each picture column's two texels weighted out of 128, per channel, in
// 16-bit lanes (at most 255 * 128), not yet rounded.
DB_WIDE_LANES void SoftwareBlitter::AcrossRow4(const std::uint32_t* __restrict row,
                                               const Tap* __restrict cols, int count,
                                               std::uint64_t* __restrict out) {
  for (int i = 0; i < count; ++i) {
    const std::uint64_t fx = static_cast<std::uint64_t>(cols[i].frac);
    out[i] = Spread(row[cols[i].offset]) * (kFracOne - fx) + Spread(row[cols[i].offset + cols[i].next]) * fx;
  }
}

DB_WIDE_LANES void SoftwareBlitter::AcrossRow1(const std::uint8_t* __restrict row, const Tap* __restrict cols,
                                               int count, std::uint16_t* __restrict out) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t fx = static_cast<std::uint32_t>(cols[i].frac);
    out[i] = static_cast<std::uint16_t>(row[cols[i].offset] * (kFracOne - fx) +
                                        row[cols[i].offset + cols[i].next] * fx);
  }
}

// Down between two rows made across: the same sum as down first and across after, so the same
// bytes, rounded down once.
DB_WIDE_LANES void SoftwareBlitter::DownRows(const std::uint16_t* __restrict above,
                                             const std::uint16_t* __restrict below, std::size_t lanes,
                                             std::uint32_t fy, std::uint8_t* __restrict out) {
  const std::uint32_t fy1 = kFracOne - fy;
  for (std::size_t k = 0; k < lanes; ++k)
    out[k] = static_cast<std::uint8_t>((above[k] * fy1 + below[k] * fy) >> (2 * kFracBits));
}

DB_WIDE_LANES void SoftwareBlitter::BlendRow(const std::uint32_t* __restrict src,
                                             std::uint32_t* __restrict dst, int count, Tint tint) {
  if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) {
    // An untinted copy: each channel and the picture's alpha weighted by 256ths, skipping
    // the clear and the opaque texels.
    // Two channels a multiply, red with blue and alpha with green: a byte times a byte fits in
    // its 16-bit lane, so each lane rounds down exactly as it would alone.
    for (int i = 0; i < count; ++i) {
      const std::uint32_t s = src[i], d = dst[i];
      const std::uint32_t a = s >> 24, na = 255 - a;
      const std::uint32_t rb =
          ((((s & 0xff00ffu) * a) >> 8) & 0xff00ffu) + ((((d & 0xff00ffu) * na) >> 8) & 0xff00ffu);
      const std::uint32_t ag = (((((s >> 8) & 0xffu) | 0xff0000u) * a >> 8) & 0xff00ffu) +
                               (((((d >> 8) & 0xff00ffu) * na) >> 8) & 0xff00ffu);
      const std::uint32_t mixed = rb | (ag << 8);
      dst[i] = a == 0 ? d : a == 255 ? s : mixed;
    }
    return;
  }
  const std::uint32_t mr = tint.r, mg = tint.g, mb = tint.b, ma = tint.a;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t s = src[i], d = dst[i];
    const std::uint32_t sa = Div255((s >> 24) * ma);
    const std::uint32_t sr = Div255(Div255(((s >> 16) & 0xffu) * mr) * sa);
    const std::uint32_t sg = Div255(Div255(((s >> 8) & 0xffu) * mg) * sa);
    const std::uint32_t sb = Div255(Div255((s & 0xffu) * mb) * sa);
    const std::uint32_t na = 255 - sa;
    const std::uint32_t da = sa + Div255((d >> 24) * na);
    const std::uint32_t dr = sr + Div255(((d >> 16) & 0xffu) * na);
    const std::uint32_t dg = sg + Div255(((d >> 8) & 0xffu) * na);
    const std::uint32_t db = sb + Div255((d & 0xffu) * na);
    dst[i] = (da << 24) | (dr << 16) | (dg << 8) | db;
  }
}

void SoftwareBlitter::BlendCoverage(const std::uint8_t* src, std::uint32_t* dst, int count, Tint tint) {
  // Through the white texels themselves, so text blends to the bit as it always has.
  std::uint32_t* white = row_.data();
  for (int i = 0; i < count; ++i) white[i] = (static_cast<std::uint32_t>(src[i]) << 24) | 0xffffffu;
  BlendRow(white, dst, count, tint);
}

// Out of line: folded into Draw with both its row sinks, its loops came out slower.
template <int Channels, typename Emit>
__attribute__((noinline)) void SoftwareBlitter::Stretch(const Image& src, int dw, int dh, int firstColumn,
                                                        int count, int y0, int y1, bool flipX, bool flipY,
                                                        Emit&& emit) {
  Taps(src.w, dw, firstColumn, count, flipX, columns_.data());
  const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(src.pitch) * Channels;
  const std::uint8_t* origin =
      (Channels == 4 ? reinterpret_cast<const std::uint8_t*>(src.pixels) : src.coverage) +
      static_cast<std::ptrdiff_t>(src.y) * rowBytes + static_cast<std::ptrdiff_t>(src.x) * Channels;
  if (dh > src.h) {
    // Stretched taller, picture rows outnumber the source rows they read: each source row is
    // filtered across once, into one of two rows, and every picture row only blends two of them.
    std::uint16_t* made[2] = {across_.data(), across_.data() + static_cast<std::size_t>(count) * Channels};
    int held[2] = {-1, -1};
    auto across = [&](int row, int keep) {
      for (int slot = 0; slot < 2; ++slot)
        if (held[slot] == row) return slot;
      const int slot = keep == 0 ? 1 : 0;
      const std::uint8_t* from = origin + static_cast<std::ptrdiff_t>(row) * rowBytes;
      if constexpr (Channels == 4)
        AcrossRow4(reinterpret_cast<const std::uint32_t*>(from), columns_.data(), count,
                   reinterpret_cast<std::uint64_t*>(made[slot]));
      else
        AcrossRow1(from, columns_.data(), count, made[slot]);
      held[slot] = row;
      return slot;
    };
    for (int y = y0; y < y1; ++y) {
      Tap r{};
      Taps(src.h, dh, y, 1, flipY, &r);
      const int lower = r.offset + r.next;
      const int upper = across(r.offset, held[0] == lower ? 0 : held[1] == lower ? 1 : -1);
      const int other = across(lower, upper);
      auto* out = emit.Row(y);
      DownRows(made[upper], made[other], static_cast<std::size_t>(count) * Channels,
               static_cast<std::uint32_t>(r.frac), reinterpret_cast<std::uint8_t*>(out));
      emit.Done(y, out);
    }
    return;
  }
  // The source columns this row of the picture reads, and each tap relative to the first.
  const int first = std::min(columns_[0].offset, columns_[count - 1].offset);
  const int span =
      std::max(columns_[0].offset + columns_[0].next, columns_[count - 1].offset + columns_[count - 1].next) -
      first + 1;
  const std::size_t lanes = static_cast<std::size_t>(span) * Channels;
  if (rows_.size() < lanes) rows_.resize(lanes);
  const Tap* cols = columns_.data();
  for (int y = y0; y < y1; ++y) {
    Tap r{};
    Taps(src.h, dh, y, 1, flipY, &r);
    const std::uint8_t* row0 = origin + static_cast<std::ptrdiff_t>(r.offset) * rowBytes + first * Channels;
    const std::uint8_t* row1 = row0 + static_cast<std::ptrdiff_t>(r.next) * rowBytes;
    const std::uint16_t fy = static_cast<std::uint16_t>(r.frac),
                        fy1 = static_cast<std::uint16_t>(kFracOne - r.frac);
    // Down the two rows once per source column, every channel alike, so it vectorises.
    std::uint16_t* __restrict mixed = rows_.data();
    for (std::size_t k = 0; k < lanes; ++k)
      mixed[k] = static_cast<std::uint16_t>(row0[k] * fy1 + row1[k] * fy);
    auto* out = emit.Row(y);
    for (int i = 0; i < count; ++i) {
      const std::uint16_t* left = mixed + (cols[i].offset - first) * Channels;
      const std::uint16_t* right = left + cols[i].next * Channels;
      const std::uint32_t fx = static_cast<std::uint32_t>(cols[i].frac), fx1 = kFracOne - fx;
      if constexpr (Channels == 4) {
        std::uint32_t px = 0;
        for (int ch = 0; ch < 4; ++ch)
          px |= ((left[ch] * fx1 + right[ch] * fx) >> (2 * kFracBits)) << (8 * ch);
        out[i] = px;
      } else {
        out[i] = static_cast<std::uint8_t>((left[0] * fx1 + right[0] * fx) >> (2 * kFracBits));
      }
    }
    emit.Done(y, out);
  }
}

void SoftwareBlitter::KeepStretched(std::size_t bytes, std::size_t perFrame) {
  // Left untouched until used, so the room costs memory only as it fills.
  stretchedSize_ = bytes / sizeof(std::uint32_t);
  keptPerFrame_ = perFrame / sizeof(std::uint32_t);
  stretched_.reset(stretchedSize_ > 0 ? new std::uint32_t[stretchedSize_] : nullptr);
  kept_.clear();
  kept_.reserve(1024);
  packing_.reserve(1024);
  slots_.assign(4096, -1);
  stretchedUsed_ = 0;
}

void SoftwareBlitter::ForgetKept() {
  kept_.clear();
  std::fill(slots_.begin(), slots_.end(), -1);
  stretchedUsed_ = 0;
}

void SoftwareBlitter::KeepOnlyRecent() {
  std::erase_if(kept_, [&](const Kept& k) { return Stale(k); });
  packing_.clear();
  for (std::size_t i = 0; i < kept_.size(); ++i)
    if (kept_[i].offset != kNone) packing_.push_back(static_cast<int>(i));
  std::sort(packing_.begin(), packing_.end(), [&](int a, int b) {
    return kept_[static_cast<std::size_t>(a)].offset < kept_[static_cast<std::size_t>(b)].offset;
  });
  // In order of place, each moves down over what went before it, never over what follows.
  stretchedUsed_ = 0;
  for (const int i : packing_) {
    Kept& k = kept_[static_cast<std::size_t>(i)];
    const std::size_t size = Units(k.dw, k.dh, k.coverage);
    if (k.offset != stretchedUsed_)
      std::memmove(stretched_.get() + stretchedUsed_, stretched_.get() + k.offset,
                   size * sizeof(std::uint32_t));
    k.offset = stretchedUsed_;
    stretchedUsed_ += size;
  }
  RebuildSlots();
}

std::size_t SoftwareBlitter::StaleUnits() const {
  std::size_t units = 0;
  for (const Kept& k : kept_)
    if (k.offset != kNone && Stale(k)) units += Units(k.dw, k.dh, k.coverage);
  return units;
}

void SoftwareBlitter::RebuildSlots() {
  std::fill(slots_.begin(), slots_.end(), -1);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t n = 0; n < kept_.size(); ++n) {
    const Kept& k = kept_[n];
    std::size_t i = FirstSlot(k.pixels, k.x, k.y, k.w, k.h, k.dw, k.dh, k.flipX, k.flipY);
    while (slots_[i] >= 0) i = (i + 1) & mask;
    slots_[i] = static_cast<int>(n);
  }
}

std::size_t SoftwareBlitter::Units(int dw, int dh, bool coverage) {
  const std::size_t texels = static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh);
  return coverage ? (texels + 3) / 4 : texels;
}

std::size_t SoftwareBlitter::FirstSlot(const void* pixels, int x, int y, int w, int h, int dw, int dh,
                                       bool flipX, bool flipY) const {
  std::size_t v = reinterpret_cast<std::uintptr_t>(pixels);
  for (const int part : {x, y, w, h, dw, dh, (flipX ? 1 : 0) | (flipY ? 2 : 0)})
    v = (v ^ static_cast<std::size_t>(part)) * 0x100000001b3ull;
  return (v ^ (v >> 29)) & (slots_.size() - 1);
}

SoftwareBlitter::Kept* SoftwareBlitter::FindKept(const Image& src, int dw, int dh, bool flipX, bool flipY) {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  const bool coverage = src.coverage != nullptr;
  const void* pixels = coverage ? static_cast<const void*>(src.coverage) : src.pixels;
  for (std::size_t i = FirstSlot(pixels, src.x, src.y, src.w, src.h, dw, dh, flipX, flipY);;
       i = (i + 1) & mask) {
    const int at = slots_[i];
    if (at < 0) {
      if (kept_.size() == kept_.capacity() || kept_.size() * 2 >= slots_.size()) {
        ForgetKept();
        return FindKept(src, dw, dh, flipX, flipY);
      }
      slots_[i] = static_cast<int>(kept_.size());
      kept_.push_back({pixels, src.pitch, src.x, src.y, src.w, src.h, dw, dh, flipX, flipY, coverage, kNone,
                       frame_, frame_});
      return &kept_.back();
    }
    Kept& k = kept_[static_cast<std::size_t>(at)];
    if (k.pixels == pixels && k.pitch == src.pitch && k.x == src.x && k.y == src.y && k.w == src.w &&
        k.h == src.h && k.dw == dw && k.dh == dh && k.flipX == flipX && k.flipY == flipY)
      return &k;
  }
}

template <int Channels, typename Put>
void SoftwareBlitter::Draw(const Image& src, bool make, const Kept* kept, int dx, int dy, int dw, int dh,
                           int x0, int count, int y0, int y1, bool flipX, bool flipY, Put& put) {
  using Texel = std::conditional_t<Channels == 4, std::uint32_t, std::uint8_t>;
  Texel* whole =
      kept && kept->offset != kNone ? reinterpret_cast<Texel*>(stretched_.get() + kept->offset) : nullptr;
  if (make) {
    struct IntoKept {
      Texel* whole;
      int dw;
      Texel* Row(int y) { return whole + static_cast<std::ptrdiff_t>(y) * dw; }
      void Done(int, Texel*) {}
    };
    Stretch<Channels>(src, dw, dh, 0, dw, 0, dh, flipX, flipY, IntoKept{whole, dw});
  }
  if (whole) {
    for (int y = y0; y < y1; ++y)
      put(whole + static_cast<std::ptrdiff_t>(y - dy) * dw + (x0 - dx),
          pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + x0);
    return;
  }
  struct IntoPicture {
    SoftwareBlitter& b;
    int dy, x0;
    Put& into;
    Texel* Row(int) {
      if constexpr (Channels == 4)
        return b.row_.data();
      else
        return b.coverageRow_.data();
    }
    void Done(int y, Texel* row) {
      into(row, b.pixels_ + static_cast<std::ptrdiff_t>(y + dy) * b.pitch_ + x0);
    }
  };
  Stretch<Channels>(src, dw, dh, x0 - dx, count, y0 - dy, y1 - dy, flipX, flipY,
                    IntoPicture{*this, dy, x0, put});
}

bool SoftwareBlitter::OneColour(const Image& src, std::uint32_t& colour) {
  if (flats_.empty()) return false;
  const std::size_t mask = flats_.size() - 1;
  std::size_t v = reinterpret_cast<std::uintptr_t>(src.pixels);
  for (const int part : {src.pitch, src.x, src.y, src.w, src.h})
    v = (v ^ static_cast<std::size_t>(part)) * 0x100000001b3ull;
  for (std::size_t i = (v ^ (v >> 29)) & mask;; i = (i + 1) & mask) {
    Flat& f = flats_[i];
    if (!f.pixels) break;
    if (f.pixels == src.pixels && f.pitch == src.pitch && f.x == src.x && f.y == src.y && f.w == src.w &&
        f.h == src.h) {
      colour = f.colour;
      return f.flat;
    }
  }
  if (flatCount_ * 2 >= flats_.size()) {
    std::fill(flats_.begin(), flats_.end(), Flat{});
    flatCount_ = 0;
  }
  // Most images differ within their first few texels, so the look costs little even once.
  const std::uint32_t* origin = src.pixels + static_cast<std::ptrdiff_t>(src.y) * src.pitch + src.x;
  const std::uint32_t first = origin[0];
  bool flat = true;
  for (int y = 0; y < src.h && flat; ++y) {
    const std::uint32_t* row = origin + static_cast<std::ptrdiff_t>(y) * src.pitch;
    flat = std::all_of(row, row + src.w, [first](std::uint32_t p) { return p == first; });
  }
  std::size_t i = (v ^ (v >> 29)) & mask;
  while (flats_[i].pixels) i = (i + 1) & mask;
  flats_[i] = {src.pixels, src.pitch, src.x, src.y, src.w, src.h, first, flat};
  ++flatCount_;
  colour = first;
  return flat;
}

void SoftwareBlitter::FillColour(std::uint32_t colour, int x0, int y0, int x1, int y1, Tint tint) {
  const int count = x1 - x0;
  if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255 && colour >> 24 == 255) {
    for (int y = y0; y < y1; ++y)
      std::fill_n(pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + x0, count, colour);
    return;
  }
  std::fill_n(row_.data(), count, colour);
  for (int y = y0; y < y1; ++y)
    BlendRow(row_.data(), pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + x0, count, tint);
}

DB_WIDE_LANES void SoftwareBlitter::Copy(const Image& src, int dx, int dy, int dw, int dh, Tint tint,
                                         bool flipX, bool flipY) {
  const bool coverage = src.coverage != nullptr;
  if (!pixels_ || (!src.pixels && !coverage) || src.w <= 0 || src.h <= 0 || dw <= 0 || dh <= 0) return;
  const int x0 = std::max(dx, clipX0_), x1 = std::min(dx + dw, clipX1_);
  const int y0 = std::max(dy, clipY0_), y1 = std::min(dy + dh, clipY1_);
  if (x0 >= x1 || y0 >= y1) return;
  // Every texel alike, the filter gives that colour back wherever it samples: a cover or a bar
  // over the whole picture is filled, never stretched into the room.
  if (std::uint32_t colour = 0; !coverage && OneColour(src, colour)) {
    if (!onlyKeep_) FillColour(colour, x0, y0, x1, y1, tint);
    return;
  }
  const int count = x1 - x0;
  const std::size_t size = Units(dw, dh, coverage);
  // Only images no wider than the picture: the filter's tables are the picture's width.
  Kept* kept = dw <= width_ && size <= stretchedSize_ / 4 ? FindKept(src, dw, dh, flipX, flipY) : nullptr;
  if (kept) kept->used = frame_;
  if (kept && kept->offset == kNone && kept->frame != frame_ && stretchedUsed_ + size > stretchedSize_ &&
      packedAt_ != frame_) {
    // What the screen no longer shows makes way for what it does, when that frees enough: at
    // most one packing a frame, so a screen that needs more than the room never thrashes.
    if (stretchedUsed_ - StaleUnits() + size <= stretchedSize_) {
      KeepOnlyRecent();
      packedAt_ = frame_;
      kept = FindKept(src, dw, dh, flipX, flipY);
    }
  }
  // A whole stretch costs more than the part on screen: a scene's worth of them at once (its
  // first frame, or the first after the room started again) would stall that frame, so they
  // are made a few a frame, the first one always.
  bool make = false;
  // A frame that only keeps draws nothing else (the start-up cover hides it all): it may make
  // a few frames' share, so that the frame it goes in has less to stretch.
  const std::size_t share = onlyKeep_ ? keptPerFrame_ * 3 : keptPerFrame_;
  const bool affordable = share == 0 || keptThisFrame_ == 0 || keptThisFrame_ + size <= share;
  if (kept && kept->offset == kNone && kept->frame != frame_ && stretchedUsed_ + size <= stretchedSize_ &&
      affordable) {
    kept->offset = stretchedUsed_;
    stretchedUsed_ += size;
    keptThisFrame_ += size;
    make = true;
  }
  if (onlyKeep_ && !make) return;
  // Keeping only, no rows are drawn: the stretch into the room alone.
  const int last = onlyKeep_ ? y0 : y1;
  // Opaque and untinted, a copy replaces what is under it: nothing to read back and blend.
  const bool replaces = src.opaque && tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
  auto put = [replaces, tint, count](const std::uint32_t* from, std::uint32_t* to) {
    if (replaces)
      std::memcpy(to, from, static_cast<std::size_t>(count) * sizeof *to);
    else
      BlendRow(from, to, count, tint);
  };
  if (coverage) {
    auto blend = [this, tint, count](const std::uint8_t* from, std::uint32_t* to) {
      BlendCoverage(from, to, count, tint);
    };
    Draw<1>(src, make, kept, dx, dy, dw, dh, x0, count, y0, last, flipX, flipY, blend);
  } else {
    Draw<4>(src, make, kept, dx, dy, dw, dh, x0, count, y0, last, flipX, flipY, put);
  }
}

DB_WIDE_LANES void SoftwareBlitter::CopyTurned(const Image& src, float x, float y, float w, float h,
                                               double degrees, float cx, float cy, Tint tint, bool flipX,
                                               bool flipY) {
  if (onlyKeep_ || !pixels_ || !src.pixels || src.w <= 0 || src.h <= 0 || !(w > 0.0f) || !(h > 0.0f)) return;
  const double rad = degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(rad), s = std::sin(rad);
  const double px = static_cast<double>(x) + cx, py = static_cast<double>(y) + cy;
  // The turned rectangle's bounds on screen.
  double minX = px, maxX = px, minY = py, maxY = py;
  bool firstCorner = true;
  for (const double lx : {0.0, static_cast<double>(w)})
    for (const double ly : {0.0, static_cast<double>(h)}) {
      const double qx = lx - cx, qy = ly - cy;
      const double sx = px + c * qx - s * qy, sy = py + s * qx + c * qy;
      minX = firstCorner ? sx : std::min(minX, sx);
      maxX = firstCorner ? sx : std::max(maxX, sx);
      minY = firstCorner ? sy : std::min(minY, sy);
      maxY = firstCorner ? sy : std::max(maxY, sy);
      firstCorner = false;
    }
  const int x0 = std::max(clipX0_, static_cast<int>(std::floor(minX)));
  const int x1 = std::min(clipX1_, static_cast<int>(std::ceil(maxX)));
  const int y0 = std::max(clipY0_, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(clipY1_, static_cast<int>(std::ceil(maxY)));
  if (x0 >= x1 || y0 >= y1) return;

  // Screen pixel centres mapped back into the image, in 16.16 texels.
  const double kx = src.w / static_cast<double>(w), ky = src.h / static_cast<double>(h);
  const double sxSign = flipX ? -1.0 : 1.0, sySign = flipY ? -1.0 : 1.0;
  const std::int64_t du = std::llround(c * kx * sxSign * 65536.0);
  const std::int64_t dv = std::llround(-s * ky * sySign * 65536.0);
  const std::int64_t limitU = static_cast<std::int64_t>(src.w) << 16;
  const std::int64_t limitV = static_cast<std::int64_t>(src.h) << 16;
  const std::int64_t lastU = static_cast<std::int64_t>(src.w - 1) << 16;
  const std::int64_t lastV = static_cast<std::int64_t>(src.h - 1) << 16;
  const std::uint32_t* origin = src.pixels + static_cast<std::ptrdiff_t>(src.y) * src.pitch + src.x;
  const int count = x1 - x0;
  std::uint32_t* out = row_.data();
  // Near the image's edges the texels next to a point may lie outside it: the edge one repeats.
  const auto edge = [&](std::int64_t fu, std::int64_t fv) {
    const std::int64_t su = std::clamp<std::int64_t>(fu - kFixedOne / 2, 0, lastU);
    const std::int64_t sv = std::clamp<std::int64_t>(fv - kFixedOne / 2, 0, lastV);
    const int ix = static_cast<int>(su >> 16), iy = static_cast<int>(sv >> 16);
    const std::uint32_t* row0 = origin + static_cast<std::ptrdiff_t>(iy) * src.pitch;
    const std::uint32_t* row1 = row0 + (iy < src.h - 1 ? src.pitch : 0);
    const int next = ix < src.w - 1 ? 1 : 0;
    return Bilinear(row0[ix], row0[ix + next], row1[ix], row1[ix + next],
                    static_cast<std::uint32_t>((su >> (16 - kFracBits)) & (kFracOne - 1)),
                    static_cast<std::uint32_t>((sv >> (16 - kFracBits)) & (kFracOne - 1)));
  };
#ifdef DB_GATHER_LANES
  // Eight texel positions a step apart, and every texel's index, in 32-bit lanes.
  constexpr std::int64_t kLane = std::int64_t{1} << 27;
  const bool gathers = HasGathers() && std::abs(du) < kLane && std::abs(dv) < kLane && src.w < 8192 &&
                       src.h < 8192 && std::abs(static_cast<std::int64_t>(src.pitch)) * (src.h + 1) < kLane;
#endif
  for (int yy = y0; yy < y1; ++yy) {
    const double ddx = x0 + 0.5 - px, ddy = yy + 0.5 - py;
    const double lx = c * ddx + s * ddy + cx, ly = -s * ddx + c * ddy + cy;
    const double u = flipX ? src.w - lx * kx : lx * kx;
    const double v = flipY ? src.h - ly * ky : ly * ky;
    const std::int64_t fu0 = std::llround(u * 65536.0), fv0 = std::llround(v * 65536.0);
    // The pixels whose centres fall inside the image, solved for rather than tested one by
    // one, so the bounding box's empty corners cost nothing; and within them the ones whose four
    // texels all lie inside it, which need no clamping.
    int lo = 0, hi = count;
    Within(fu0, du, 0, limitU, lo, hi);
    Within(fv0, dv, 0, limitV, lo, hi);
    if (lo >= hi) continue;
    int inLo = lo, inHi = hi;
    Within(fu0, du, kFixedOne / 2, limitU - kFixedOne / 2, inLo, inHi);
    Within(fv0, dv, kFixedOne / 2, limitV - kFixedOne / 2, inLo, inHi);
    if (inLo >= inHi) inLo = inHi = hi;
    for (int i = lo; i < inLo; ++i) out[i] = edge(fu0 + i * du, fv0 + i * dv);
    int i = inLo;
#ifdef DB_GATHER_LANES
    if (gathers)
      i += BilinearEights(origin, src.pitch, fu0 + inLo * du - kFixedOne / 2, fv0 + inLo * dv - kFixedOne / 2,
                          du, dv, inHi - inLo, out + inLo);
#endif
    std::int64_t fu = fu0 + i * du, fv = fv0 + i * dv;
    for (; i < inHi; ++i, fu += du, fv += dv) {
      const std::int64_t su = fu - kFixedOne / 2, sv = fv - kFixedOne / 2;
      const std::uint32_t* row0 = origin + static_cast<std::ptrdiff_t>(sv >> 16) * src.pitch + (su >> 16);
      const std::uint32_t* row1 = row0 + src.pitch;
      out[i] = Bilinear(row0[0], row0[1], row1[0], row1[1],
                        static_cast<std::uint32_t>((su >> (16 - kFracBits)) & (kFracOne - 1)),
                        static_cast<std::uint32_t>((sv >> (16 - kFracBits)) & (kFracOne - 1)));
    }
    for (int i = inHi; i < hi; ++i) out[i] = edge(fu0 + i * du, fv0 + i * dv);
    BlendRow(out + lo, pixels_ + static_cast<std::ptrdiff_t>(yy) * pitch_ + x0 + lo, hi - lo, tint);
  }
}
