// The game's art: every sheet of the inventory cooked as listed, nothing blank, animations of one
// size, every name the game forms present; and the cook's sheets, densities, page trim and contact sheets.
#include "core/Stages.h"
#include "platform/SpriteAtlas.h"
#include "support/ChildProcess.h"
#include "support/CookedAtlas.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// kCooked holds what the cook wrote, atlas.json and the page images; kArt holds the inventories
// and drawings it worked from.
const fs::path kCooked = DB_ASSETS_DIR;
const fs::path kArt = fs::path(DB_SOURCE_DIR) / "assets/art";

using testsupport::ReadText;
using testsupport::WriteText;

// An inventory entry as raw JSON, with the pixels per unit that apply to it once the defaults are
// worked out.
struct Listed {
  json entry;
  int density = 0;
};

// Every sprite of the main inventory and of the sheets it includes, with the density it cooks at.
const std::vector<Listed>& AllListed() {
  // Read once and kept for the later calls. The nearest density wins: the entry's own, then its
  // sheet's, then the main inventory's. With 8 in the main file and 4 in a sheet, an entry of that
  // sheet cooks at 4 unless it names its own.
  static const std::vector<Listed> all = [] {
    std::vector<Listed> out;
    const json main = json::parse(ReadText(kArt / "inventory.json"));
    const int base = main["pixelsPerUnit"].get<int>();
    for (const json& e : main["sprites"]) out.push_back({e, e.value("pixelsPerUnit", base)});
    for (const json& file : main.value("include", json::array())) {
      const json sheet = json::parse(ReadText(kArt / file.get<std::string>()));
      const int density = sheet.value("pixelsPerUnit", base);
      for (const json& e : sheet["sprites"]) out.push_back({e, e.value("pixelsPerUnit", density)});
    }
    return out;
  }();
  return all;
}

const SpriteAtlas& Cooked() { return testsupport::CookedAtlas(); }

TEST(GameArt, EveryListedSpriteIsCookedWithItsSizePivotAndDensity) {
  const SpriteAtlas& atlas = Cooked();
  // Equal counts also catch a cooked sprite that no inventory lists, which the loop below would
  // not notice.
  EXPECT_EQ(atlas.size(), AllListed().size());
  for (const Listed& l : AllListed()) {
    const std::string name = l.entry["name"].get<std::string>();
    SCOPED_TRACE(name);
    const Sprite* s = atlas.Find(name);
    ASSERT_NE(s, nullptr);
    const double w = l.entry["width"].get<double>(), h = l.entry["height"].get<double>();
    EXPECT_FLOAT_EQ(s->width, static_cast<float>(w));
    EXPECT_FLOAT_EQ(s->height, static_cast<float>(h));
    EXPECT_FLOAT_EQ(s->pivotX, l.entry["pivot"][0].get<float>());
    EXPECT_FLOAT_EQ(s->pivotY, l.entry["pivot"][1].get<float>());
    // A part of a pixel takes a whole one, so 2.5 units at density 5 give 13 pixels. The small
    // amount taken off absorbs rounding: 0.07 * 100 comes out as 7.000000000000001 in doubles, and
    // a plain ceil would make that 8.
    EXPECT_EQ(s->w, static_cast<int>(std::ceil(w * l.density - 1e-6)));
    EXPECT_EQ(s->h, static_cast<int>(std::ceil(h * l.density - 1e-6)));
  }
}

