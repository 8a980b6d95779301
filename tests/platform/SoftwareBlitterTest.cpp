#include "platform/SoftwareBlitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kBack = 0xff204060u;

struct Picture {
  int w, h;
  std::vector<std::uint32_t> pixels;
  SoftwareBlitter blitter;
  Picture(int width, int height)
      : w(width), h(height), pixels(static_cast<std::size_t>(width * height), kBack) {
    blitter.Target(pixels.data(), w, w, h);
  }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * w + x)]; }
};

// A 4x3 image of distinct opaque colours, inside a larger page so that reading outside the
// copied part would show.
struct Page {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(8 * 6, 0xffff00ffu);
  Page() {
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        pixels[static_cast<std::size_t>((y + 2) * 8 + x + 1)] =
            0xff000000u | (x * 60u << 16) | (y * 100u << 8) | 7u;
  }
  SoftwareBlitter::Image image() const { return {pixels.data(), 8, 1, 2, 4, 3}; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>((y + 2) * 8 + x + 1)]; }
};

TEST(SoftwareBlitter, AnUnscaledOpaqueCopyGivesTheSourcePixels) {
  Picture pic(10, 8);
  Page page;
  pic.blitter.Copy(page.image(), 3, 2, 4, 3, {});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 3 && x < 7 && y >= 2 && y < 5;
      EXPECT_EQ(pic.at(x, y), inside ? page.at(x - 3, y - 2) : kBack) << x << "," << y;
    }
}

TEST(SoftwareBlitter, HalvingACheckerGivesItsGrey) {
  const std::vector<std::uint32_t> checker = {0xffffffffu, 0xff000000u, 0xff000000u, 0xffffffffu};
  Picture pic(3, 3);
  pic.blitter.Copy({checker.data(), 2, 0, 0, 2, 2}, 1, 1, 1, 1, {});
  // The one pixel's centre falls between all four texels: a quarter of 255 each, twice.
  EXPECT_EQ(pic.at(1, 1), 0xff7f7f7fu);
  EXPECT_EQ(pic.at(0, 0), kBack);
}

TEST(SoftwareBlitter, BlendsAndTintsOverThePicture) {
  const std::vector<std::uint32_t> half = {0x80ff0000u};
  struct Case {
    const char* label;
    std::uint32_t texel;
    SoftwareBlitter::Tint tint;
    std::uint32_t expected;
  } cases[] = {
      {"transparent leaves the picture", 0x00ffffffu, {}, kBack},
      {"alpha tint 0 leaves the picture", 0xffffffffu, {255, 255, 255, 0}, kBack},
      {"opaque replaces", 0xff102030u, {}, 0xff102030u},
      // Untinted, weights in 256ths: red 255*128/256 + 0x20*127/256, alpha 127 + 126.
      {"half red over the picture", 0x80ff0000u, {}, 0xfd8e1f2fu},
      // Tinted, weights in 255ths: red 255*128/255 = 128, times alpha 64, plus 0x20*127/255.
      {"tinted half red", 0x80ff0000u, {128, 255, 255, 255}, 0xff4f1f2fu},
  };
  for (const Case& c : cases) {
    Picture pic(1, 1);
    pic.blitter.Copy({&c.texel, 1, 0, 0, 1, 1}, 0, 0, 1, 1, c.tint);
    EXPECT_EQ(pic.at(0, 0), c.expected) << c.label << std::hex << " got " << pic.at(0, 0);
  }
}

TEST(SoftwareBlitter, ClippingWritesTheSamePixelsInsideAndNothingOutside) {
  Page page;
  Picture whole(12, 10);
  whole.blitter.Copy(page.image(), 2, 1, 9, 7, {});
  struct Clip {
    const char* edge;
    int x, y, w, h;
  } clips[] = {
      {"left", 5, 0, 12, 10}, {"right", 0, 0, 6, 10}, {"top", 0, 4, 12, 10}, {"bottom", 0, 0, 12, 3}};
  for (const Clip& c : clips) {
    Picture pic(12, 10);
    pic.blitter.Clip(c.x, c.y, c.w, c.h);
    pic.blitter.Copy(page.image(), 2, 1, 9, 7, {});
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        ASSERT_EQ(pic.at(x, y), inside ? whole.at(x, y) : kBack) << c.edge << " " << x << "," << y;
      }
  }
}

