/*
 * Checks how an atlas folder, an atlas.json index plus PNG pages, is loaded, served, refused and
 * let go of, and how the cooker program writes such a folder. The first tests compare what
 * SpriteAtlas serves with the inventory, the index and the PNGs decoded separately through
 * stb_image. Failure tests build a temporary folder, damage it and look for the culprit's name in
 * the error. Loading ahead follows a set order: StartLoadingPixels, FinishLoading, then Require
 * for a sprite's pixels, while KeepGroups and Update decide which stage pages stay in memory. The
 * ArtCookTest fixture writes a small SVG and an inventory, runs the cooker as a child process and
 * reads its output back.
 */
#include "platform/SpriteAtlas.h"

#include "platform/AssetError.h"

#include "app/AllocCounter.h"
#include "support/ChildProcess.h"
#include "support/CookedAtlas.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path kCooked = DB_ASSETS_DIR;
// The sandbox is a complete atlas of its own inside the cooked folder, with its own atlas.json and
// pages, so either can be loaded without the other.
const fs::path kSandbox = kCooked / "sandbox";
const fs::path kSource = DB_SOURCE_DIR;

using TempDir = testsupport::TempFolder;

using testsupport::ReadText;
using testsupport::WriteText;

// A decoded PNG: four bytes per pixel in R, G, B, A order, rows packed without gaps. stb_image
// allocates the buffer, so the pointer carries stbi_image_free as its deleter; that also makes a
// Page movable but not copyable.
struct Page {
  int w = 0, h = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> rgba{nullptr, stbi_image_free};
  // The caller keeps x within 0 to w - 1 and y within 0 to h - 1. On a page 64 px wide, At(3, 2)
  // starts at byte 4 * (2 * 64 + 3) = 524.
  const unsigned char* At(int x, int y) const { return rgba.get() + 4 * (y * w + x); }
};

// Asking for 4 channels makes stb_image expand any PNG to RGBA; comp receives the count stored in
// the file and plays no part. A failed decode throws, so a test ends there instead of reading
// through a null pointer.
Page LoadPage(const fs::path& path) {
  Page page;
  int comp = 0;
  page.rgba.reset(stbi_load(path.string().c_str(), &page.w, &page.h, &comp, 4));
  if (!page.rgba) throw std::runtime_error("cannot decode " + path.string());
  return page;
}

// Runs the action and hands back the error text for the caller to search. Catching AssetError
// alone makes the type part of the check: another exception passes through and fails the test.
std::string ThrownMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const AssetError& e) {
    return e.what();
  }
  return "<nothing thrown>";
}

// The expected side of the sandbox tests: the hand-kept source list, parsed on the first call and
// shared for the rest of the run.
const json& SandboxInventory() {
  static const json inventory = json::parse(ReadText(kSource / "assets/art/sandbox/inventory.json"));
  return inventory;
}

const SpriteAtlas& CookedAtlas() { return testsupport::CookedAtlas(); }

// Loaded on first use and shared by the tests as const. It has no renderer, so its sprites carry
// sizes and positions but no textures. Tests that reload or finish an atlas make one of their own.
const SpriteAtlas& SandboxAtlas() {
  static const SpriteAtlas atlas = [] {
    SpriteAtlas a;
    a.Load(kSandbox.string(), nullptr);
    return a;
  }();
  return atlas;
}

TEST(SpriteAtlas, ServesEveryInventorySpriteWithItsSizeAndPivot) {
  const SpriteAtlas& atlas = SandboxAtlas();
  const int ppu = SandboxInventory()["pixelsPerUnit"].get<int>();
  EXPECT_EQ(atlas.pixelsPerUnit(), static_cast<float>(ppu));
  // The game's own sheets are checked by tests/art.
  ASSERT_GE(atlas.size(), SandboxInventory()["sprites"].size());
  for (const json& entry : SandboxInventory()["sprites"]) {
    const std::string name = entry["name"].get<std::string>();
    SCOPED_TRACE(name);
    const Sprite* s = atlas.Find(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, name);
    EXPECT_FLOAT_EQ(s->width, entry["width"].get<float>());
    EXPECT_FLOAT_EQ(s->height, entry["height"].get<float>());
    // Pixel sizes are units times pixels per unit, rounded up so that a fraction still gets a
    // whole pixel: at 16 per unit, a width of 1.3 gives 20.8 and so 21.
    EXPECT_EQ(s->w, static_cast<int>(std::ceil(entry["width"].get<float>() * ppu)));
    EXPECT_EQ(s->h, static_cast<int>(std::ceil(entry["height"].get<float>() * ppu)));
    EXPECT_FLOAT_EQ(s->pivotX, entry["pivot"][0].get<float>());
    EXPECT_FLOAT_EQ(s->pivotY, entry["pivot"][1].get<float>());
    EXPECT_EQ(s->texture, nullptr);
  }
  // The values from here on are written out, not read from the inventory, so a mistake that
  // reaches both the inventory and the atlas still shows. The back sprite is 102 units high, 1632
  // px.
  const Sprite& ground = atlas.Get("sandbox-ground0");
  EXPECT_FLOAT_EQ(ground.pivotX, 0.5f);
  EXPECT_FLOAT_EQ(ground.pivotY, 1.0f);
  EXPECT_EQ(atlas.Get("sandbox-back0").h, 102 * 16);
}

TEST(SpriteAtlas, PackedSpritesKeepTheirPaddingApartInsideThePage) {
  const SpriteAtlas& atlas = CookedAtlas();
  // Every name starts with the empty prefix, so this lists the whole atlas; the size check proves
  // that no sprite escapes the loops below.
  const std::vector<const Sprite*> all = atlas.WithPrefix("");
  ASSERT_EQ(all.size(), atlas.size());
  const json index = json::parse(ReadText(kCooked / "atlas.json"));
  std::vector<std::pair<int, int>> pageSizes;
  for (const json& name : index["pages"]) {
    int w = 0, h = 0, comp = 0;
    // stbi_info reads the header without decoding the pixels. The true page sizes come from the
    // PNGs themselves, not from what the index claims about them.
    ASSERT_TRUE(stbi_info((kCooked / name.get<std::string>()).string().c_str(), &w, &h, &comp));
    pageSizes.emplace_back(w, h);
  }
  // Padding in pixels on each side of a sprite. A sprite's x, y, w and h describe the art alone,
  // with the padding lying outside them.
  constexpr int kPad = 2;
  for (const Sprite* a : all) {
    ASSERT_LT(a->page, static_cast<int>(pageSizes.size())) << a->name;
    EXPECT_GE(a->x, kPad) << a->name;
    EXPECT_GE(a->y, kPad) << a->name;
    EXPECT_LE(a->x + a->w + kPad, pageSizes[a->page].first) << a->name;
    EXPECT_LE(a->y + a->h + kPad, pageSizes[a->page].second) << a->name;
    for (const Sprite* b : all) {
      // Positions count from the corner of their own page, so sprites on different pages may share
      // coordinates.
      if (a == b || a->page != b->page) continue;
      // Both rects are grown by the padding and must not overlap on at least one axis, which
      // leaves 4 px between the art of two neighbours. A sprite at x 2 and 16 wide ends at 18, so
      // one to its right must start at 22 or later.
      const bool apart = a->x + a->w + kPad <= b->x - kPad || b->x + b->w + kPad <= a->x - kPad ||
                         a->y + a->h + kPad <= b->y - kPad || b->y + b->h + kPad <= a->y - kPad;
      EXPECT_TRUE(apart) << a->name << " crowds " << b->name;
    }
  }
}