// The game's atlas and the sandbox's own.
TEST(GameArt, NoCookedSpriteIsBlank) {
  for (const fs::path& folder : {kCooked, kCooked / "sandbox"}) {
    SCOPED_TRACE(folder.string());
    const json index = json::parse(ReadText(folder / "atlas.json"));
    // Pages and widths are filled in the order of the index, because each sprite names its page by
    // position in that list. The deleter hands the pixels back to stb_image.
    std::vector<std::unique_ptr<unsigned char, void (*)(void*)>> pages;
    std::vector<int> widths;
    for (const json& page : index["pages"]) {
      int w = 0, h = 0, comp = 0;
      // Asking for 4 channels gives RGBA whatever the file stores, so the alpha of a texel is
      // always its fourth byte.
      pages.emplace_back(stbi_load((folder / page.get<std::string>()).string().c_str(), &w, &h, &comp, 4),
                         stbi_image_free);
      ASSERT_NE(pages.back(), nullptr) << page;
      widths.push_back(w);
    }
    EXPECT_FALSE(index["sprites"].empty());
    for (const auto& [name, s] : index["sprites"].items()) {
      const unsigned char* rgba = pages[s["page"].get<int>()].get();
      const int stride = widths[s["page"].get<int>()];
      // Counts the texels with alpha above 16, so a faint haze does not pass for a drawing.
      int opaque = 0;
      for (int y = s["y"].get<int>(); y < s["y"].get<int>() + s["h"].get<int>(); ++y)
        for (int x = s["x"].get<int>(); x < s["x"].get<int>() + s["w"].get<int>(); ++x)
          opaque += rgba[4 * (static_cast<std::size_t>(y) * stride + x) + 3] > 16;
      // A frame with only a few stray texels is as broken as an empty one.
      EXPECT_GT(opaque, s["w"].get<int>() * s["h"].get<int>() / 50) << name;
    }
  }
}

// Frames are the names that differ only in a trailing number ("-3" or "/3").
TEST(GameArt, FramesOfOneAnimationShareSizeAndPivot) {
  // The captured part up to the last separator names the animation: "pouf/pouf-3" falls under
  // "pouf/pouf-". A number straight after a letter, as in "ui/main0", does not match, so such
  // sprites are not compared.
  const std::regex frame(R"((.*[-/])\d+)");
  std::map<std::string, std::vector<const Sprite*>> animations;
  for (const Sprite* s : Cooked().WithPrefix("")) {
    std::smatch m;
    if (std::regex_match(s->name, m, frame)) animations[m[1].str()].push_back(s);
  }
  // Guards against a change of naming that would leave nothing to compare and still pass.
  EXPECT_GT(animations.size(), 40u);
  for (const auto& [family, frames] : animations) {
    for (const Sprite* s : frames) {
      EXPECT_FLOAT_EQ(s->width, frames[0]->width) << s->name << " vs " << frames[0]->name;
      EXPECT_FLOAT_EQ(s->height, frames[0]->height) << s->name << " vs " << frames[0]->name;
      EXPECT_FLOAT_EQ(s->pivotX, frames[0]->pivotX) << s->name;
      EXPECT_FLOAT_EQ(s->pivotY, frames[0]->pivotY) << s->name;
    }
  }
}

// The columns of the stage table that sprite names are formed from, in the game's own words.
struct StageArt {
  std::string nom;
  std::string animType;
  std::string solDeco;
  // Number of ground frames; 0 means the ground is still and its names carry no frame number.
  int tailleAnimSol = 0;
  std::string enemyMove;   // empty: the stage has no enemies
  std::string projectile;  // empty: the weapon throws none
  int tailleAnimProjectile = 0;
  // False where the border pieces come in one height only, without the Haut, Milieu and Bas rows.
  bool solLimiteParHauteur = true;
};

const std::vector<StageArt>& StagesArt() {
  static const std::vector<StageArt> rows = [] {
    Stages table;
    table.Init();
    std::vector<StageArt> out;
    for (int i = 0; i < table.GetCombien(); ++i) {
      const DefinitionArme& arme = table.GetArme(i);
      // The values are matched to the fields of StageArt by position, so both lists must keep the
      // same order.
      out.push_back({table.GetNom(i), std::string(ToString(table.GetAnimType(i))),
                     std::string(ToString(table.GetSolDeco(i))), table.GetTailleAnimSol(i),
                     Stages::IsOuverture(i) ? "" : std::string(ToString(table.GetEnnemiDeplacement(i))),
                     std::string(ToString(arme.projectile)), arme.tailleAnimProjectile,
                     table.GetSpecial(i) != Special::Squid});
    }
    return out;
  }();
  return rows;
}