TEST(SoftwareBlitter, AMirroredCopyIsTheMirror) {
  Page page;
  Picture plain(9, 7), mirrored(9, 7);
  plain.blitter.Copy(page.image(), 1, 1, 7, 5, {});
  mirrored.blitter.Copy(page.image(), 1, 1, 7, 5, {}, true, true);
  for (int y = 1; y < 6; ++y)
    for (int x = 1; x < 8; ++x) ASSERT_EQ(mirrored.at(x, y), plain.at(8 - x, 6 - y)) << x << "," << y;
}

TEST(SoftwareBlitter, AQuarterTurnMapsTheCornersRound) {
  Page page;
  Picture pic(10, 10);
  // 4x3 about its centre (2, 1.5) at (5.5, 5): turned clockwise it covers x 4..7, y 3..7, its
  // texel centres on pixel centres.
  pic.blitter.CopyTurned(page.image(), 3.5f, 3.5f, 4.0f, 3.0f, 90.0, 2.0f, 1.5f, {});
  EXPECT_EQ(pic.at(6, 3), page.at(0, 0));  // top-left goes to the top-right
  EXPECT_EQ(pic.at(6, 6), page.at(3, 0));  // top-right to the bottom-right
  EXPECT_EQ(pic.at(4, 6), page.at(3, 2));  // bottom-right to the bottom-left
  EXPECT_EQ(pic.at(4, 3), page.at(0, 2));  // bottom-left to the top-left
  EXPECT_EQ(pic.at(5, 4), page.at(1, 1));
  EXPECT_EQ(pic.at(3, 5), kBack);
  EXPECT_EQ(pic.at(7, 5), kBack);
  EXPECT_EQ(pic.at(5, 2), kBack);
  EXPECT_EQ(pic.at(5, 7), kBack);
}

}  // namespace

namespace {

// A frame of a picture: clear, then the same stretched, tinted, half-clipped copies.
std::vector<std::uint32_t> DrawFrame(Picture& pic, const Page& page) {
  std::fill(pic.pixels.begin(), pic.pixels.end(), kBack);
  pic.blitter.BeginFrame();
  pic.blitter.Copy(page.image(), 1, 1, 7, 5, {});
  pic.blitter.Copy(page.image(), -3, 4, 9, 6, {200, 120, 60, 180}, true);
  pic.blitter.Clip(2, 0, 6, 12);
  pic.blitter.Copy(page.image(), 4, 6, 7, 5, {}, false, true);
  pic.blitter.Unclip();
  return pic.pixels;
}

}  // namespace

TEST(SoftwareBlitter, AStretchedImageKeptBetweenFramesGivesTheSamePixels) {
  Page page;
  Picture fresh(12, 12);
  const std::vector<std::uint32_t> expected = DrawFrame(fresh, page);
  Picture keeping(12, 12);
  keeping.blitter.KeepStretched(64u << 10);
  // First sight, second sight (kept now), then drawn from what was kept; and once more after a
  // smaller copy of the same image pushed its own entry in.
  for (int frame = 0; frame < 4; ++frame) {
    if (frame == 3) keeping.blitter.Copy(page.image(), 0, 0, 3, 2, {});
    EXPECT_EQ(DrawFrame(keeping, page), expected) << "frame " << frame;
  }
}

// What a cover hides: two frames of keeping only draw nothing (not even a turned copy) but leave
// the stretches kept, and the first frame drawn blends them and makes none, with the same pixels.
TEST(SoftwareBlitter, KeepingOnlyDrawsNothingAndTheFirstDrawnFrameUsesWhatWasKept) {
  Page page;
  Picture fresh(12, 12);
  const std::vector<std::uint32_t> expected = DrawFrame(fresh, page);
  Picture keeping(12, 12);
  keeping.blitter.KeepStretched(64u << 10);
  const std::vector<std::uint32_t> untouched(keeping.pixels.size(), kBack);
  std::size_t kept = 0;
  for (int frame = 0; frame < 2; ++frame) {
    keeping.blitter.OnlyKeep(true);
    EXPECT_EQ(DrawFrame(keeping, page), untouched) << "frame " << frame;
    keeping.blitter.CopyTurned(page.image(), 2.0f, 2.0f, 6.0f, 4.0f, 30.0, 3.0f, 2.0f, {});
    EXPECT_EQ(keeping.pixels, untouched) << "frame " << frame;
    keeping.blitter.OnlyKeep(false);
    if (frame == 0) {
      EXPECT_EQ(keeping.blitter.keptBytes(), 0u) << "an image is kept at its second sight";
    }
    kept = keeping.blitter.keptBytes();
  }
  EXPECT_GT(kept, 0u);
  EXPECT_EQ(DrawFrame(keeping, page), expected);
  EXPECT_EQ(keeping.blitter.keptBytes(), kept) << "nothing more was made";
}

