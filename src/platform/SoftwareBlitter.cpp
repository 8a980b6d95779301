#include "platform/SoftwareBlitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The picture's inner loops are built twice where the compiler can: for any x86-64, and with
// AVX2's wider lanes, the machine choosing at start-up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define DB_WIDE_LANES __attribute__((target_clones("avx2", "default")))
#else
#define DB_WIDE_LANES
#endif

namespace {
constexpr int kFracBits = 7;
constexpr int kFracOne = 1 << kFracBits;
constexpr std::int64_t kFixedOne = 1 << 16;

// Exact x / 255 for every product of two bytes, without a division.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// Down the rows, then across, rounded down once at the end: each channel's weights are out of
// 128 on both axes, so a sum fits in 22 bits.
inline std::uint32_t Bilinear(const std::uint32_t* row0, const std::uint32_t* row1, int offset, int next,
                              std::uint32_t fracX, std::uint32_t fracY) {
  const std::uint32_t a = row0[offset], b = row0[offset + next];
  const std::uint32_t c = row1[offset], d = row1[offset + next];
  const std::uint32_t fx1 = kFracOne - fracX, fy1 = kFracOne - fracY;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t left = ((a >> shift) & 0xffu) * fy1 + ((c >> shift) & 0xffu) * fracY;
    const std::uint32_t right = ((b >> shift) & 0xffu) * fy1 + ((d >> shift) & 0xffu) * fracY;
    out |= ((left * fx1 + right * fracX) >> (2 * kFracBits)) << shift;
  }
  return out;
}
}  // namespace