// Builds sprite names by the same rules for every stage, then adds the ones that belong to no
// stage. A name can occur twice, for instance when two stages throw the same projectile, so the
// length is not a count of different sprites.
std::vector<std::string> FormedNames() {
  std::vector<std::string> names;
  const auto add = [&](const std::string& n) { names.push_back(n); };
  for (const StageArt& st : StagesArt()) {
    const std::string nom = st.nom;
    for (const std::string& layer : {"fonds/" + nom + "-fond-", "milieux/" + nom + "-milieu-"})
      for (int i = 0; i < 2; ++i) add(layer + std::to_string(i));
    // A still ground gets one empty suffix, so the loop below runs once and adds the bare name;
    // with 2 frames the suffixes are "-0" and "-1".
    std::vector<std::string> anims = {""};
    if (st.tailleAnimSol > 0) {
      anims.clear();
      for (int i = 0; i < st.tailleAnimSol; ++i) anims.push_back("-" + std::to_string(i));
    }
    const std::string deco = st.solDeco;
    for (const std::string& a : anims) {
      // Only the Front kinds have a second layer drawn as solFront. For each suffix, solNormal
      // gives one name and solNormalFront two.
      if (deco == "solNormal" || deco == "solNormalFront") add("sols/" + nom + "-solBack" + a);
      if (deco == "solNormalFront") add("sols/" + nom + "-solFront" + a);
      // This case must come before the general one, which would ask for three heights. Per suffix
      // it gives 2 names, while solLimiteFront by height gives 6 and solLimite 3.
      if (deco == "solLimiteFront" && !st.solLimiteParHauteur) {
        add("sols/" + nom + "-solBack-Limite" + a);
        add("sols/" + nom + "-solFront-Limite" + a);
      } else if (deco == "solLimite" || deco == "solLimiteFront") {
        for (const char* level : {"Haut", "Milieu", "Bas"}) {
          add("sols/" + nom + "-solBack-Limite-" + level + a);
          if (deco == "solLimiteFront") add("sols/" + nom + "-solFront-Limite-" + level + a);
        }
      }
    }
    const std::string anim = st.animType;
    // Figure frames are not one unbroken run: classique has 0, 1, 2, 10 and 20, ailes has 0 to 2
    // and 10 to 16, and surf just 0 and 1.
    std::vector<int> frames = anim == "surf" ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2};
    if (anim == "classique") frames.insert(frames.end(), {10, 20});
    if (anim == "ailes") frames.insert(frames.end(), {10, 11, 12, 13, 14, 15, 16});
    for (int f : frames) add("persos/" + nom + "-perso-" + std::to_string(f));
    for (const char* piece : {"-tete", "-torse", "-jambes"}) add("persos/" + nom + piece);
    if (!st.enemyMove.empty()) {
      // Enemies have only the walk, two frames when they surf and three otherwise, without the
      // extra frames of the player figures.
      const int walk = st.enemyMove == "surf" ? 2 : 3;
      for (int f = 0; f < walk; ++f) add("ennemis/" + nom + "-marche-" + std::to_string(f));
      for (const char* piece : {"-tete", "-torse", "-jambes"}) add("ennemis/" + nom + piece);
    }
    // the continue stage shows the opening stage's weapon
    const std::string look = nom == "continue" ? "intro" : nom;
    add("weapons/" + look + "-weapon-0");
    add("weapons/" + look + "-weapon-1");
    // Frame 0 of the bullet is wanted even for a weapon that gives no count of projectile frames.
    if (st.projectile == "bullet") add("projectiles/bullet-0");
    if (st.tailleAnimProjectile > 0)
      for (int f = 0; f < st.tailleAnimProjectile; ++f)
        add("projectiles/" + st.projectile + "-" + std::to_string(f));
  }
  // These counts are kept by hand, here and in the loops below. A frame added to the art is not
  // checked until its count is raised.
  const std::map<std::string, int> impacts = {{"bullet", 2}, {"laser", 2},     {"laserSquid", 2},
                                              {"fumee", 5},  {"grosPlouf", 7}, {"petitPlouf", 4}};
  for (const auto& [kind, count] : impacts)
    for (int f = 0; f < count; ++f) add("impacts/" + kind + "-" + std::to_string(f));
  for (int f = 0; f < 5; ++f) add("weapons/ville0-laser-" + std::to_string(f));
  for (int f = 0; f < 6; ++f) add("weapons/pompe-" + std::to_string(f));
  for (int f = 0; f < 4; ++f) add("pouf/pouf-" + std::to_string(f));
  for (const char* b : {"blood/blood-0", "blood/blood-1", "blood/blood-sol-0", "blood/blood-sol-1"}) add(b);
  for (const char* s :
       {"laveFront", "front0", "front1", "ambulance", "mer", "planche", "tracePlanche-0", "tracePlanche-1",
        "woods-back-0", "woods-back-1", "woods-front-0", "woods-front-1", "squid-front-0", "squid-front-1"})
    add(std::string("speciaux/") + s);
  for (int f = 0; f < 3; ++f) {
    add("speciaux/vagueFond-" + std::to_string(f));
    add("speciaux/vagueFront-a-" + std::to_string(f));
    add("speciaux/vagueFront-b-" + std::to_string(f));
  }
  for (const char* ui :
       {"ui/buttonJump", "ui/buttonFire", "ui/buttonWhite", "ui/flecheWhite", "ui/ah-0", "ui/ah-1",
        "ui/skullHead-0", "ui/skullHead-1", "ui/main0", "ui/main1", "UI/Perso/0", "UI/Perso/1", "UI/Perso/2",
        "scene/ombre", "scene/eclat", "scene/rainbow", "ui/rayon"})
    add(ui);
  return names;
}

