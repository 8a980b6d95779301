#include "platform/SoftwareBlitter.h"

#include <gtest/gtest.h>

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
    if (n == 69) {
      ASSERT_EQ(keeping.blitter.keptBytes(), 4 * kOne);
    }
    // The new one is made the frame after it is first seen, beside the two that stayed.
    if (n >= 71) {
      ASSERT_EQ(keeping.blitter.keptBytes(), 3 * kOne) << "frame " << n;
    }
  }
}