void SoftwareBlitter::Target(std::uint32_t* pixels, int pitch, int width, int height) {
  pixels_ = pixels;
  pitch_ = pitch;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  columns_.resize(static_cast<std::size_t>(width_));
  row_.resize(static_cast<std::size_t>(width_));
  rows_.resize(static_cast<std::size_t>(std::max(width_, 8192) + 2) * 4);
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

template <typename Emit>
void SoftwareBlitter::Stretch(const Image& src, int dw, int dh, int firstColumn, int count, int y0, int y1,
                              bool flipX, bool flipY, Emit&& emit) {
  Taps(src.w, dw, firstColumn, count, flipX, columns_.data());
  const std::uint32_t* origin = src.pixels + static_cast<std::ptrdiff_t>(src.y) * src.pitch + src.x;
  // The source columns this row of the picture reads, and each tap relative to the first.
  const int first = std::min(columns_[0].offset, columns_[count - 1].offset);
  const int span =
      std::max(columns_[0].offset + columns_[0].next, columns_[count - 1].offset + columns_[count - 1].next) -
      first + 1;
  const std::size_t lanes = static_cast<std::size_t>(span) * 4;
  if (rows_.size() < lanes) rows_.resize(lanes);
  const Tap* cols = columns_.data();
  for (int y = y0; y < y1; ++y) {
    Tap r{};
    Taps(src.h, dh, y, 1, flipY, &r);
    const auto* row0 = reinterpret_cast<const std::uint8_t*>(
        origin + static_cast<std::ptrdiff_t>(r.offset) * src.pitch + first);
    const auto* row1 = row0 + static_cast<std::ptrdiff_t>(r.next) * src.pitch * 4;
    const std::uint16_t fy = static_cast<std::uint16_t>(r.frac),
                        fy1 = static_cast<std::uint16_t>(kFracOne - r.frac);
    // Down the two rows once per source column, every channel alike, so it vectorises.
    std::uint16_t* __restrict mixed = rows_.data();
    for (std::size_t k = 0; k < lanes; ++k)
      mixed[k] = static_cast<std::uint16_t>(row0[k] * fy1 + row1[k] * fy);
    std::uint32_t* out = emit.Row(y);
    for (int i = 0; i < count; ++i) {
      const std::uint16_t* left = mixed + (cols[i].offset - first) * 4;
      const std::uint16_t* right = left + cols[i].next * 4;
      const std::uint32_t fx = static_cast<std::uint32_t>(cols[i].frac), fx1 = kFracOne - fx;
      std::uint32_t px = 0;
      for (int ch = 0; ch < 4; ++ch) px |= ((left[ch] * fx1 + right[ch] * fx) >> (2 * kFracBits)) << (8 * ch);
      out[i] = px;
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
  std::erase_if(kept_, [&](const Kept& k) { return frame_ - k.used > 1; });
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
    const std::size_t size = static_cast<std::size_t>(k.dw) * static_cast<std::size_t>(k.dh);
    if (k.offset != stretchedUsed_)
      std::memmove(stretched_.get() + stretchedUsed_, stretched_.get() + k.offset,
                   size * sizeof(std::uint32_t));
    k.offset = stretchedUsed_;
    stretchedUsed_ += size;
  }
  std::fill(slots_.begin(), slots_.end(), -1);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t n = 0; n < kept_.size(); ++n) {
    const Kept& k = kept_[n];
    std::size_t i = FirstSlot(k.pixels, k.x, k.y, k.w, k.h, k.dw, k.dh, k.flipX, k.flipY);
    while (slots_[i] >= 0) i = (i + 1) & mask;
    slots_[i] = static_cast<int>(n);
  }
}

std::size_t SoftwareBlitter::FirstSlot(const std::uint32_t* pixels, int x, int y, int w, int h, int dw,
                                       int dh, bool flipX, bool flipY) const {
  std::size_t v = reinterpret_cast<std::uintptr_t>(pixels);
  for (const int part : {x, y, w, h, dw, dh, (flipX ? 1 : 0) | (flipY ? 2 : 0)})
    v = (v ^ static_cast<std::size_t>(part)) * 0x100000001b3ull;
  return (v ^ (v >> 29)) & (slots_.size() - 1);
}

SoftwareBlitter::Kept* SoftwareBlitter::FindKept(const Image& src, int dw, int dh, bool flipX, bool flipY) {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = FirstSlot(src.pixels, src.x, src.y, src.w, src.h, dw, dh, flipX, flipY);;
       i = (i + 1) & mask) {
    const int at = slots_[i];
    if (at < 0) {
      if (kept_.size() == kept_.capacity() || kept_.size() * 2 >= slots_.size()) {
        ForgetKept();
        return FindKept(src, dw, dh, flipX, flipY);
      }
      slots_[i] = static_cast<int>(kept_.size());
      kept_.push_back(
          {src.pixels, src.pitch, src.x, src.y, src.w, src.h, dw, dh, flipX, flipY, kNone, frame_, frame_});
      return &kept_.back();
    }
    Kept& k = kept_[static_cast<std::size_t>(at)];
    if (k.pixels == src.pixels && k.pitch == src.pitch && k.x == src.x && k.y == src.y && k.w == src.w &&
        k.h == src.h && k.dw == dw && k.dh == dh && k.flipX == flipX && k.flipY == flipY)
      return &k;
  }
}