TEST(GameArt, EveryNameTheStagesFormIsCooked) {
  const std::vector<std::string> names = FormedNames();
  // A stage table that came back empty or short would otherwise make the loop below prove little.
  EXPECT_GT(names.size(), 280u);
  for (const std::string& name : names) EXPECT_NE(Cooked().Find(name), nullptr) << name;
  // the weapon sheet's presence test ends each shooting animation: no stage skips a frame
  for (const StageArt& st : StagesArt()) {
    const std::string look = st.nom == "continue" ? "intro" : st.nom;
    // Turns true at the first missing frame and stays so. With frames 0, 1 and 3 cooked, frame 2
    // sets it and frame 3 then fails the check.
    bool gap = false;
    for (int f = 0; f < 6; ++f) {
      const bool present = Cooked().Find("weapons/" + look + "-weapon-" + std::to_string(f)) != nullptr;
      EXPECT_FALSE(gap && present) << look << " frame " << f << " follows a missing one";
      gap = gap || !present;
    }
  }
}

// The catalogue's name families, wider than what today's stages form: kinds no stage fires yet, the
// boss's bullets, the height rows of a fronted stage and a weapon for every stage name. '@' is the
// stem, '#' the frame number.
TEST(GameArt, EveryNameTheCatalogueCanFormIsCooked) {
  // A pattern with the stems and frame numbers to put in it; each pattern must hold one '@'.
  struct Family {
    std::string pattern;
    std::vector<std::string> stems;
    int frames;  // 0: the pattern has no frame number
  };
  std::vector<std::string> stages;
  for (const StageArt& st : StagesArt()) stages.push_back(st.nom);
  const std::vector<Family> families = {
      {"projectiles/@-#", {"bullet"}, 1},
      {"projectiles/@-#", {"os", "biberon", "shuriken"}, 3},
      {"projectiles/@-#", {"bouleFeu"}, 2},
      {"projectiles/@-bullet", {"boss0"}, 0},
      {"projectiles/@-bullet-#", {"boss0"}, 3},
      {"sols/cave0-@-Limite-Haut", {"solBack", "solFront"}, 0},
      {"sols/cave0-@-Limite-Milieu", {"solBack", "solFront"}, 0},
      {"sols/cave0-@-Limite-Bas", {"solBack", "solFront"}, 0},
      {"weapons/@-weapon-#", stages, 2},
  };
  int looked = 0;
  for (const Family& fam : families) {
    for (const std::string& stem : fam.stems) {
      // A pattern without a frame number still needs one pass, hence the lower limit of 1.
      for (int f = 0; f < std::max(fam.frames, 1); ++f) {
        std::string name = fam.pattern;
        name.replace(name.find('@'), 1, stem);
        if (const std::size_t hash = name.find('#'); hash != std::string::npos)
          name.replace(hash, 1, std::to_string(f));
        EXPECT_NE(Cooked().Find(name), nullptr) << name;
        ++looked;
      }
    }
  }
  // One term for each group of families: three stems of three frames make 9, and three height rows
  // of two layers make 6. The 20 is two weapon frames for each of ten stages, so adding a stage
  // changes this sum.
  EXPECT_EQ(looked, 1 + 9 + 2 + 1 + 3 + 6 + 20);
}