TEST(SoftwareBlitter, KeptImagesFollowTheirPixels) {
  Page page;
  Picture pic(12, 12);
  pic.blitter.KeepStretched(64u << 10);
  for (int frame = 0; frame < 3; ++frame) DrawFrame(pic, page);
  // The same size from another part of the page is another image, not the kept one.
  SoftwareBlitter::Image other = page.image();
  other.x = 0;
  pic.blitter.BeginFrame();
  pic.blitter.Copy(other, 1, 1, 7, 5, {});
  Picture fresh(12, 12);
  fresh.blitter.Copy(other, 1, 1, 7, 5, {});
  EXPECT_EQ(pic.at(1, 1), fresh.at(1, 1));
  EXPECT_NE(pic.at(1, 1), kBack);
}

TEST(SoftwareBlitter, AFullRoomStartsAgainAndKeepsDrawingTheSame) {
  Page page;
  // Room for one 7x5 stretch at a time: the second image waits, then the room starts again.
  const std::size_t room = 4 * 7 * 5 * sizeof(std::uint32_t);
  Picture keeping(12, 12), fresh(12, 12);
  keeping.blitter.KeepStretched(room);
  auto frame = [&](Picture& pic, int n) {
    std::fill(pic.pixels.begin(), pic.pixels.end(), kBack);
    pic.blitter.BeginFrame();
    pic.blitter.Copy(page.image(), 1, 1, 7, 5, {});
    if (n >= 30) pic.blitter.Copy(page.image(), 4, 3, 5, 7, {}, true);
    return pic.pixels;
  };
  for (int n = 0; n < 140; ++n) ASSERT_EQ(frame(keeping, n), frame(fresh, n)) << "frame " << n;
}

namespace {

// A 9x6 image of distinct colours, some translucent and some clear, in a page whose border
// would show if anything read outside the copied part.
struct TurnPage {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(13 * 10, 0xffff00ffu);
  TurnPage() {
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 9; ++x) {
        const std::uint32_t a = (x + y) % 5 == 0 ? 0u : (x * y) % 3 == 0 ? 255u : 90u + 20u * x;
        pixels[static_cast<std::size_t>((y + 2) * 13 + x + 2)] =
            (a << 24) | (x * 28u << 16) | (y * 45u << 8) | (200u - 13u * x - 9u * y);
      }
  }
  SoftwareBlitter::Image image(int w = 9, int h = 6) const { return {pixels.data(), 13, 2, 2, w, h}; }
};

struct Turn {
  const char* label;
  SoftwareBlitter::Image src;
  float x, y, w, h;
  double degrees;
  float cx, cy;
  bool flipX, flipY;
  int clipX, clipY, clipW, clipH;
};

// Four texels filtered channel by channel, down then across (fx, fy out of 128), rounded down
// once, then blended untinted over the picture's pixel: each channel weighted by 256ths of alpha.
void PutByHand(Picture& pic, int x, int y, std::uint32_t topLeft, std::uint32_t topRight,
               std::uint32_t bottomLeft, std::uint32_t bottomRight, std::uint32_t fx, std::uint32_t fy) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    auto ch = [shift](std::uint32_t texel) { return (texel >> shift) & 0xffu; };
    const std::uint32_t left = ch(topLeft) * (128 - fy) + ch(bottomLeft) * fy;
    const std::uint32_t right = ch(topRight) * (128 - fy) + ch(bottomRight) * fy;
    out |= ((left * (128 - fx) + right * fx) >> 14) << shift;
  }
  const std::uint32_t a = out >> 24, d = pic.at(x, y);
  std::uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t sc = shift == 24 ? 255u : (out >> shift) & 0xffu;
    mixed |= (((sc * a) >> 8) + ((((d >> shift) & 0xffu) * (255 - a)) >> 8)) << shift;
  }
  pic.pixels[static_cast<std::size_t>(y * pic.w + x)] = a == 0 ? d : a == 255 ? out : mixed;
}