TEST(SpriteAtlas, PagesHoldTheArtWhereTheIndexSaysWithEdgesRepeatedIntoThePadding) {
  // Finds a sprite's PNG through the folder's own index: the sprite's page number is a position in
  // the "pages" array.
  const auto pagePath = [](const fs::path& folder, const Sprite& s) {
    const json index = json::parse(ReadText(folder / "atlas.json"));
    return folder / index["pages"][s.page].get<std::string>();
  };

  const Sprite& white = CookedAtlas().Get("white");
  const Page whitePage = LoadPage(pagePath(kCooked, white));
  // Mismatches are counted and checked once at the end, so a wrong page gives one failure and not
  // thousands.
  int notWhite = 0;
  // Starts 2 px before the sprite and ends 2 px after it, so the padding must be opaque white too.
  // Blank padding would let dark or transparent edges bleed in when the sprite is drawn scaled.
  for (int y = white.y - 2; y < white.y + white.h + 2; ++y) {
    for (int x = white.x - 2; x < white.x + white.w + 2; ++x) {
      const unsigned char* p = whitePage.At(x, y);
      if (p[0] != 255 || p[1] != 255 || p[2] != 255 || p[3] != 255) ++notWhite;
    }
  }
  EXPECT_EQ(notWhite, 0);

  // A tile fills its rect to the edge, so the padding must repeat its border texels.
  const Sprite& ground = SandboxAtlas().Get("sandbox-ground0");
  const Page groundPage = LoadPage(pagePath(kSandbox, ground));
  // The border has to hold art before repeating it means anything: over a transparent edge, blank
  // padding would compare equal and the loop below would pass for nothing.
  EXPECT_EQ(groundPage.At(ground.x + ground.w / 2, ground.y)[3], 255);
  const int right = ground.x + ground.w - 1;
  int unrepeated = 0;
  for (int y = ground.y; y < ground.y + ground.h; ++y) {
    // Each row's two padding texels on either side must equal the nearest texel of the tile. For a
    // tile that starts at x 10, columns 9 and 8 must both match column 10.
    for (int dx : {1, 2}) {
      if (std::memcmp(groundPage.At(ground.x - dx, y), groundPage.At(ground.x, y), 4)) ++unrepeated;
      if (std::memcmp(groundPage.At(right + dx, y), groundPage.At(right, y), 4)) ++unrepeated;
    }
  }
  EXPECT_EQ(unrepeated, 0);
}

TEST(SpriteAtlas, FindsByExactNameAndListsPrefixesInOrder) {
  const SpriteAtlas& atlas = SandboxAtlas();
  // Near misses on both sides of the real name "sandbox-box": one letter short, and one character
  // over. A lookup that took the nearest name in order, without comparing it whole, would return a
  // sprite here.
  EXPECT_EQ(atlas.Find("sandbox-bo"), nullptr);
  EXPECT_EQ(atlas.Find("sandbox-box-"), nullptr);
  EXPECT_EQ(atlas.Find(""), nullptr);
  EXPECT_NE(atlas.Find("sandbox-box"), nullptr);

  std::vector<std::string> buttons;
  for (const Sprite* s : atlas.WithPrefix("sandbox-button")) buttons.push_back(s->name);
  // A name equal to the prefix counts as a match and comes before the longer names that extend it.
  EXPECT_EQ(buttons, (std::vector<std::string>{"sandbox-button", "sandbox-button-play"}));

  // A std::set sorts the names, so the comparison below checks the order of WithPrefix as well as
  // its contents.
  std::set<std::string> expected;
  for (const json& entry : SandboxInventory()["sprites"]) {
    const std::string name = entry["name"].get<std::string>();
    if (name.starts_with("sandbox-")) expected.insert(name);
  }
  std::vector<std::string> sandbox;
  for (const Sprite* s : atlas.WithPrefix("sandbox-")) sandbox.push_back(s->name);
  EXPECT_EQ(sandbox, std::vector<std::string>(expected.begin(), expected.end()));
  // The game never holds the sandbox's test art in its pages.
  EXPECT_TRUE(CookedAtlas().WithPrefix("sandbox-").empty());
  EXPECT_TRUE(atlas.WithPrefix("zzz").empty());

  // Find answers an unknown name with null, while Get throws, and its message must say which name
  // was asked for.
  const std::string message = ThrownMessage([&] { atlas.Get("sandbox-unicorn"); });
  EXPECT_NE(message.find("sandbox-unicorn"), std::string::npos) << message;
}