// Texels of the cooked pages, premultiplied, so transparent texels of any colour compare equal.
class CookedPixels {
 public:
  // Loads the pages in index order, as At finds a page and its width by the sprite's page number.
  CookedPixels() {
    const json index = json::parse(ReadText(kCooked / "atlas.json"));
    for (const json& page : index["pages"]) {
      int w = 0, h = 0, comp = 0;
      pages_.emplace_back(stbi_load((kCooked / page.get<std::string>()).string().c_str(), &w, &h, &comp, 4),
                          stbi_image_free);
      widths_.push_back(w);
    }
  }
  // Mean difference over the rows between column x of a and column y of b (0..1020).
  double ColumnDifference(const Sprite& a, int x, const Sprite& b, int y) const {
    double sum = 0;
    for (int row = 0; row < a.h; ++row) {
      const unsigned char* p = At(a, x, row);
      const unsigned char* q = At(b, y, row);
      // Colour times alpha reaches 255 * 255; dividing by 255 brings it back to the scale of the
      // alpha term.
      for (int c = 0; c < 3; ++c) sum += std::abs(p[c] * p[3] - q[c] * q[3]) / 255.0;
      sum += std::abs(p[3] - q[3]);
    }
    return sum / a.h;
  }

 private:
  // Takes a position inside the sprite and adds the sprite's corner on the page. Rows are as long
  // as the page is wide, not the sprite, and each texel has 4 bytes.
  const unsigned char* At(const Sprite& s, int x, int y) const {
    const auto page = static_cast<std::size_t>(s.page);
    return pages_[page].get() + 4 * (static_cast<std::size_t>(s.y + y) * widths_[page] + s.x + x);
  }
  std::vector<std::unique_ptr<unsigned char, void (*)(void*)>> pages_;
  std::vector<int> widths_;
};

// A strip's tiles meet edge to edge: the last column of one and the first of the next must differ no
// more than columns inside a tile usually do, or than the columns either side of the join (an outline
// crossing it), or the join shows as a step every 68 units.
TEST(GameArt, StripTilesJoinWithoutASeam) {
  std::vector<std::pair<std::string, std::string>> joins;
  // Adds the joins of a strip that repeats. Two tiles in turn meet both as a|b and as b|a, while a
  // tile that repeats alone has only the join with itself.
  const auto ring = [&](const std::string& a, const std::string& b) {
    joins.emplace_back(a, b);
    if (a != b) joins.emplace_back(b, a);
  };
  for (const char* one : {"laveFront", "mer", "vagueFond-0", "vagueFond-1", "vagueFond-2"})
    ring(std::string("speciaux/") + one, std::string("speciaux/") + one);
  for (const char* pair : {"woods-back-", "woods-front-", "squid-front-", "front"})
    ring(std::string("speciaux/") + pair + "0", std::string("speciaux/") + pair + "1");
  // the front waves stand side by side, b on the left of a
  joins.emplace_back("speciaux/vagueFront-b-0", "speciaux/vagueFront-a-0");
  const CookedPixels pixels;
  for (const auto& [left, right] : joins) {
    SCOPED_TRACE(left + " | " + right);
    const Sprite* a = Cooked().Find(left);
    const Sprite* b = Cooked().Find(right);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // ColumnDifference walks the rows of one sprite in both, so unequal heights would read outside
    // the shorter one.
    ASSERT_EQ(a->h, b->h);
    std::vector<double> inside;
    for (int x = 0; x + 1 < a->w; ++x) inside.push_back(pixels.ColumnDifference(*a, x, *a, x + 1));
    // Takes the median of the steps between neighbouring columns, so a few sharp outlines in the
    // tile do not raise what counts as usual.
    std::nth_element(inside.begin(), inside.begin() + inside.size() / 2, inside.end());
    const double typical = inside[inside.size() / 2];
    const double beside =
        std::max(pixels.ColumnDifference(*a, a->w - 2, *a, a->w - 1), pixels.ColumnDifference(*b, 0, *b, 1));
    // With a usual step of 4 and one of 10 beside the join, the limit is 3 + max(12, 15) = 18. The
    // fixed 3 leaves some room where flat colour makes both measures 0.
    EXPECT_LE(pixels.ColumnDifference(*a, a->w - 1, *b, 0), 3 + std::max(3 * typical, 1.5 * beside));
  }
}