// Every pixel of the turned rectangle's bounds on its own: each centre mapped back into the
// image in 16.16 steps from the row's first pixel, tested against the image, its four texels
// filtered channel by channel, the edge texel repeated, then blended over the picture.
void TurnByHand(Picture& pic, const Turn& t) {
  const double rad = t.degrees * 3.14159265358979323846 / 180.0, c = std::cos(rad), s = std::sin(rad);
  const double px = static_cast<double>(t.x) + t.cx, py = static_cast<double>(t.y) + t.cy;
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const double lx : {0.0, static_cast<double>(t.w)})
    for (const double ly : {0.0, static_cast<double>(t.h)}) {
      const double sx = px + c * (lx - t.cx) - s * (ly - t.cy), sy = py + s * (lx - t.cx) + c * (ly - t.cy);
      minX = std::min(minX, sx), maxX = std::max(maxX, sx), minY = std::min(minY, sy),
      maxY = std::max(maxY, sy);
    }
  const int x0 = std::max({0, t.clipX, static_cast<int>(std::floor(minX))});
  const int x1 = std::min({pic.w, t.clipX + t.clipW, static_cast<int>(std::ceil(maxX))});
  const int y0 = std::max({0, t.clipY, static_cast<int>(std::floor(minY))});
  const int y1 = std::min({pic.h, t.clipY + t.clipH, static_cast<int>(std::ceil(maxY))});
  const SoftwareBlitter::Image& im = t.src;
  const double kx = im.w / static_cast<double>(t.w), ky = im.h / static_cast<double>(t.h);
  const std::int64_t du = std::llround(c * kx * (t.flipX ? -1.0 : 1.0) * 65536.0);
  const std::int64_t dv = std::llround(-s * ky * (t.flipY ? -1.0 : 1.0) * 65536.0);
  auto texel = [&](std::int64_t tx, std::int64_t ty) {
    return im.pixels[(im.y + std::clamp<std::int64_t>(ty, 0, im.h - 1)) * im.pitch + im.x +
                     std::clamp<std::int64_t>(tx, 0, im.w - 1)];
  };
  for (int y = y0; y < y1; ++y) {
    const double ddx = x0 + 0.5 - px, ddy = y + 0.5 - py;
    const double lx = c * ddx + s * ddy + t.cx, ly = -s * ddx + c * ddy + t.cy;
    const std::int64_t u0 = std::llround((t.flipX ? im.w - lx * kx : lx * kx) * 65536.0);
    const std::int64_t v0 = std::llround((t.flipY ? im.h - ly * ky : ly * ky) * 65536.0);
    for (int x = x0; x < x1; ++x) {
      const std::int64_t fu = u0 + (x - x0) * du, fv = v0 + (x - x0) * dv;
      if (fu < 0 || fv < 0 || fu >= std::int64_t{im.w} << 16 || fv >= std::int64_t{im.h} << 16) continue;
      const std::int64_t su = std::max<std::int64_t>(0, fu - 32768),
                         sv = std::max<std::int64_t>(0, fv - 32768);
      const std::int64_t tx = su >> 16, ty = sv >> 16;
      const std::uint32_t fx = tx >= im.w - 1 ? 0 : (su >> 9) & 127,
                          fy = ty >= im.h - 1 ? 0 : (sv >> 9) & 127;
      PutByHand(pic, x, y, texel(tx, ty), texel(tx + 1, ty), texel(tx, ty + 1), texel(tx + 1, ty + 1), fx,
                fy);
    }
  }
}

}  // namespace