TEST(SpriteAtlas, WithARendererEachPageBecomesOneBlendedTexture) {
  // A software renderer draws into a plain surface, so the test gets real SDL textures without
  // opening a window.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(target, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  {
    // The inner scope makes the atlas go before the renderer does. SDL_DestroyRenderer also
    // destroys the renderer's textures, so an atlas that outlived it would hold pointers to
    // textures already gone.
    SpriteAtlas atlas;
    atlas.Load(kCooked.string(), renderer);
    std::map<int, SDL_Texture*> pageTextures;
    for (const Sprite* s : atlas.WithPrefix("")) {
      ASSERT_NE(s->texture, nullptr) << s->name;
      // emplace stores the texture of the first sprite met on a page and leaves it alone after
      // that, so every later sprite of the page is compared with the first.
      auto [it, fresh] = pageTextures.emplace(s->page, s->texture);
      EXPECT_EQ(it->second, s->texture) << s->name << " does not share its page's texture";
    }
    std::set<SDL_Texture*> distinct;
    for (const auto& [page, texture] : pageTextures) {
      distinct.insert(texture);
      int w = 0, h = 0;
      SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
      // Pages keep only the rows their sprites use, in steps of 16.
      EXPECT_EQ(w, 2048);
      EXPECT_LE(h, 2048);
      EXPECT_EQ(h % 16, 0);
      SDL_BlendMode mode = SDL_BLENDMODE_NONE;
      SDL_GetTextureBlendMode(texture, &mode);
      EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    }
    // Equal counts mean that no two pages share a texture.
    EXPECT_EQ(distinct.size(), pageTextures.size());
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

// One way to break an atlas folder: make fills an empty folder, and named is text that the
// resulting error must contain.
struct BrokenFolder {
  const char* label;
  std::function<void(const fs::path&)> make;
  std::string named;
};

// Copies the PNGs but not the index, so that a case can supply an altered one. The list comes from
// the good index, whatever the target folder holds. copy_file throws if the target exists, so
// pages can be copied into a folder only once.
void CopyPages(const fs::path& to) {
  const json index = json::parse(ReadText(kCooked / "atlas.json"));
  for (const json& page : index["pages"])
    fs::copy_file(kCooked / page.get<std::string>(), to / page.get<std::string>());
}

TEST(SpriteAtlas, BrokenFoldersThrowNamingTheFileAndKeepTheLoadedAtlas) {
  // Each case breaks one thing, so the error can be pinned to it. The last one nests 100000 arrays
  // and must end in an ordinary error, not in an exhausted stack.
  const std::vector<BrokenFolder> cases = {
      {"no index", [](const fs::path&) {}, "atlas.json"},
      {"index is not json", [](const fs::path& dir) { WriteText(dir / "atlas.json", "{\"pages\": [\"atl"); },
       "atlas.json"},
      {"index lacks sprites",
       [](const fs::path& dir) { WriteText(dir / "atlas.json", R"({"pixelsPerUnit": 16, "pages": []})"); },
       "atlas.json"},
      {"page missing", [](const fs::path& dir) { fs::copy_file(kCooked / "atlas.json", dir / "atlas.json"); },
       "atlas0.png"},
      {"page corrupt",
       [](const fs::path& dir) {
         fs::copy_file(kCooked / "atlas.json", dir / "atlas.json");
         CopyPages(dir);
         // The text opens with the PNG signature, so the page looks like a PNG until the decoder
         // reads on and finds no header.
         WriteText(dir / "atlas0.png", "\x89PNG\r\n\x1a\n but then nothing a decoder wants");
       },
       "atlas0.png"},
      {"page pixels corrupt",
       [](const fs::path& dir) {
         fs::copy_file(kCooked / "atlas.json", dir / "atlas.json");
         CopyPages(dir);
         // Differs from the case above in that the header still reads well, so the damage comes to
         // light only when the pixels are decoded.
         testsupport::SpoilPngPixels(dir / "atlas0.png");
       },
       "atlas0.png"},
      {"sprite outside its page",
       [](const fs::path& dir) {
         json index = json::parse(ReadText(kCooked / "atlas.json"));
         // Pages are 2048 px wide, so x 4000 lies past the right edge. Here the error has to name
         // the sprite, since the page itself is fine.
         index["sprites"]["white"]["x"] = 4000;
         WriteText(dir / "atlas.json", index.dump());
         CopyPages(dir);
       },
       "white"},
      {"page name leaves the folder",
       [](const fs::path& dir) {
         json index = json::parse(ReadText(kCooked / "atlas.json"));
         // The message is expected to repeat the name just as the index spells it, with the step
         // out of the folder included.
         index["pages"][0] = "../atlas0.png";
         WriteText(dir / "atlas.json", index.dump());
       },
       "../atlas0.png"},
      // A PNG may claim any size; the index says what each page is, and no page may be huge.
      {"page larger than the index says",
       [](const fs::path& dir) {
         json index = json::parse(ReadText(kCooked / "atlas.json"));
         // The real page is 2048x1024 and the expected message spells out both sizes, so cooking
         // page 0 to another height means changing that text too.
         index["pageSizes"][0] = {512, 512};
         WriteText(dir / "atlas.json", index.dump());
         CopyPages(dir);
       },
       "atlas0.png: it is 2048x1024 pixels, the index says 512x512"},
      {"index asks for a huge page",
       [](const fs::path& dir) {
         json index = json::parse(ReadText(kCooked / "atlas.json"));
         // At four bytes a pixel such a page would take 60000 * 60000 * 4 bytes, about 14 GB. The
         // message quotes the size as compact JSON, without a space after the comma.
         index["pageSizes"][0] = {60000, 60000};
         WriteText(dir / "atlas.json", index.dump());
         CopyPages(dir);
       },
       "[60000,60000]"},
      {"index without page sizes",
       [](const fs::path& dir) {
         json index = json::parse(ReadText(kCooked / "atlas.json"));
         index.erase("pageSizes");
         WriteText(dir / "atlas.json", index.dump());
         CopyPages(dir);
       },
       "pageSizes"},
      {"index nested too deep",
       [](const fs::path& dir) { WriteText(dir / "atlas.json", std::string(100000, '[')); }, "atlas.json"},
  };
  // One loaded atlas goes through all the failed loads, so damage left behind by one case would
  // also show in the cases after it.
  SpriteAtlas atlas;
  atlas.Load(kCooked.string(), nullptr);
  const std::size_t loaded = atlas.size();
  // The address is kept, not just the name: a failed load that dropped the sprites and built them
  // again could still find "white", but most likely elsewhere, and pointers held by callers would
  // dangle.
  const Sprite* probe = atlas.Find("white");
  for (const BrokenFolder& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    c.make(dir.path());
    const std::string message = ThrownMessage([&] { atlas.Load(dir.path().string(), nullptr); });
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_EQ(atlas.size(), loaded);
    EXPECT_EQ(atlas.Find("white"), probe);
  }
}

TEST(SpriteAtlas, CheckingLaterServesTheIndexAtOnceAndReportsCorruptPixelsWhenAsked) {
  SpriteAtlas good;
  // The index is usable as soon as this returns, without textures; trouble in the pixels is left
  // for ThrowIfPageCorrupt to report.
  good.LoadCheckingLater(kCooked.string());
  EXPECT_EQ(good.size(), CookedAtlas().size());
  EXPECT_EQ(good.Get("white").texture, nullptr);
  EXPECT_NO_THROW(good.ThrowIfPageCorrupt(true));

  TempDir dir;
  fs::copy_file(kCooked / "atlas.json", dir.path() / "atlas.json");
  CopyPages(dir.path());
  testsupport::SpoilPngPixels(dir.path() / "atlas0.png");
  SpriteAtlas spoiled;
  spoiled.LoadCheckingLater(dir.path().string());
  // The load got through although page 0 has spoiled pixels; the error comes when it is asked for
  // below.
  EXPECT_NE(spoiled.Find("white"), nullptr);
  const std::string message = ThrownMessage([&] { spoiled.ThrowIfPageCorrupt(true); });
  EXPECT_NE(message.find("corrupt atlas page"), std::string::npos) << message;
  EXPECT_NE(message.find("atlas0.png"), std::string::npos) << message;
  // A header that lies is still refused at once.
  const std::string header = ThrownMessage([&] {
    // Page 0 is still spoiled, yet the error must name atlas1.png and come from the load itself,
    // as nothing in this action asks about pixels.
    testsupport::WriteText(dir.path() / "atlas1.png", "\x89PNG\r\n\x1a\n and no more");
    spoiled.LoadCheckingLater(dir.path().string());
  });
  EXPECT_NE(header.find("atlas1.png"), std::string::npos) << header;
}

TEST(SpriteAtlas, PixelsLoadedAheadHoldEachSpriteAndAreServedOnlyWhenFinished) {
  SpriteAtlas atlas;
  // The atlas starts out with the sandbox's sprites, which do not include "white". That makes it
  // plain which set is being served before and after the switch.
  atlas.Load(kSandbox.string(), nullptr);
  const std::size_t before = atlas.size();
  atlas.StartLoadingPixels(kCooked.string());
  // Until the pages are in, the atlas still serves what it had.
  EXPECT_EQ(atlas.size(), before);
  EXPECT_EQ(atlas.Find("white"), nullptr);
  atlas.FinishLoading();
  ASSERT_EQ(atlas.size(), CookedAtlas().size());

  const json index = json::parse(ReadText(kCooked / "atlas.json"));
  // Decoded separately and kept in index order, so a sprite's page number picks its page here as
  // well.
  std::vector<Page> pages;
  for (const json& name : index["pages"]) pages.push_back(LoadPage(kCooked / name.get<std::string>()));
  // Only the art shown at any time is in memory at first; a stage's comes when asked for.
  const json& groups = index["pageGroups"];
  // Counts the sprites whose pixels are not held at first.
  int asked = 0;
  for (const Sprite* s : atlas.WithPrefix("")) {
    ASSERT_EQ(s->texture, nullptr) << s->name;
    // "pageGroups" runs parallel to "pages". An empty group marks a page that is held all the
    // time, any other names the stage it belongs to.
    const bool always = groups[static_cast<std::size_t>(s->page)] == "";
    ASSERT_EQ(s->pagePixels != nullptr, always) << s->name;
    asked += always ? 0 : 1;
  }
  // Without a sprite that starts out with no pixels, the Require calls below would not show that
  // pages are fetched when asked for.
  EXPECT_GT(asked, 0);
  int differing = 0, opaqueCount = 0;
  for (const Sprite* s : atlas.WithPrefix("")) {
    // Require brings in the sprite's page if it is not there and returns true once the pixels can
    // be read, so pagePixels may be used after it.
    ASSERT_TRUE(atlas.Require(*s)) << s->name;
    ASSERT_NE(s->pagePixels, nullptr) << s->name;
    const Page& page = pages[static_cast<std::size_t>(s->page)];
    ASSERT_GE(s->pagePitch, page.w) << s->name;
    // The pages hold BGRA bytes; the PNG reads back as RGBA.
    bool opaque = true;
    for (int y = s->y; y < s->y + s->h; ++y)
      for (int x = s->x; x < s->x + s->w; ++x) {
        // The pitch counts 32-bit pixels, not bytes, and may exceed the page's width. With a pitch
        // of 2048, the pixel at x 5, y 3 is element 3 * 2048 + 5 = 6149.
        const std::uint32_t argb = s->pagePixels[static_cast<std::size_t>(y) * s->pagePitch + x];
        const unsigned char* rgba = page.At(x, y);
        // Alpha goes in the top byte, then red, green and blue: RGBA 10, 20, 30, 255 becomes
        // 0xFF0A141E. Each byte is widened to 32 unsigned bits before its shift, because 255
        // shifted by 24 does not fit a signed int.
        const std::uint32_t want = std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 |
                                   std::uint32_t{rgba[1]} << 8 | rgba[2];
        if (argb != want) ++differing;
        opaque = opaque && rgba[3] == 255;
      }
    // The flag must agree with the pixels exactly: a single texel with alpha below 255 makes the
    // sprite not opaque.
    EXPECT_EQ(s->opaque, opaque) << s->name;
    opaqueCount += opaque ? 1 : 0;
  }
  EXPECT_EQ(differing, 0);
  // Both kinds are there: the flag is not the same for all.
  EXPECT_GT(opaqueCount, 0);
  EXPECT_LT(opaqueCount, static_cast<int>(atlas.size()));
  // A second finish, with nothing started, changes nothing.
  EXPECT_NO_THROW(atlas.FinishLoading());
  EXPECT_EQ(atlas.size(), CookedAtlas().size());
}

TEST(SpriteAtlas, PixelsLoadedAheadReportACorruptPageAndKeepTheLoadedAtlas) {
  // Declared before the atlas and so destroyed after it: the folder outlives any decoding that
  // still reads from it.
  TempDir dir;
  fs::copy_file(kCooked / "atlas.json", dir.path() / "atlas.json");
  CopyPages(dir.path());
  testsupport::SpoilPngPixels(dir.path() / "atlas1.png");
  SpriteAtlas atlas;
  atlas.Load(kSandbox.string(), nullptr);
  const std::size_t before = atlas.size();
  // Called outside ThrownMessage, so an error thrown here would fail the test. A corrupt page is
  // to be reported by FinishLoading.
  atlas.StartLoadingPixels(dir.path().string());
  const std::string message = ThrownMessage([&] { atlas.FinishLoading(); });
  EXPECT_NE(message.find("corrupt atlas page"), std::string::npos) << message;
  EXPECT_NE(message.find("atlas1.png"), std::string::npos) << message;
  EXPECT_EQ(atlas.size(), before);
  EXPECT_EQ(atlas.Find("white"), nullptr);
  // A lying header is refused before anything is served, even by a load that does not wait.
  testsupport::WriteText(dir.path() / "atlas2.png", "\x89PNG\r\n\x1a\n and no more");
  // The spoiled pixels of atlas1.png are still there, but the message must name atlas2.png, whose
  // header is bad: a load that does not wait for pixels still checks headers.
  atlas.StartLoadingPixels(dir.path().string());
  const std::string header = ThrownMessage([&] { atlas.FinishLoading(/*waitForPixels=*/false); });
  EXPECT_NE(header.find("atlas2.png"), std::string::npos) << header;
  EXPECT_EQ(atlas.size(), before);
  // An atlas dropped with its pages still decoding stops them and frees them.
  SpriteAtlas dropped;
  // Nothing is asserted after this. The test passes if leaving the scope without a FinishLoading
  // neither hangs nor crashes.
  dropped.StartLoadingPixels(kCooked.string());
}

TEST(SpriteAtlas, PixelsServedWhileDecodingArriveAsLoadedAheadAndABrokenPageStopsTheDraw) {
  // The reference: an atlas that waited for its pages, against which the one that did not wait is
  // compared row by row.
  SpriteAtlas waited;
  waited.StartLoadingPixels(kCooked.string());
  waited.FinishLoading();
  SpriteAtlas atlas;
  atlas.StartLoadingPixels(kCooked.string());
  atlas.FinishLoading(/*waitForPixels=*/false);
  // Every sprite is served at once; the art shown at any time comes in as it decodes.
  ASSERT_EQ(atlas.size(), waited.size());
  int compared = 0;
  for (const Sprite* s : waited.WithPrefix("")) {
    // Stage pages have no pixels in the reference, since nothing there asked for them, so there is
    // nothing to compare.
    if (!s->pagePixels) continue;
    // Looked up by name, because each atlas has its own Sprite objects.
    const Sprite& mine = atlas.Get(s->name);
    ASSERT_TRUE(atlas.Require(mine)) << s->name;
    // Once Require has returned, the page has arrived and must no longer count as on its way.
    EXPECT_FALSE(atlas.Decoding(mine)) << s->name;
    EXPECT_EQ(mine.opaque, s->opaque) << s->name;
    for (int y = s->y; y < s->y + s->h; ++y)
      ASSERT_EQ(std::memcmp(mine.pagePixels + static_cast<std::size_t>(y) * mine.pagePitch + s->x,
                            s->pagePixels + static_cast<std::size_t>(y) * s->pagePitch + s->x,
                            static_cast<std::size_t>(s->w) * 4),
                0)
          << s->name << " row " << y;
    ++compared;
  }
  // Guards against a reference without any pixels, with which the loop would compare nothing and
  // pass.
  EXPECT_GT(compared, 0);
  // A stage's page is not on its way until it is kept.
  const json index = json::parse(ReadText(kCooked / "atlas.json"));
  for (const Sprite* s : atlas.WithPrefix(""))
    if (index["pageGroups"][static_cast<std::size_t>(s->page)] != "") {
      // One stage sprite is enough; the loop stops after the first.
      EXPECT_FALSE(atlas.Decoding(*s)) << s->name;
      break;
    }

  // Broken, the page is found out once it has decoded: the frame that needs it stops the game.
  TempDir dir;
  fs::copy_file(kCooked / "atlas.json", dir.path() / "atlas.json");
  CopyPages(dir.path());
  testsupport::SpoilPngPixels(dir.path() / "atlas1.png");
  SpriteAtlas broken;
  broken.StartLoadingPixels(dir.path().string());
  // Not waiting is what lets this through: with the default wait, the same damage makes
  // FinishLoading throw, as the test above shows.
  ASSERT_NO_THROW(broken.FinishLoading(/*waitForPixels=*/false));
  const Sprite* onBroken = nullptr;
  // Ends with the last sprite listed on page 1, the spoiled one. Any sprite of that page would do.
  for (const Sprite* s : broken.WithPrefix(""))
    if (s->page == 1) onBroken = s;
  ASSERT_NE(onBroken, nullptr);
  const std::string message = ThrownMessage([&] { broken.Require(*onBroken); });
  EXPECT_NE(message.find("corrupt atlas page"), std::string::npos) << message;
  EXPECT_NE(message.find("atlas1.png"), std::string::npos) << message;
  // Told once; its sprites are then not drawn.
  EXPECT_FALSE(broken.Require(*onBroken));
}

// The first sprite of a stage's page, and every page of that stage.
const Sprite& OnStage(const SpriteAtlas& atlas, const json& index, const std::string& stage) {
  // The group of a page sits at the page's own position in this array. The sprite returned belongs
  // to the atlas, so the caller sees its pagePixels change as pages come and go, and must keep the
  // atlas alive.
  const json& groups = index["pageGroups"];
  for (const Sprite* s : atlas.WithPrefix(""))
    if (groups[static_cast<std::size_t>(s->page)] == stage) return *s;
  // A stage without sprites throws, as there would be nothing for the reference to refer to.
  throw std::runtime_error("no sprite of " + stage);
}

TEST(SpriteAtlas, GroupsPagesAreHeldWhileKeptAndLetGoOfOtherwise) {
  const json index = json::parse(ReadText(kCooked / "atlas.json"));
  SpriteAtlas atlas;
  atlas.StartLoadingPixels(kCooked.string());
  atlas.FinishLoading();
  // These references are held through the whole test; each later check of pagePixels reads the
  // atlas's current state through them.
  const Sprite& intro = OnStage(atlas, index, "intro");
  const Sprite& woods = OnStage(atlas, index, "woods");
  const Sprite& menu = atlas.Get("ui/titre");
  const Sprite& always = atlas.Get("white");
  ASSERT_NE(always.pagePixels, nullptr);
  EXPECT_EQ(intro.pagePixels, nullptr);
  EXPECT_EQ(menu.pagePixels, nullptr);

  // Kept: decoded on the worker; drawing it waits for the decode if it is not in yet.
  const std::string_view introOnly[] = {"intro"}, menuOnly[] = {"menu"};
  // Each keeper, known by its name, has one list of groups, and a new call replaces that keeper's
  // earlier list. A page is kept as long as some keeper lists its group.
  atlas.KeepGroups("screens", introOnly);
  atlas.KeepGroups("panels", menuOnly);
  ASSERT_TRUE(atlas.Require(intro));
  ASSERT_TRUE(atlas.Require(menu));
  // Remembered for later: after the page has been let go of and decoded again, its pixels must be
  // back at this address.
  const std::uint32_t* introPixels = intro.pagePixels;
  EXPECT_EQ(woods.pagePixels, nullptr);
  const Page page = LoadPage(kCooked / index["pages"][intro.page].get<std::string>());
  // The centre lies within the sprite even for odd sizes: x 10 and w 7 give 10 + 3 = 13.
  const int cx = intro.x + intro.w / 2, cy = intro.y + intro.h / 2;
  const unsigned char* rgba = page.At(cx, cy);
  const std::uint32_t centre =
      std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
  EXPECT_EQ(introPixels[static_cast<std::size_t>(cy) * intro.pagePitch + cx], centre);

  // One keeper letting go leaves the others' pages; what no keeper keeps goes at the next
  // update. Let go of and kept again before the update, a page stays.
  const std::string_view woodsOnly[] = {"woods"};
  // The empty list and the new one reach "panels" with no Update between them, so the menu page
  // must not be dropped.
  atlas.KeepGroups("panels", {});
  atlas.KeepGroups("panels", menuOnly);
  atlas.KeepGroups("screens", woodsOnly);
  // KeepGroups frees nothing by itself. Pixels already handed out can be read until the next
  // Update, which does the letting go.
  EXPECT_EQ(intro.pagePixels, introPixels);
  atlas.Update();
  EXPECT_EQ(intro.pagePixels, nullptr);
  EXPECT_NE(menu.pagePixels, nullptr);
  EXPECT_NE(always.pagePixels, nullptr);

  // Dropped before its decode is done: never served once the worker is done with it (a page
  // decodes in milliseconds; this watches far longer).
  atlas.KeepGroups("screens", {});
  // That something never happens can only be watched for a while: one second in steps of 5 ms
  // gives up to about 200 updates, each a chance for a late decode to be served by mistake. The
  // steady clock keeps changes of the system time out of it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < until) {
    atlas.Update();
    ASSERT_EQ(woods.pagePixels, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Drawn though not kept: served, and held until the keepers are forgotten (a new scene),
  // whose first update lets go of nothing yet.
  ASSERT_TRUE(atlas.Require(woods));
  // An empty list from a keeper does not drop the page, because it was drawn without any keeper
  // listing it.
  atlas.KeepGroups("screens", {});
  atlas.Update();
  EXPECT_NE(woods.pagePixels, nullptr);
  // Forgetting the keepers leaves the pages in place through one Update, which gives a new scene
  // time to name its own groups. Those still not kept at the second Update go, the menu's among
  // them, as its keeper was forgotten too.
  atlas.ForgetKeepers();
  atlas.Update();
  EXPECT_NE(woods.pagePixels, nullptr);
  atlas.Update();
  EXPECT_EQ(woods.pagePixels, nullptr);
  EXPECT_EQ(menu.pagePixels, nullptr);

  // Back again, a page is decoded where it was: copies kept from it elsewhere stay true. The
  // workers decode it again in the memory they decoded in before, allocating nothing.
  const std::size_t before = MallocCalls();
  atlas.KeepGroups("screens", introOnly);
  // Waits for the decode to end, so whatever it might have allocated has happened before the count
  // is read again.
  ASSERT_TRUE(atlas.Require(intro));
  EXPECT_EQ(MallocCalls() - before, 0u);
  EXPECT_EQ(intro.pagePixels, introPixels);
  EXPECT_EQ(introPixels[static_cast<std::size_t>(cy) * intro.pagePitch + cx], centre);

  // Everything kept, for a scene that shows every stage.
  atlas.KeepAll("gallery");
  // Every sprite must be drawable at once, so no stage's page may push out another's.
  for (const Sprite* s : atlas.WithPrefix("")) ASSERT_TRUE(atlas.Require(*s)) << s->name;
}

TEST(SpriteAtlas, AStagesPageBrokenAfterTheStartIsToldAndNotDrawn) {
  TempDir dir;
  fs::copy_file(kCooked / "atlas.json", dir.path() / "atlas.json");
  CopyPages(dir.path());
  const json index = json::parse(ReadText(kCooked / "atlas.json"));
  SpriteAtlas atlas;
  atlas.StartLoadingPixels(dir.path().string());
  atlas.FinishLoading();
  const Sprite& squid = OnStage(atlas, index, "squid");
  const Sprite& intro = OnStage(atlas, index, "intro");
  // The damage comes after FinishLoading, when the headers have been checked but the stage pages
  // not yet decoded. One page is left unreadable and the other is removed, the two ways a late
  // decode can fail.
  testsupport::SpoilPngPixels(dir.path() / index["pages"][squid.page].get<std::string>());
  fs::remove(dir.path() / index["pages"][intro.page].get<std::string>());
  for (const Sprite* s : {&squid, &intro}) {
    // A stage's page that fails makes Require return false, whereas a broken page of the art held
    // all the time makes it throw the first time.
    EXPECT_FALSE(atlas.Require(*s)) << s->name;
    EXPECT_EQ(s->pagePixels, nullptr);
    // Given up on: asked again, kept again, it stays without pixels and nothing waits.
    const std::string_view all[] = {"squid", "intro"};
    atlas.KeepGroups("screens", all);
    atlas.Update();
    EXPECT_FALSE(atlas.Require(*s)) << s->name;
  }
  // Failures on stage pages must leave the pages that are held all the time alone.
  EXPECT_NE(atlas.Get("white").pagePixels, nullptr);
}

TEST(SpriteAtlas, TexturesHoldEachPagesPixelsExactlyAcrossItsRows) {
  const json index = json::parse(ReadText(kCooked / "atlas.json"));
  // Rows straddling the first bands, and the page's last rows.
  for (const std::size_t pageIndex : {std::size_t{0}, index["pages"].size() - 1}) {
    SCOPED_TRACE(pageIndex);
    const Page page = LoadPage(kCooked / index["pages"][pageIndex].get<std::string>());
    // Three windows of 70 rows: 0 to 69, 20 to 89, and the last 70, which on a page 1024 px high
    // are rows 954 to 1023.
    for (const int top : {0, 20, page.h - 70}) {
      SCOPED_TRACE(top);
      constexpr int kRows = 70;
      // The target is as wide as the page and as high as the window, so the copy is one to one and
      // no scaling can alter a texel. RGBA32 stores its bytes in R, G, B, A order, the same as the
      // decoded PNG.
      SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, page.w, kRows, 32, SDL_PIXELFORMAT_RGBA32);
      ASSERT_NE(target, nullptr) << SDL_GetError();
      SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
      ASSERT_NE(renderer, nullptr) << SDL_GetError();
      {
        SpriteAtlas atlas;
        atlas.Load(kCooked.string(), renderer);
        SDL_Texture* texture = nullptr;
        // Any sprite of the page will do, as they all share its texture.
        for (const Sprite* s : atlas.WithPrefix(""))
          if (s->page == static_cast<int>(pageIndex)) texture = s->texture;
        ASSERT_NE(texture, nullptr);
        // The atlas sets its textures to blend. Left so, translucent texels would mix with the
        // target and no longer match the PNG.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        const SDL_Rect from{0, top, page.w, kRows};
        ASSERT_EQ(SDL_RenderCopy(renderer, texture, &from, nullptr), 0) << SDL_GetError();
        // SDL may queue draw calls; presenting carries them out, so the pixels are in the target
        // before the texture goes and before they are read.
        SDL_RenderPresent(renderer);
      }
      int differing = 0;
      for (int y = 0; y < kRows; ++y) {
        // A surface's pitch is in bytes, hence the byte pointer, and can be larger than the row
        // itself. The comparison therefore goes row by row over the page's width.
        const auto* row = static_cast<const unsigned char*>(target->pixels) + y * target->pitch;
        if (std::memcmp(row, page.At(0, top + y), static_cast<std::size_t>(page.w) * 4)) ++differing;
      }
      EXPECT_EQ(differing, 0);
      SDL_DestroyRenderer(renderer);
      SDL_FreeSurface(target);
    }
  }
}

using CookRun = testsupport::ChildResult;

// Each test gets a fresh temporary tree of art, output and cache folders. The cooker runs as a
// separate process, so a test judges it by its exit code, its printed text and the files it
// leaves. The fixture does not create the output and cache folders; that is up to the cooker.
class ArtCookTest : public ::testing::Test {
 protected:
  fs::path art() const { return dir_.path() / "art"; }
  fs::path out() const { return dir_.path() / "out"; }
  fs::path cache() const { return dir_.path() / "cache"; }

  // The left half is red and the right half blue, so a pixel's colour tells which frame was
  // cooked. Names, sizes and grouping are left to each test's inventory.
  void SetUp() override {
    // Two frames side by side, each in its own group with a cell-sized frame rect.
    WriteText(art() / "tiny/pair.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 16" width="32" height="16">
  <g id="left"><rect x="0" y="0" width="16" height="16" fill="#ff0000"/></g>
  <g id="right"><rect x="16" y="0" width="16" height="16" fill="#0000ff"/></g>
</svg>
)");
  }

  // Fixes the scale at 8 pixels per unit, so a sprite 2 units wide comes out 16 px wide.
  void WriteInventory(int pageSize, const json& sprites) {
    WriteText(art() / "inventory.json",
              json{{"pixelsPerUnit", 8}, {"pageSize", pageSize}, {"sprites", sprites}}.dump(2));
  }

  // Returns the outcome without judging it, as some tests want a failure. The output and cache
  // folders stay between calls in one test, which is what lets a second cook reuse the first one's
  // work.
  CookRun Cook() {
    const std::vector<std::string> args = {"--inventory", (art() / "inventory.json").string(),
                                           "--art-dir",   art().string(),
                                           "--out-dir",   out().string(),
                                           "--cache-dir", cache().string()};
    return testsupport::RunChild(DB_ART_COOK, args, {}, dir_.path());
  }

  // An id names the SVG element to cut out; null takes the whole drawing. Width and height are in
  // units, and the pivot is a fraction of the size, centred by default.
  static json Entry(const std::string& name, const std::string& file, const json& id, double w, double h,
                    double px = 0.5, double py = 0.5) {
    return {{"name", name}, {"file", file}, {"id", id}, {"width", w}, {"height", h}, {"pivot", {px, py}}};
  }

  static json PairSprites() {
    return json::array({Entry("tiny-left", "tiny/pair.svg", "left", 2, 2, 0.25, 1.0),
                        Entry("tiny-right", "tiny/pair.svg", "right", 2, 2),
                        Entry("tiny-whole", "tiny/pair.svg", nullptr, 4, 2)});
  }

  TempDir dir_;
};

// Wants an exact match and full opacity, so it suits points well inside a flat area, not edges
// where colours are smoothed.
bool IsColour(const unsigned char* p, int r, int g, int b) {
  return p[0] == r && p[1] == g && p[2] == b && p[3] == 255;
}

TEST_F(ArtCookTest, CooksFramesOfOneFileAndReRastersOnlyWhatChanged) {
  WriteInventory(64, PairSprites());
  const CookRun first = Cook();
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("3 sprites, 1 pages, 3 re-rasterised"), std::string::npos) << first.out;

  const json index = json::parse(ReadText(out() / "atlas.json"));
  EXPECT_EQ(index["pixelsPerUnit"], 8);
  EXPECT_EQ(index["pages"], json::array({"atlas0.png"}));
  const json& left = index["sprites"]["tiny-left"];
  EXPECT_EQ(left["w"], 16);
  EXPECT_EQ(left["h"], 16);
  EXPECT_EQ(left["pivot"], json::array({0.25, 1.0}));
  EXPECT_EQ(left["width"], 2.0);
  EXPECT_EQ(index["sprites"]["tiny-whole"]["w"], 32);

  const Page page = LoadPage(out() / "atlas0.png");
  EXPECT_EQ(page.w, 64);
  // Samples the middle of a sprite, moved sideways by dx where the middle itself is a border
  // between colours.
  const auto centre = [&](const json& s, int dx = 0) {
    return page.At(s["x"].get<int>() + s["w"].get<int>() / 2 + dx, s["y"].get<int>() + s["h"].get<int>() / 2);
  };
  EXPECT_TRUE(IsColour(centre(left), 255, 0, 0));
  EXPECT_TRUE(IsColour(centre(index["sprites"]["tiny-right"]), 0, 0, 255));
  // The whole drawing is 32 px wide with the colour change at 16. Moving 8 px either way reads
  // column 8 in the red half and column 24 in the blue.
  EXPECT_TRUE(IsColour(centre(index["sprites"]["tiny-whole"], -8), 255, 0, 0));
  EXPECT_TRUE(IsColour(centre(index["sprites"]["tiny-whole"], 8), 0, 0, 255));

  SpriteAtlas atlas;
  // The game's loader has to accept what the cooker wrote, so the two cannot drift apart in how
  // they see the format.
  atlas.Load(out().string(), nullptr);
  EXPECT_FLOAT_EQ(atlas.Get("tiny-left").pivotX, 0.25f);
  EXPECT_EQ(atlas.Get("tiny-right").x, index["sprites"]["tiny-right"]["x"].get<int>());

  const std::string indexBytes = ReadText(out() / "atlas.json");
  const std::string pageBytes = ReadText(out() / "atlas0.png");
  // If the write time is the same after the second cook, the cached image was reused and not just
  // written again with equal contents.
  const auto cachedTime = fs::last_write_time(cache() / "tiny-left.png");
  const CookRun again = Cook();
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find("0 re-rasterised"), std::string::npos) << again.out;
  EXPECT_EQ(fs::last_write_time(cache() / "tiny-left.png"), cachedTime);
  EXPECT_EQ(ReadText(out() / "atlas.json"), indexBytes);
  EXPECT_EQ(ReadText(out() / "atlas0.png"), pageBytes);

  json sprites = PairSprites();
  // Entry 1 is tiny-right. A new width makes its own image stale, while the other two still come
  // from the cache.
  sprites[1]["width"] = 1;
  WriteInventory(64, sprites);
  const CookRun resized = Cook();
  ASSERT_EQ(resized.exitCode, 0) << resized.err;
  EXPECT_NE(resized.out.find("1 re-rasterised"), std::string::npos) << resized.out;

  // The time is set an hour ahead, so the SVG is newer than the cached images however coarsely the
  // file system keeps time. All three sprites are drawn from this SVG, so all three are due again
  // although its contents are the same.
  fs::last_write_time(art() / "tiny/pair.svg", fs::file_time_type::clock::now() + std::chrono::hours(1));
  const CookRun touched = Cook();
  ASSERT_EQ(touched.exitCode, 0) << touched.err;
  EXPECT_NE(touched.out.find("3 re-rasterised"), std::string::npos) << touched.out;
}