DB_WIDE_LANES void SoftwareBlitter::Copy(const Image& src, int dx, int dy, int dw, int dh, Tint tint,
                                         bool flipX, bool flipY) {
  if (!pixels_ || !src.pixels || src.w <= 0 || src.h <= 0 || dw <= 0 || dh <= 0) return;
  const int x0 = std::max(dx, clipX0_), x1 = std::min(dx + dw, clipX1_);
  const int y0 = std::max(dy, clipY0_), y1 = std::min(dy + dh, clipY1_);
  if (x0 >= x1 || y0 >= y1) return;
  const int count = x1 - x0;
  const std::size_t size = static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh);
  // Only images no wider than the picture: the filter's tables are the picture's width.
  Kept* kept = dw <= width_ && size <= stretchedSize_ / 4 ? FindKept(src, dw, dh, flipX, flipY) : nullptr;
  if (kept) kept->used = frame_;
  if (kept && kept->offset == kNone && kept->frame != frame_ && stretchedUsed_ + size > stretchedSize_ &&
      frame_ - forgotAt_ >= kForgetEvery) {
    // The room went to images of earlier scenes: they make way for what is drawn now.
    KeepOnlyRecent();
    forgotAt_ = frame_;
    kept = FindKept(src, dw, dh, flipX, flipY);
  }
  // A whole stretch costs more than the part on screen: a scene's worth of them at once (its
  // first frame, or the first after the room started again) would stall that frame, so they
  // are made a few a frame, the first one always.
  const bool affordable = keptPerFrame_ == 0 || keptThisFrame_ == 0 || keptThisFrame_ + size <= keptPerFrame_;
  if (kept && kept->offset == kNone && kept->frame != frame_ && stretchedUsed_ + size <= stretchedSize_ &&
      affordable) {
    kept->offset = stretchedUsed_;
    stretchedUsed_ += size;
    keptThisFrame_ += size;
    std::uint32_t* whole = stretched_.get() + kept->offset;
    struct IntoKept {
      std::uint32_t* whole;
      int dw;
      std::uint32_t* Row(int y) { return whole + static_cast<std::ptrdiff_t>(y) * dw; }
      void Done(int, std::uint32_t*) {}
    };
    Stretch(src, dw, dh, 0, dw, 0, dh, flipX, flipY, IntoKept{whole, dw});
  }
  if (kept && kept->offset != kNone) {
    const std::uint32_t* whole = stretched_.get() + kept->offset;
    for (int y = y0; y < y1; ++y)
      BlendRow(whole + static_cast<std::ptrdiff_t>(y - dy) * dw + (x0 - dx),
               pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + x0, count, tint);
    return;
  }
  struct IntoPicture {
    SoftwareBlitter& b;
    int dy, x0;
    Tint tint;
    std::uint32_t* Row(int) { return b.row_.data(); }
    void Done(int y, std::uint32_t* row) {
      BlendRow(row, b.pixels_ + static_cast<std::ptrdiff_t>(y + dy) * b.pitch_ + x0, count, tint);
    }
    int count;
  };
  Stretch(src, dw, dh, x0 - dx, count, y0 - dy, y1 - dy, flipX, flipY,
          IntoPicture{*this, dy, x0, tint, count});
}

DB_WIDE_LANES void SoftwareBlitter::CopyTurned(const Image& src, float x, float y, float w, float h,
                                               double degrees, float cx, float cy, Tint tint, bool flipX,
                                               bool flipY) {
  if (!pixels_ || !src.pixels || src.w <= 0 || src.h <= 0 || !(w > 0.0f) || !(h > 0.0f)) return;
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
  for (int yy = y0; yy < y1; ++yy) {
    const double ddx = x0 + 0.5 - px, ddy = yy + 0.5 - py;
    const double lx = c * ddx + s * ddy + cx, ly = -s * ddx + c * ddy + cy;
    const double u = flipX ? src.w - lx * kx : lx * kx;
    const double v = flipY ? src.h - ly * ky : ly * ky;
    std::int64_t fu = std::llround(u * 65536.0), fv = std::llround(v * 65536.0);
    for (int i = 0; i < count; ++i, fu += du, fv += dv) {
      if (fu < 0 || fv < 0 || fu >= limitU || fv >= limitV) {
        out[i] = 0;
        continue;
      }
      const std::int64_t su = std::clamp<std::int64_t>(fu - kFixedOne / 2, 0, lastU);
      const std::int64_t sv = std::clamp<std::int64_t>(fv - kFixedOne / 2, 0, lastV);
      const int ix = static_cast<int>(su >> 16), iy = static_cast<int>(sv >> 16);
      const std::uint32_t* row0 = origin + static_cast<std::ptrdiff_t>(iy) * src.pitch;
      const std::uint32_t* row1 = row0 + (iy < src.h - 1 ? src.pitch : 0);
      out[i] = Bilinear(row0, row1, ix, ix < src.w - 1 ? 1 : 0,
                        static_cast<std::uint32_t>((su >> (16 - kFracBits)) & (kFracOne - 1)),
                        static_cast<std::uint32_t>((sv >> (16 - kFracBits)) & (kFracOne - 1)));
    }
    BlendRow(out, pixels_ + static_cast<std::ptrdiff_t>(yy) * pitch_ + x0, count, tint);
  }
}