// Spans long enough to be filtered eight at a time, cut by each clip edge; turns just off a
// right angle, where a row's span changes by a pixel; and images a single texel across.
TEST(SoftwareBlitter, TurnedCopiesGiveWhatEachPixelMappedOnItsOwnGives) {
  const TurnPage page;
  const Turn turns[] = {
      {"30 degrees, stretched", page.image(), 8.3f, 9.1f, 30.0f, 19.0f, 30.0, 15.0f, 9.5f, false, false, 0, 0,
       48, 40},
      {"clipped on the left", page.image(), 8.3f, 9.1f, 30.0f, 19.0f, 30.0, 15.0f, 9.5f, false, false, 17, 0,
       48, 40},
      {"clipped on the right", page.image(), 8.3f, 9.1f, 30.0f, 19.0f, 30.0, 15.0f, 9.5f, false, false, 0, 0,
       26, 40},
      {"clipped at the top", page.image(), 8.3f, 9.1f, 30.0f, 19.0f, 30.0, 15.0f, 9.5f, false, false, 0, 14,
       48, 40},
      {"clipped at the bottom", page.image(), 8.3f, 9.1f, 30.0f, 19.0f, 30.0, 15.0f, 9.5f, false, false, 0, 0,
       48, 21},
      {"off the picture's edges", page.image(), -9.0f, 25.0f, 40.0f, 24.0f, 200.0, 20.0f, 4.0f, false, false,
       0, 0, 48, 40},
      {"mirrored both ways", page.image(), 6.0f, 7.0f, 33.0f, 22.0f, 117.0, 10.0f, 12.0f, true, true, 0, 0,
       48, 40},
      {"nearly unturned", page.image(), 5.0f, 6.0f, 36.0f, 24.0f, 0.02, 18.0f, 12.0f, false, false, 0, 0, 48,
       40},
      {"nearly a quarter turn", page.image(), 10.0f, 5.0f, 27.0f, 30.0f, 89.97, 13.5f, 15.0f, true, false, 0,
       0, 48, 40},
      {"shrunk", page.image(), 20.0f, 20.0f, 6.0f, 4.0f, 250.0, 3.0f, 2.0f, false, false, 0, 0, 48, 40},
      {"one texel wide", page.image(1, 6), 12.0f, 6.0f, 20.0f, 26.0f, 35.0, 10.0f, 13.0f, false, false, 0, 0,
       48, 40},
      {"one texel high", page.image(9, 1), 6.0f, 14.0f, 34.0f, 9.0f, 340.0, 17.0f, 4.5f, false, true, 0, 0,
       48, 40},
  };
  for (const Turn& t : turns) {
    Picture drawn(48, 40), byHand(48, 40);
    drawn.blitter.Clip(t.clipX, t.clipY, t.clipW, t.clipH);
    drawn.blitter.CopyTurned(t.src, t.x, t.y, t.w, t.h, t.degrees, t.cx, t.cy, {}, t.flipX, t.flipY);
    TurnByHand(byHand, t);
    int covered = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 48; ++x) {
        ASSERT_EQ(drawn.at(x, y), byHand.at(x, y)) << t.label << " at " << x << "," << y;
        covered += byHand.at(x, y) != kBack;
      }
    EXPECT_GT(covered, 20) << t.label << " draws next to nothing: it tests nothing";
  }
}

namespace {

// Where picture pixel k of dst falls among src texels: centres onto centres in 16.16 steps from
// the first, rounded to nearest; the two texels either side and the second's weight out of 128,
// the edge texel repeated outside the outer centres.
struct Between {
  int first, second, weight;
};
Between BetweenByHand(int src, int dst, int k) {
  const std::int64_t step = (std::int64_t{src} << 16) / dst;
  const std::int64_t at = ((step * 32768 + 32768) >> 16) - 32768 + k * step;
  if (at < 0) return {0, 0, 0};
  const int texel = static_cast<int>(at >> 16);
  if (texel >= src - 1) return {src - 1, src - 1, 0};
  return {texel, texel + 1, static_cast<int>((at >> 9) & 127)};
}

// Every pixel of the copy on its own, from its four texels.
void StretchByHand(Picture& pic, const SoftwareBlitter::Image& im, int dx, int dy, int dw, int dh, bool flipX,
                   bool flipY, int clipX, int clipY, int clipW, int clipH) {
  for (int y = std::max({0, dy, clipY}); y < std::min({pic.h, dy + dh, clipY + clipH}); ++y)
    for (int x = std::max({0, dx, clipX}); x < std::min({pic.w, dx + dw, clipX + clipW}); ++x) {
      const Between u = BetweenByHand(im.w, dw, flipX ? dx + dw - 1 - x : x - dx);
      const Between v = BetweenByHand(im.h, dh, flipY ? dy + dh - 1 - y : y - dy);
      auto texel = [&](int tx, int ty) { return im.pixels[(im.y + ty) * im.pitch + im.x + tx]; };
      PutByHand(pic, x, y, texel(u.first, v.first), texel(u.second, v.first), texel(u.first, v.second),
                texel(u.second, v.second), static_cast<std::uint32_t>(u.weight),
                static_cast<std::uint32_t>(v.weight));
    }
}

}  // namespace

