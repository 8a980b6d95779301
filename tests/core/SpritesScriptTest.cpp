/*
 * Checks the catalogue that finds a sprite by name within one of its sheets. Tests fill the public
 * lists while the object is being built, and the catalogue indexes them as it starts; after that,
 * a changed list takes effect through LoadSpriteSheets. Each lookup searches one sheet and throws
 * AssetError if the name is not there. A table pairs each list with its lookup through pointers to
 * members, so one loop can put all the sheets through the same checks.
 */
#include "CoreFixture.h"

#include "core/SpritesScript.h"
#include "platform/AssetError.h"
#include "platform/Sprite.h"

#include <deque>
#include <string>
#include <vector>

namespace {

using coretest::CoreTest;

using List = std::vector<const Sprite*> SpritesScript::*;
using Lookup = const Sprite& (SpritesScript::*)(std::string_view) const;

// One row of the table: the list to fill, the method that reads it, and a name to look up. The
// label appears in failure messages.
struct Sheet {
  const char* label;
  List list;
  Lookup lookup;
  const char* name;
};

// A new sheet needs a row here to be covered. The names differ from row to row, which the check
// against the neighbouring sheet relies on.
const Sheet kSheets[] = {
    {"fonds", &SpritesScript::spritesFonds, &SpritesScript::GetSpriteFond, "ville0-fond-1"},
    {"milieux", &SpritesScript::spritesMilieux, &SpritesScript::GetSpriteMilieu, "ville0-milieu-0"},
    {"sols", &SpritesScript::spritesSols, &SpritesScript::GetSpriteSol, "eglise0-solBack-1"},
    {"speciaux", &SpritesScript::spritesSpeciaux, &SpritesScript::GetSpriteSpecial, "ambulance"},
    {"persos", &SpritesScript::spritesPersos, &SpritesScript::GetSpritePerso, "woods-perso-13"},
    {"pouf", &SpritesScript::spritesPouf, &SpritesScript::GetSpritePouf, "pouf-2"},
    {"weapons", &SpritesScript::spritesWeapons, &SpritesScript::GetSpriteWeapon, "ville0-laser-4"},
    {"projectiles", &SpritesScript::spritesProjectiles, &SpritesScript::GetSpriteProjectile, "os-1"},
    {"impacts", &SpritesScript::spritesImpacts, &SpritesScript::GetSpriteImpact, "grosPlouf-6"},
    {"ennemis", &SpritesScript::spritesEnnemis, &SpritesScript::GetSpriteEnnemi, "circus-marche-2"},
    {"blood", &SpritesScript::spritesBlood, &SpritesScript::GetSpriteBlood, "blood-sol-1"},
};

class SpritesScriptTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Open();
  }
  // Returns the address of the stored copy, which adding to the end of a deque does not move; a
  // vector could move its sprites and leave the lists with dangling pointers.
  const Sprite* Make(const std::string& name) {
    Sprite s;
    s.name = name;
    return &sprites_.emplace_back(s);
  }
  // The lists are filled inside Build, before the catalogue indexes them, so an error in the
  // sheets comes out of this call.
  SpritesScript& Catalogue(const std::function<void(SpritesScript&)>& fill) {
    engine().Build([&] { fill(*GameObject::Create("Sprites")->AddComponent<SpritesScript>()); });
    return *SpritesScript::instance;
  }
  std::deque<Sprite> sprites_;  // stable addresses, as the atlas gives
};

TEST_F(SpritesScriptTest, EachSheetServesItsOwnSpritesByName) {
  std::vector<const Sprite*> made;
  SpritesScript& catalogue = Catalogue([&](SpritesScript& c) {
    for (const Sheet& s : kSheets) {
      // One sprite is added per row, so made[i] belongs to kSheets[i]. The second sprite, ending
      // in "-other", shows that the lookup chooses by name and does not just return the first
      // entry.
      made.push_back(Make(s.name));
      (c.*s.list).push_back(made.back());
      (c.*s.list).push_back(Make(std::string(s.name) + "-other"));
    }
  });
  for (std::size_t i = 0; i < std::size(kSheets); ++i) {
    const Sheet& s = kSheets[i];
    // Addresses are compared: the lookup must return the listed sprite itself, not a copy with the
    // same name.
    EXPECT_EQ(&(catalogue.*s.lookup)(s.name), made[i]) << s.label;
    // A name held by another sheet is not served here.
    const Sheet& other = kSheets[(i + 1) % std::size(kSheets)];
    // The neighbour is the next row and the last row wraps round to the first, so "blood" is asked
    // for the name held by "fonds".
    EXPECT_THROW((catalogue.*s.lookup)(other.name), AssetError) << s.label;
  }
}