TEST_F(ArtCookTest, SpillsOntoMorePagesAndDropsPagesNoLongerUsed) {
  // 40 px square plus padding on a 64 px page: two of them never share one.
  WriteInventory(64, json::array({Entry("a", "tiny/pair.svg", "left", 5, 5),
                                  Entry("b", "tiny/pair.svg", "right", 5, 5)}));
  const CookRun two = Cook();
  ASSERT_EQ(two.exitCode, 0) << two.err;
  json index = json::parse(ReadText(out() / "atlas.json"));
  EXPECT_EQ(index["pages"], json::array({"atlas0.png", "atlas1.png"}));
  EXPECT_NE(index["sprites"]["a"]["page"], index["sprites"]["b"]["page"]);
  EXPECT_TRUE(fs::exists(out() / "atlas1.png"));

  // Cooks into the same output folder with one sprite fewer. The second page is no longer needed,
  // and its PNG must go along with its entry in the index.
  WriteInventory(64, json::array({Entry("a", "tiny/pair.svg", "left", 5, 5)}));
  const CookRun one = Cook();
  ASSERT_EQ(one.exitCode, 0) << one.err;
  index = json::parse(ReadText(out() / "atlas.json"));
  EXPECT_EQ(index["pages"], json::array({"atlas0.png"}));
  EXPECT_FALSE(fs::exists(out() / "atlas1.png"));
}