// Taller than the image, a picture row reuses source rows filtered across for the rows before
// it: stretched a little and a lot, mirrored, started mid-way by a clip, from a single row or
// column; shorter, each row reads its own. Drawn straight, into a kept copy, and from it.
TEST(SoftwareBlitter, StretchedCopiesGiveWhatEachPixelFilteredOnItsOwnGives) {
  const TurnPage page;
  struct Case {
    const char* label;
    SoftwareBlitter::Image src;
    int dx, dy, dw, dh;
    bool flipX, flipY;
    int clipX, clipY, clipW, clipH;
  } cases[] = {
      {"taller and wider", page.image(), 3, 4, 30, 19, false, false, 0, 0, 48, 40},
      {"taller only", page.image(), 5, 2, 9, 25, false, false, 0, 0, 48, 40},
      {"far taller", page.image(), 1, 1, 12, 38, false, false, 0, 0, 48, 40},
      {"taller, mirrored both ways", page.image(), 6, 3, 27, 31, true, true, 0, 0, 48, 40},
      {"taller, mirrored down only", page.image(), 6, 3, 17, 31, false, true, 0, 0, 48, 40},
      {"taller, clipped to rows mid-way", page.image(), 4, 2, 30, 35, false, false, 7, 13, 30, 9},
      {"taller, off the picture's top", page.image(), 2, -11, 40, 30, false, false, 0, 0, 48, 40},
      {"one texel high", page.image(9, 1), 8, 5, 20, 13, false, true, 0, 0, 48, 40},
      {"one texel wide", page.image(1, 6), 8, 5, 5, 22, true, false, 0, 0, 48, 40},
      {"shorter", page.image(), 4, 6, 20, 4, false, true, 0, 0, 48, 40},
      {"same height", page.image(), 4, 6, 20, 6, true, false, 0, 0, 48, 40},
  };
  for (const Case& c : cases) {
    Picture byHand(48, 40);
    StretchByHand(byHand, c.src, c.dx, c.dy, c.dw, c.dh, c.flipX, c.flipY, c.clipX, c.clipY, c.clipW,
                  c.clipH);
    Picture untouched(48, 40);
    EXPECT_NE(byHand.pixels, untouched.pixels) << c.label << " draws nothing: it tests nothing";
    for (const std::size_t room : {std::size_t{0}, std::size_t{64u << 10}}) {
      Picture drawn(48, 40);
      drawn.blitter.KeepStretched(room);
      for (int frame = 0; frame < 3; ++frame) {
        std::fill(drawn.pixels.begin(), drawn.pixels.end(), kBack);
        drawn.blitter.BeginFrame();
        drawn.blitter.Clip(c.clipX, c.clipY, c.clipW, c.clipH);
        drawn.blitter.Copy(c.src, c.dx, c.dy, c.dw, c.dh, {}, c.flipX, c.flipY);
        for (int y = 0; y < 40; ++y)
          for (int x = 0; x < 48; ++x)
            ASSERT_EQ(drawn.at(x, y), byHand.at(x, y))
                << c.label << ", room " << room << ", frame " << frame << " at " << x << "," << y;
      }
      if (room > 0) {
        EXPECT_GT(drawn.blitter.keptBytes(), 0u) << c.label;
      }
    }
  }
}

TEST(SoftwareBlitter, APerFrameLimitSpreadsTheKeptImagesAndStillKeepsThemAll) {
  Page page;
  // Four images of one size (each mirrored its own way), seen in the first frame; from the
  // second on, the limit lets so many of them be made a frame, one at least.
  constexpr std::size_t kOne = 7 * 5 * sizeof(std::uint32_t);
  struct Case {
    std::size_t perFrame;
    std::size_t madePerFrame;
  };
  for (const Case c : {Case{0, 4}, Case{kOne, 1}, Case{2 * kOne + 10, 2}, Case{kOne / 2, 1}}) {
    Picture keeping(12, 12), fresh(12, 12);
    keeping.blitter.KeepStretched(64u << 10, c.perFrame);
    auto frame = [&](Picture& pic) {
      std::fill(pic.pixels.begin(), pic.pixels.end(), kBack);
      pic.blitter.BeginFrame();
      for (int k = 0; k < 4; ++k) pic.blitter.Copy(page.image(), k, k, 7, 5, {}, (k & 1) != 0, (k & 2) != 0);
      return pic.pixels;
    };
    for (std::size_t n = 0; n < 6; ++n) {
      ASSERT_EQ(frame(keeping), frame(fresh)) << "limit " << c.perFrame << ", frame " << n;
      EXPECT_EQ(keeping.blitter.keptBytes(), std::min<std::size_t>(4, n * c.madePerFrame) * kOne)
          << "limit " << c.perFrame << ", frame " << n;
    }
  }
}