TEST_F(SpritesScriptTest, ASheetRefusesANameTwiceButTwoSheetsMayShareOne) {
  EXPECT_THROW(Catalogue([&](SpritesScript& c) {
                 c.spritesImpacts = {Make("bullet-0"), Make("bullet-0")};
               }),
               AssetError);
  // The refused catalogue's object is still in the scene. It is destroyed and a frame is run to
  // clear it away before another is built.
  GameObject::Destroy(engine().Find("Sprites"));
  Frames(1);
  SpritesScript& shared = Catalogue([&](SpritesScript& c) {
    c.spritesProjectiles = {Make("bullet-0")};
    c.spritesImpacts = {Make("bullet-0")};
  });
  // Both lookups succeed with the same name, and each gives the sprite of its own sheet.
  EXPECT_NE(&shared.GetSpriteProjectile("bullet-0"), &shared.GetSpriteImpact("bullet-0"));
}

TEST_F(SpritesScriptTest, NamesThatDifferOnlyInCaseAreDifferentNames) {
  SpritesScript& catalogue = Catalogue([&](SpritesScript& c) {
    c.spritesPouf = {Make("pouf-0"), Make("Pouf-0")};
  });
  EXPECT_NE(&catalogue.GetSpritePouf("pouf-0"), &catalogue.GetSpritePouf("Pouf-0"));
  // A spelling that matches neither entry is refused, not matched to the nearest one.
  EXPECT_THROW(catalogue.GetSpritePouf("POUF-0"), AssetError);
}

TEST_F(SpritesScriptTest, AnEmptySheetFailsEveryLookup) {
  SpritesScript& catalogue = Catalogue([](SpritesScript&) {});
  // Caught by hand, because the message is checked too: it must contain the name asked for, so
  // that a missing sprite can be traced.
  try {
    catalogue.GetSpriteBlood("blood-0");
    FAIL() << "no throw";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("blood-0"), std::string::npos) << e.what();
  }
}

TEST_F(SpritesScriptTest, WeaponPresenceTellsWhereTheShootingFramesEnd) {
  SpritesScript& catalogue = Catalogue([&](SpritesScript& c) {
    c.spritesWeapons = {Make("eglise0-weapon-0"), Make("eglise0-weapon-1"), Make("eglise0-weapon-2")};
    // Number 3 continues the series but lies in another sheet. If presence were judged over all
    // the sheets, the count below would come to 4.
    c.spritesPersos = {Make("eglise0-weapon-3")};
  });
  // Counts up until a name is missing: 0, 1 and 2 are present and 3 is not, so there are three
  // frames. This works for series that are numbered from 0 without gaps.
  int frames = 0;
  while (catalogue.IsWeaponPresent("eglise0-weapon-" + std::to_string(frames))) ++frames;
  EXPECT_EQ(frames, 3);
}

TEST_F(SpritesScriptTest, ReloadingTheSheetsForgetsSpritesNoLongerListed) {
  SpritesScript& catalogue = Catalogue([&](SpritesScript& c) { c.spritesSols = {Make("intro-solBack-0")}; });
  catalogue.spritesSols = {Make("intro-solFront-0")};
  // The index must be rebuilt and not added to, or the sprite that left the list would still be
  // found.
  catalogue.LoadSpriteSheets();
  EXPECT_THROW(catalogue.GetSpriteSol("intro-solBack-0"), AssetError);
  EXPECT_EQ(catalogue.GetSpriteSol("intro-solFront-0").name, "intro-solFront-0");
}

}  // namespace