TEST_F(ArtCookTest, PagesShorterThanWideHoldWhatFitsTheirHeightAndRefuseTallerSprites) {
  // 40 px plus padding: two side by side fit 128 px across, never two above each other in 64.
  auto inventory = [&](const json& sprites) {
    // Writes the inventory itself because WriteInventory has no page height, and pages are as high
    // as they are wide unless told otherwise.
    WriteText(
        art() / "inventory.json",
        json{{"pixelsPerUnit", 8}, {"pageSize", 128}, {"pageHeight", 64}, {"sprites", sprites}}.dump(2));
  };
  inventory(
      json::array({Entry("a", "tiny/pair.svg", "left", 5, 5), Entry("b", "tiny/pair.svg", "right", 5, 5),
                   Entry("c", "tiny/pair.svg", "left", 5, 5)}));
  const CookRun run = Cook();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json index = json::parse(ReadText(out() / "atlas.json"));
  // With 2 px of padding each square takes 44 px: two make 88 and fit in 128, three make 132 and
  // do not, and a second row would need 88 of the 64 px in height. So the third goes to a new
  // page.
  ASSERT_EQ(index["pages"].size(), 2u);
  for (const json& size : index["pageSizes"]) {
    EXPECT_EQ(size[0], 128);
    // At most 64, not exactly: a page may be cut down to the rows its sprites use.
    EXPECT_LE(size[1].get<int>(), 64);
  }
  SpriteAtlas atlas;
  atlas.Load(out().string(), nullptr);
  for (const char* name : {"a", "b", "c"}) EXPECT_LE(atlas.Get(name).y + atlas.Get(name).h, 64) << name;

  // 9 units at 8 pixels each are 72 px, more than the 64 px height though well within the 128 px
  // width, so the height limit alone must refuse it.
  inventory(json::array({Entry("tiny-tall", "tiny/pair.svg", "left", 2, 9)}));
  const CookRun tall = Cook();
  EXPECT_NE(tall.exitCode, 0);
  EXPECT_NE(tall.err.find("tiny-tall"), std::string::npos) << tall.err;
  EXPECT_NE(tall.err.find("128x64"), std::string::npos) << tall.err;
}