TEST(SoftwareBlitter, AFullRoomLetsGoOfWhatIsNoLongerDrawnAndKeepsTheRest) {
  Page page;
  // Room for four 7x5 stretches. Two that go off screen were made first, so the two that stay
  // move down to make way for a new one.
  constexpr std::size_t kOne = 7 * 5 * sizeof(std::uint32_t);
  Picture keeping(12, 12), fresh(12, 12);
  keeping.blitter.KeepStretched(4 * kOne);
  auto frame = [&](Picture& pic, int n) {
    std::fill(pic.pixels.begin(), pic.pixels.end(), kBack);
    pic.blitter.BeginFrame();
    if (n < 70) {
      pic.blitter.Copy(page.image(), 0, 0, 7, 5, {}, true, true);
      pic.blitter.Copy(page.image(), 2, 6, 7, 5, {}, false, true);
    }
    pic.blitter.Copy(page.image(), 1, 1, 7, 5, {});
    pic.blitter.Copy(page.image(), 4, 3, 7, 5, {200, 120, 60, 180}, true);
    if (n >= 70) pic.blitter.Copy(page.image(), 3, 5, 5, 7, {});
    return pic.pixels;
  };
  for (int n = 0; n < 80; ++n) {
    ASSERT_EQ(frame(keeping, n), frame(fresh, n)) << "frame " << n;
    // Undrawn for a few frames (a blink), the two keep their room and the new one is drawn
    // straight; after that they make way and it is made beside the two that stayed.
    if (n >= 69 && n <= 73) {
      ASSERT_EQ(keeping.blitter.keptBytes(), 4 * kOne) << "frame " << n;
    }
    if (n >= 74) {
      ASSERT_EQ(keeping.blitter.keptBytes(), 3 * kOne) << "frame " << n;
    }
  }
}

namespace {

// A picture under a pattern of colours and alphas, so that every blend shows.
void Patterned(Picture& pic) {
  for (std::size_t i = 0; i < pic.pixels.size(); ++i)
    pic.pixels[i] = (static_cast<std::uint32_t>(i) * 2654435761u) | (i % 3 == 0 ? 0xff000000u : 0u);
}

// 5x4 texels of coverage inside a larger page, and the same as white texels of that alpha; the
// rest of the page differs between the two, so reading outside the copied part would show.
struct CoveragePage {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(9 * 7, 90);
  std::vector<std::uint32_t> argb = std::vector<std::uint32_t>(9 * 7, 0x20ff0000u);
  CoveragePage() {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const int i = y * 5 + x;
        const std::uint8_t v = i == 0 ? 0 : i == 19 ? 255 : static_cast<std::uint8_t>(i * 97 + 31);
        bytes[static_cast<std::size_t>((y + 2) * 9 + x + 3)] = v;
        argb[static_cast<std::size_t>((y + 2) * 9 + x + 3)] = (std::uint32_t{v} << 24) | 0xffffffu;
      }
  }
  SoftwareBlitter::Image coverage() const {
    SoftwareBlitter::Image img{nullptr, 9, 3, 2, 5, 4};
    img.coverage = bytes.data();
    return img;
  }
  SoftwareBlitter::Image white() const { return {argb.data(), 9, 3, 2, 5, 4}; }
};

}  // namespace

TEST(SoftwareBlitter, CoverageDrawsExactlyAsItsWhiteTexels) {
  const CoveragePage page;
  struct Case {
    const char* label;
    int dx, dy, dw, dh;
    SoftwareBlitter::Tint tint;
    bool flipX, flipY;
    int clipX, clipY, clipW, clipH;
  } cases[] = {
      {"unscaled, untinted", 2, 3, 5, 4, {}, false, false, 0, 0, 24, 16},
      {"unscaled, coloured", 2, 3, 5, 4, {250, 40, 120, 255}, false, false, 0, 0, 24, 16},
      {"up, coloured and half clear", 1, 1, 17, 11, {30, 200, 90, 140}, false, false, 0, 0, 24, 16},
      {"up, untinted, mirrored", 3, 2, 13, 14, {}, true, true, 0, 0, 24, 16},
      {"down", 4, 5, 3, 2, {255, 255, 255, 200}, false, false, 0, 0, 24, 16},
      {"down to one pixel", 7, 7, 1, 1, {90, 90, 255, 255}, false, true, 0, 0, 24, 16},
      {"off the picture's edges", -4, -3, 30, 21, {}, false, false, 0, 0, 24, 16},
      {"clipped inside", 0, 0, 20, 15, {200, 120, 60, 180}, true, false, 5, 3, 9, 7},
  };
  for (const Case& c : cases) {
    for (const std::size_t room : {std::size_t{0}, std::size_t{64u << 10}}) {
      Picture cov(24, 16), argb(24, 16);
      cov.blitter.KeepStretched(room);
      argb.blitter.KeepStretched(room);
      // Three frames: seen, kept, drawn from what was kept.
      for (int frame = 0; frame < 3; ++frame) {
        for (Picture* pic : {&cov, &argb}) {
          Patterned(*pic);
          pic->blitter.BeginFrame();
          pic->blitter.Clip(c.clipX, c.clipY, c.clipW, c.clipH);
        }
        cov.blitter.Copy(page.coverage(), c.dx, c.dy, c.dw, c.dh, c.tint, c.flipX, c.flipY);
        argb.blitter.Copy(page.white(), c.dx, c.dy, c.dw, c.dh, c.tint, c.flipX, c.flipY);
        ASSERT_EQ(cov.pixels, argb.pixels) << c.label << ", room " << room << ", frame " << frame;
      }
      // A byte a pixel kept, not four.
      EXPECT_EQ(cov.blitter.keptBytes(), (argb.blitter.keptBytes() / 4 + 3) / 4 * 4) << c.label;
      if (room > 0 && c.dw <= 24) {
        EXPECT_GT(cov.blitter.keptBytes(), 0u) << c.label;
      }
      Picture untouched(24, 16);
      Patterned(untouched);
      EXPECT_NE(cov.pixels, untouched.pixels) << c.label << " draws nothing: it tests nothing";
    }
  }
}