// The death pieces, laid where they are thrown from, cover the whole figure's cell without reaching
// past it: they are cut from the figure, not drawn anew.
TEST(GameArt, DeathPiecesSitInsideTheWholeFigure) {
  // dx and dy place the piece's pivot relative to the pivot of the whole figure, in units.
  struct Piece {
    const char* suffix;
    float dx, dy;
  };
  const Piece upright[] = {{"-tete", 0, 3.5f}, {"-torse", 0, -0.5f}, {"-jambes", 0, -2.5f}};
  const Piece surf[] = {{"-tete", 0, 3.5f}, {"-torse", 0, -0.5f}, {"-jambes", -4, -0.5f}};
  for (const StageArt& st : StagesArt()) {
    for (const char* sheet : {"persos/", "ennemis/"}) {
      const std::string base = std::string(sheet) + st.nom;
      const Sprite* whole = Cooked().Find(base + (sheet[0] == 'p' ? "-perso-0" : "-marche-0"));
      // A stage without enemies has no walk sprite, so there is nothing to compare. A figure that
      // is missing by mistake is caught by the test of the formed names.
      if (!whole) continue;
      SCOPED_TRACE(base);
      // Pivots are fractions of the size, and the figure's own pivot is the origin. A width of 4
      // with a pivot of 0.5 therefore spans -2 to 2.
      const float left = -whole->pivotX * whole->width, bottom = -whole->pivotY * whole->height;
      // Only surfing enemies throw their legs from the side; a surfing player's pieces are laid
      // out upright.
      const bool surfLayout = sheet[0] == 'e' && std::string(st.animType) == "surf";
      for (const Piece& p : surfLayout ? surf : upright) {
        const Sprite* s = Cooked().Find(base + p.suffix);
        ASSERT_NE(s, nullptr) << p.suffix;
        const float l = p.dx - s->pivotX * s->width, b = p.dy - s->pivotY * s->height;
        // Each side may stick out by up to one unit.
        EXPECT_GE(l, left - 1.0f) << p.suffix;
        EXPECT_LE(l + s->width, left + whole->width + 1.0f) << p.suffix;
        EXPECT_GE(b, bottom - 1.0f) << p.suffix;
        EXPECT_LE(b + s->height, bottom + whole->height + 1.0f) << p.suffix;
      }
    }
  }
}

using TempDir = testsupport::TempFolder;

// Runs the cook on dir/art and returns its exit code, with its error output in err. Output, cache
// and contact sheets stay under dir as well, so a test with its own folder never meets the cache
// of another.
int RunCook(const fs::path& dir, bool contact, std::string& err) {
  std::vector<std::string> args = {"--inventory", (dir / "art/inventory.json").string(),
                                   "--art-dir",   (dir / "art").string(),
                                   "--out-dir",   (dir / "out").string(),
                                   "--cache-dir", (dir / "cache").string()};
  if (contact) args.insert(args.end(), {"--contact-sheets", (dir / "sheets").string()});
  const testsupport::ChildResult run = testsupport::RunChild(DB_ART_COOK, args, {}, dir);
  err = run.err;
  return run.exitCode;
}

const char* kSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4" width="16" height="16">
<rect width="4" height="4" fill="#20c040"/></svg>
)";