TEST_F(ArtCookTest, AStagesSpritesGetPagesOfTheirOwn) {
  // Takes the inventory's list of stages and a fourth sprite for the sheet, so that the failing
  // cooks below differ from the good one in just one of the two.
  auto cook = [&](const json& stages, const json& odd) {
    // In a by-stage sheet the name decides: "tiny/a-left" belongs to stage a and "tiny/b-right" to
    // b, while "tiny/shared" names no listed stage and stays with the common art.
    json sheet = {{"sheet", "tiny"},
                  {"byStage", true},
                  {"sprites", json::array({Entry("tiny/a-left", "tiny/pair.svg", "left", 1, 1),
                                           Entry("tiny/b-right", "tiny/pair.svg", "right", 1, 1),
                                           Entry("tiny/shared", "tiny/pair.svg", nullptr, 2, 1), odd})}};
    WriteText(art() / "sheet.json", sheet.dump(2));
    // Outside a by-stage sheet a name alone puts nothing on a stage's pages.
    WriteText(art() / "inventory.json", json{{"pixelsPerUnit", 8},
                                             {"pageSize", 64},
                                             {"groups", stages},
                                             {"include", {"sheet.json"}},
                                             {"sprites", {Entry("a-top", "tiny/pair.svg", "left", 1, 1)}}}
                                            .dump(2));
    return Cook();
  };
  json odd = Entry("tiny/odd", "tiny/pair.svg", "left", 1, 1);
  // The name "tiny/odd" points to no stage, so the sprite lands on b's page through this key
  // alone.
  odd["group"] = "b";
  const CookRun run = cook({"a", "b"}, odd);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json index = json::parse(ReadText(out() / "atlas.json"));
  // The common pages come first with an empty group, followed by the stages in the order the
  // inventory lists them.
  EXPECT_EQ(index["pageGroups"], json::array({"", "a", "b"}));
  const std::map<std::string, int> pages = {
      {"a-top", 0}, {"tiny/shared", 0}, {"tiny/a-left", 1}, {"tiny/b-right", 2}, {"tiny/odd", 2}};
  for (const auto& [name, page] : pages) EXPECT_EQ(index["sprites"][name]["page"], page) << name;

  // Stage c is not in the list, so the cook must fail and name the sprite that asked for it.
  odd["group"] = "c";
  const CookRun unknown = cook({"a", "b"}, odd);
  EXPECT_NE(unknown.exitCode, 0);
  EXPECT_NE(unknown.err.find("tiny/odd"), std::string::npos) << unknown.err;
  // Here the sprites are fine and the list itself is wrong, so the error has to point to "groups"
  // instead.
  const CookRun twice = cook({"a", "a"}, Entry("tiny/odd", "tiny/pair.svg", "left", 1, 1));
  EXPECT_NE(twice.exitCode, 0);
  EXPECT_NE(twice.err.find("groups"), std::string::npos) << twice.err;
}

