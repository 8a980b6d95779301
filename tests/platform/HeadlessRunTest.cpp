/*
 * Runs the real game executable without a window and judges it by its exit code, error text and
 * output files. RunSandbox() plays the sandbox scene with a fixed seed and returns the screenshot
 * and the JSON dump; one test compares two such runs byte for byte, another checks the shape of
 * the dump. The parameterised test damages a private copy of the assets and expects the run to
 * stop with an error that points at the damage.
 */
#include "EngineFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

// The outcome of one run: the child's result and the raw contents of its two output files.
struct SandboxRun {
  ProcessResult result;
  std::string png;
  std::string json;
};

SandboxRun RunSandbox(const TempFolder& folder) {
  const std::string png = folder / "a.png";
  const std::string json = folder / "a.json";
  SandboxRun run;
  // Both captures are taken at frame 120 of 150, so the run goes on for a while after them. Paths,
  // assets folder and working directory are all passed in, which keeps one run's files apart from
  // another's.
  run.result =
      RunGameExe({"--headless", "--scene", "sandbox", "--frames", "150", "--seed", "7", "--screenshot",
                  "120:" + png, "--dump", "120:" + json, "--data-dir", folder / "data"},
                 {std::string("DB_ASSETS_DIR=") + DB_ASSETS_DIR}, folder.path());
  run.png = ReadText(png);
  run.json = ReadText(json);
  return run;
}

TEST(EngineHeadlessRun, SameSeedWritesByteIdenticalScreenshotAndDump) {
  TempFolder first, second;
  // Separate folders keep anything the first run saved from influencing the second.
  const SandboxRun a = RunSandbox(first);
  const SandboxRun b = RunSandbox(second);
  ASSERT_EQ(a.result.exitCode, 0) << a.result.err;
  ASSERT_EQ(b.result.exitCode, 0) << b.result.err;
  ASSERT_FALSE(a.png.empty());
  ASSERT_FALSE(a.json.empty());
  // Compared inside EXPECT_TRUE so that a failure does not print two whole PNG files; the JSON is
  // text and worth showing.
  EXPECT_TRUE(a.png == b.png) << "screenshots differ";
  EXPECT_EQ(a.json, b.json);

  // Identical blank frames would prove nothing: the frame must show a picture.
  SDL_Surface* loaded = IMG_Load((first / "a.png").c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 1280);
  EXPECT_EQ(shot->h, 720);
  std::set<Uint32> colours;
  // Samples every eighth pixel both ways, 160 by 90 points at 1280 by 720. The pitch is in bytes,
  // hence the division by 4 for an index in pixels, and the mask drops alpha so that only colour
  // counts.
  for (int y = 0; y < shot->h; y += 8)
    for (int x = 0; x < shot->w; x += 8)
      colours.insert(static_cast<const Uint32*>(shot->pixels)[y * (shot->pitch / 4) + x] & 0xFFFFFFu);
  SDL_FreeSurface(shot);
  EXPECT_GT(colours.size(), 20u);
}

TEST(EngineHeadlessRun, DumpListsEveryObjectWithItsPlaceLayerAndSprite) {
  TempFolder folder;
  const SandboxRun run = RunSandbox(folder);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  // Malformed JSON throws here, which also fails the test.
  const nlohmann::json dump = nlohmann::json::parse(run.json);
  EXPECT_EQ(dump.at("frame"), 120);
  const nlohmann::json& objects = dump.at("objects");
  ASSERT_TRUE(objects.is_array());
  ASSERT_FALSE(objects.empty());
  int withSprite = 0;
  std::set<std::string> roots;
  for (const nlohmann::json& o : objects) {
    ASSERT_TRUE(o.at("name").is_string()) << o;
    ASSERT_TRUE(o.at("tag").is_string()) << o;
    ASSERT_TRUE(o.at("active").is_boolean()) << o;
    ASSERT_TRUE(o.at("x").is_number()) << o;
    ASSERT_TRUE(o.at("y").is_number()) << o;
    ASSERT_TRUE(o.at("layer").is_string()) << o;
    // The sprite, sorting layer and order go together: an object without a sprite has null for all
    // three.
    if (o.at("sprite").is_null()) {
      EXPECT_TRUE(o.at("sortingLayer").is_null()) << o;
      EXPECT_TRUE(o.at("order").is_null()) << o;
    } else {
      ++withSprite;
      EXPECT_TRUE(o.at("sprite").is_string()) << o;
      EXPECT_TRUE(o.at("sortingLayer").is_string()) << o;
      EXPECT_TRUE(o.at("order").is_number_integer()) << o;
    }
    // A path equal to the object's own name means it has no parent. The set counts roots that
    // share a name once, so the check below asks for at least three different names.
    if (o.at("path") == o.at("name")) roots.insert(o.at("name").get<std::string>());
  }
  EXPECT_GT(withSprite, 10);
  EXPECT_GT(roots.size(), 2u);
}

// One way to damage the assets. breakIt changes the copied folder, and file is the text that must
// appear in the error output: usually a file name, but a phrase when a whole folder is gone.
struct BrokenAtlasCase {
  const char* name;
  const char* scene;
  std::function<void(const fs::path& assets)> breakIt;
  const char* file;
};

class EngineHeadlessRunAtlasTest : public ::testing::TestWithParam<BrokenAtlasCase> {};

TEST_P(EngineHeadlessRunAtlasTest, BrokenAtlasFileEndsTheRunNamingTheFile) {
  const BrokenAtlasCase& c = GetParam();
  TempFolder folder;
  const fs::path assets = folder.path() / "assets";
  // Every case works on its own copy, so the real assets stay whole for the other tests. The child
  // is pointed at the copy through DB_ASSETS_DIR.
  fs::copy(DB_ASSETS_DIR, assets, fs::copy_options::recursive);
  c.breakIt(assets);
  const ProcessResult r =
      RunGameExe({"--headless", "--frames", "1", "--scene", c.scene, "--data-dir", folder / "data"},
                 {"DB_ASSETS_DIR=" + assets.string()}, folder.path());
  // One frame is enough, as the damage has to be noticed while loading. An exit code of exactly 1
  // tells a reported error from a crash.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
}

// The truncated page keeps its first 200 bytes, so it still begins like a PNG and fails only
// further in, unlike the garbage pages. The last lambda uses each case's name as the test name, so
// names may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, EngineHeadlessRunAtlasTest,
    ::testing::Values(
        BrokenAtlasCase{"MissingPage", "LaunchScene", [](const fs::path& a) { fs::remove(a / "atlas0.png"); },
                        "atlas0.png"},
        BrokenAtlasCase{"GarbagePage", "LaunchScene",
                        [](const fs::path& a) { WriteText(a / "atlas0.png", "not a picture"); },
                        "atlas0.png"},
        BrokenAtlasCase{
            "TruncatedSecondPage", "LaunchScene",
            [](const fs::path& a) { WriteText(a / "atlas1.png", ReadText(a / "atlas1.png").substr(0, 200)); },
            "atlas1.png"},
        BrokenAtlasCase{"MissingIndex", "LaunchScene",
                        [](const fs::path& a) { fs::remove(a / "atlas.json"); }, "atlas.json"},
        // The sandbox reads its own atlas, not the game's.
        BrokenAtlasCase{"SandboxGarbagePage", "sandbox",
                        [](const fs::path& a) { WriteText(a / "sandbox/atlas0.png", "not a picture"); },
                        "sandbox/atlas0.png"},
        BrokenAtlasCase{"SandboxArtNotInstalled", "sandbox",
                        [](const fs::path& a) { fs::remove_all(a / "sandbox"); }, "sandbox's art is not in"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