TEST(SoftwareBlitter, AOneColourImageIsFilledAsItsStretchWouldBeAndNeverKept) {
  // An 8x8 image of one colour, and the same but for its first texel: that one reaches only the
  // copy's columns nearest it, which the clip leaves out, so the rest is the stretch to match.
  struct Case {
    const char* label;
    std::uint32_t colour;
    int dx, dy, dw, dh;
    SoftwareBlitter::Tint tint;
    bool flipX;
  } cases[] = {
      {"opaque, stretched over the picture", 0xff336699u, -2, -1, 42, 30, {}, false},
      {"opaque, tinted", 0xff336699u, 1, 2, 33, 19, {100, 200, 50, 255}, false},
      {"half clear", 0x80ff8000u, 0, 0, 36, 24, {}, true},
      {"half clear, tinted and faded", 0x80ff8000u, 3, 1, 29, 21, {20, 255, 160, 90}, false},
      {"clear", 0x00ffffffu, 0, 0, 36, 24, {}, false},
      {"drawn smaller", 0xc0204080u, 5, 4, 6, 5, {}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> flat(64, c.colour), odd(64, c.colour);
    odd[0] = 0xff00ff00u;
    // The columns the odd texel reaches: two texels' worth from its side of the copy.
    const int band = (2 * c.dw + 7) / 8;
    const int clipX = c.flipX ? c.dx : c.dx + band;
    Picture filled(44, 28), stretched(44, 28);
    filled.blitter.KeepStretched(8u << 20);
    stretched.blitter.KeepStretched(8u << 20);
    for (int frame = 0; frame < 3; ++frame) {
      for (Picture* pic : {&filled, &stretched}) {
        Patterned(*pic);
        pic->blitter.BeginFrame();
        pic->blitter.Clip(clipX, 0, c.dw - band, 28);
      }
      filled.blitter.Copy({flat.data(), 8, 0, 0, 8, 8}, c.dx, c.dy, c.dw, c.dh, c.tint, c.flipX);
      stretched.blitter.Copy({odd.data(), 8, 0, 0, 8, 8}, c.dx, c.dy, c.dw, c.dh, c.tint, c.flipX);
      ASSERT_EQ(filled.pixels, stretched.pixels) << c.label << ", frame " << frame;
    }
    EXPECT_EQ(filled.blitter.keptBytes(), 0u) << c.label;
    EXPECT_GT(stretched.blitter.keptBytes(), 0u) << c.label;
  }
}

TEST(SoftwareBlitter, OneColourIsKnownPerPartOfAPage) {
  // The left half of the page is one colour, the whole is not: the same pixels, two images.
  std::vector<std::uint32_t> page(8 * 4, 0xff102030u);
  for (int y = 0; y < 4; ++y) page[static_cast<std::size_t>(y * 8 + 7)] = 0xffe0d0c0u;
  const SoftwareBlitter::Image left{page.data(), 8, 0, 0, 4, 4}, whole{page.data(), 8, 0, 0, 8, 4};
  Picture pic(16, 8);
  pic.blitter.Copy(left, 0, 0, 8, 8, {});
  pic.blitter.Copy(whole, 8, 0, 8, 8, {});
  EXPECT_EQ(pic.at(7, 7), 0xff102030u);
  // Stretched, the whole image's right column shows at its right edge.
  EXPECT_EQ(pic.at(15, 0), 0xffe0d0c0u);
}