TEST(ArtCookSheets, IncludedSheetsCookAtTheirDensityOnTrimmedPagesAndGetContactSheets) {
  TempDir dir;
  const fs::path art = dir.path() / "art";
  WriteText(art / "a.svg", kSquare);
  WriteText(art / "inventory.json",
            R"({"pixelsPerUnit": 8, "pageSize": 256, "include": ["tiles/inventory.json"],
    "sprites": [{"name": "main", "file": "a.svg", "width": 2, "height": 2}]})");
  WriteText(art / "tiles/inventory.json", R"({"sheet": "tiles", "title": "Tiles", "pixelsPerUnit": 4,
    "sprites": [{"name": "tiles/low", "file": "a.svg", "width": 4, "height": 3, "pivot": [0.5, 0]},
                {"name": "tiles/sharp", "file": "a.svg", "width": 2, "height": 2, "pixelsPerUnit": 10}]})");
  std::string err;
  ASSERT_EQ(RunCook(dir.path(), true, err), 0) << err;
  SpriteAtlas atlas;
  atlas.Load((dir.path() / "out").string(), nullptr);
  EXPECT_EQ(atlas.size(), 3u);
  // Sizes follow from units times density, not from the drawing's own 16 pixels: main is 2 * 8 =
  // 16, tiles/low is 4 * 4 by 3 * 4 under its sheet's density, and tiles/sharp is 2 * 10 = 20
  // under its own.
  EXPECT_EQ(atlas.Get("main").w, 16);
  EXPECT_EQ(atlas.Get("tiles/low").w, 16);
  EXPECT_EQ(atlas.Get("tiles/low").h, 12);
  EXPECT_FLOAT_EQ(atlas.Get("tiles/low").height, 3.0f);
  EXPECT_FLOAT_EQ(atlas.Get("tiles/low").pivotY, 0.0f);
  EXPECT_EQ(atlas.Get("tiles/sharp").w, 20);
  int w = 0, h = 0, comp = 0;
  ASSERT_TRUE(stbi_info((dir.path() / "out/atlas0.png").string().c_str(), &w, &h, &comp));
  // The page keeps the full width of 256 and loses only unused rows, down to a multiple of 16.
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h % 16, 0);
  EXPECT_LT(h, 256) << "three small sprites leave most rows of the page unused";
  // The contact sheet takes its file name from the "sheet" value in the included inventory.
  ASSERT_TRUE(stbi_info((dir.path() / "sheets/tiles.png").string().c_str(), &w, &h, &comp));
  EXPECT_GT(w, 0);
  EXPECT_FALSE(fs::exists(dir.path() / "sheets/main.png")) << "only included sheets get a contact sheet";
}

TEST(ArtCookSheets, RejectsBrokenSheetsNamingThem) {
  // A null sheet means the included file is not written at all; named lists the words that must
  // all appear in the error output.
  struct Case {
    const char* label;
    const char* main;
    const char* sheet;
    std::vector<std::string> named;
  };
  // Already defines a sprite "a", which the sheet of the second case then defines again.
  const char* mainWith =
      R"({"pixelsPerUnit": 8, "pageSize": 256, "include": ["s/inventory.json"], "sprites": [
    {"name": "a", "file": "a.svg", "width": 1, "height": 1}]})";
  const std::vector<Case> cases = {
      {"missing sheet file", mainWith, nullptr, {"s/inventory.json", "missing"}},
      {"name taken by the main inventory",
       mainWith,
       R"({"sheet": "s", "sprites": [{"name": "a", "file": "a.svg", "width": 1, "height": 1}]})",
       {"'a'", "duplicate"}},
      {"bad density", mainWith, R"({"sheet": "s", "pixelsPerUnit": 0, "sprites": []})", {"pixelsPerUnit"}},
      {"entry density",
       mainWith,
       R"({"sheet": "s", "sprites": [{"name": "b", "file": "a.svg", "width": 1, "height": 1, "pixelsPerUnit": 2.5}]})",
       {"'b'", "pixelsPerUnit"}},
      {"sheet without a name", mainWith, R"({"sprites": []})", {"sheet"}},
      {"include outside",
       R"({"pixelsPerUnit": 8, "pageSize": 256, "include": ["../x.json"], "sprites": []})",
       nullptr,
       {"include"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh folder for each case, so an atlas found at the end can only come from this run.
    TempDir dir;
    WriteText(dir.path() / "art/a.svg", kSquare);
    WriteText(dir.path() / "art/inventory.json", c.main);
    if (c.sheet) WriteText(dir.path() / "art/s/inventory.json", c.sheet);
    std::string err;
    EXPECT_NE(RunCook(dir.path(), false, err), 0);
    for (const std::string& word : c.named) EXPECT_NE(err.find(word), std::string::npos) << err;
    // A refused inventory must leave no atlas behind that a later step could take for a good one.
    EXPECT_FALSE(fs::exists(dir.path() / "out/atlas.json"));
  }
}

}  // namespace