TEST_F(ArtCookTest, RejectsBadInventoriesNamingTheSprite) {
  WriteText(art() / "tiny/broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"");
  // A good SVG placed just outside the art folder. The cases that reach for it by a climbing or an
  // absolute path can then only be refused for the path, not because nothing is there.
  WriteText(dir_.path() / "outside.svg", ReadText(art() / "tiny/pair.svg"));
  // A bad set of sprites and the words that must all appear in the cooker's error output.
  struct Case {
    const char* label;
    json sprites;
    std::vector<std::string> named;
  };
  // The sprite too large for its page is a close call: 8 units make 64 px, exactly the page's
  // width, and only the padding takes it over.
  const std::vector<Case> cases = {
      {"missing svg", {Entry("tiny-gone", "tiny/gone.svg", nullptr, 1, 1)}, {"tiny-gone", "gone.svg"}},
      {"duplicate name",
       {Entry("tiny-twice", "tiny/pair.svg", nullptr, 1, 1),
        Entry("tiny-twice", "tiny/pair.svg", "left", 1, 1)},
       {"tiny-twice", "duplicate"}},
      {"larger than a page", {Entry("tiny-huge", "tiny/pair.svg", nullptr, 8, 2)}, {"tiny-huge"}},
      {"path climbs out", {Entry("tiny-up", "../outside.svg", nullptr, 1, 1)}, {"tiny-up"}},
      {"absolute path",
       {Entry("tiny-abs", (dir_.path() / "outside.svg").string(), nullptr, 1, 1)},
       {"tiny-abs"}},
      {"svg does not parse",
       {Entry("tiny-bad", "tiny/broken.svg", nullptr, 1, 1)},
       {"tiny-bad", "broken.svg"}},
      {"no such id", {Entry("tiny-noid", "tiny/pair.svg", "middle", 1, 1)}, {"tiny-noid", "pair.svg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteInventory(64, c.sprites);
    const CookRun run = Cook();
    EXPECT_NE(run.exitCode, 0);
    for (const std::string& word : c.named) EXPECT_NE(run.err.find(word), std::string::npos) << run.err;
    // No case here cooks successfully, so an index in the output folder could only have been
    // written by a cook that then failed. The game must never find such a half-made atlas.
    EXPECT_FALSE(fs::exists(out() / "atlas.json"));
  }
}

}  // namespace
