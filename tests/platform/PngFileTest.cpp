/*
 * Writes small pictures to a temporary folder and decodes them again with stb_image to compare
 * them channel by channel, then checks that a failed write returns false with a message.
 */
#include "platform/PngFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(PngFile, PixelsReadBackAsWrittenAlphaIncludedAndRowsTakenAtThePitch) {
  testsupport::TempFolder dir;
  // Three wide in rows of five words: what lies past the width must not be written.
  constexpr int kW = 3, kH = 2, kPitch = 5;
  // Words are 0xAARRGGBB, while stb_image gives bytes in R, G, B, A order: 0x80FF0000 must come
  // back as 255, 0, 0, 128.
  const std::vector<std::uint32_t> argb = {0xFF102030, 0x80FF0000, 0x00000000, 0xDEADBEEF, 0xDEADBEEF,
                                           0xFF00FF00, 0x7F0000FF, 0xFFFFFFFF, 0xDEADBEEF, 0xDEADBEEF};
  const std::string path = dir / "shot.png";
  std::string error;
  ASSERT_TRUE(WritePng(path, argb.data(), kW, kH, kPitch, error)) << error;
  int w = 0, h = 0, comp = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> rgba(stbi_load(path.c_str(), &w, &h, &comp, 4),
                                                       stbi_image_free);
  ASSERT_NE(rgba, nullptr);
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  EXPECT_EQ(comp, 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The source steps by the pitch and the decoded image by the width: x 0, y 1 is word 5
      // against byte 12.
      const std::uint32_t p = argb[static_cast<std::size_t>(y * kPitch + x)];
      const unsigned char* got = rgba.get() + (y * kW + x) * 4;
      EXPECT_EQ(got[0], (p >> 16) & 0xFF) << x << "," << y;
      EXPECT_EQ(got[1], (p >> 8) & 0xFF) << x << "," << y;
      EXPECT_EQ(got[2], p & 0xFF) << x << "," << y;
      EXPECT_EQ(got[3], p >> 24) << x << "," << y;
    }
}

TEST(PngFile, AFolderThatIsNotThereOrAFullDiskIsAnErrorNamingThePath) {
  testsupport::TempFolder dir;
  const std::vector<std::uint32_t> pixels(64 * 64, 0xFF336699);
  // On Linux /dev/full opens but refuses the data, so an error that comes only at writing has to
  // be reported too.
  for (const std::string& path : {dir / "missing/shot.png", std::string("/dev/full")}) {
    std::string error;
    EXPECT_FALSE(WritePng(path, pixels.data(), 64, 64, 64, error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

}  // namespace
