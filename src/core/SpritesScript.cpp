/*
 * Indexes the world art by name and serves it to the drawing code. OnCreate claims the single
 * instance and turns each sprite list into a sorted map, so the lists must be filled before then.
 * The getters share one lookup that throws on a missing name, which makes a bad name surface at
 * once instead of as an invisible object. The maps hold borrowed pointers, so the sprites must
 * outlive this catalogue.
 */
#include "core/SpritesScript.h"

#include "core/Singleton.h"
#include "platform/AssetError.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"

namespace {

// The sheet name serves only the error text; it plays no part in the search.
const Sprite& Lookup(const SpritesScript::SpriteSheet& sheet, std::string_view quel, const char* sheetName) {
  const auto it = sheet.find(quel);
  if (it == sheet.end())
    throw AssetError("no sprite " + std::string(quel) + " in the " + std::string(sheetName) + " sheet");
  // The pointer is never null here for a sheet filled by IndexSheet, which skips null entries.
  return *it->second;
}

}  // namespace

void SpritesScript::IndexSheet(SpriteSheet& sheet, const std::vector<const Sprite*>& sprites,
                               const char* sheetName) {
  // Atlas names carry their sheet's folder ("persos/eglise0-tete"); the game asks by the rest.
  const auto keyOf = [](const Sprite& s) {
    const std::string_view name = s.name;
    // Cuts at the first slash only, so "a/b/c" is indexed as "b/c"; a name without a slash is kept
    // whole.
    const std::size_t slash = name.find('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
  };
  // A panel indexes its sheet at each showing: the same sprites again cost no allocation.
  std::size_t count = 0;
  bool same = true;
  for (const Sprite* s : sprites) {
    if (!s) continue;
    ++count;
    const auto it = sheet.find(keyOf(*s));
    // Compares the pointer as well as the name: a different sprite object under a known name
    // forces a rebuild, otherwise the sheet would keep pointing at the old one.
    if (it == sheet.end() || it->second != s) {
      same = false;
      break;
    }
  }
  // The counts must agree too. If the sheet holds five names and the list now brings four of them,
  // every lookup above succeeds, yet one stale entry remains, so the sheet is rebuilt.
  if (same && count == sheet.size()) return;
  sheet.clear();
  for (const Sprite* s : sprites) {
    if (!s) continue;
    const std::string key(keyOf(*s));
    // emplace leaves the first entry in place and reports false for a repeated key. When this
    // throws, the sheet has already been cleared and holds just the sprites added before the
    // repeat.
    if (!sheet.emplace(key, s).second)
      throw AssetError("sprite " + key + " appears twice in the " + sheetName + " sheet");
  }
}

SpritesScript::~SpritesScript() {
  // A second manager turned away by ClaimInstance is destroyed too, and must not clear the pointer
  // to the one in use.
  if (instance == this) instance = nullptr;
}

void SpritesScript::OnCreate() {
  if (!ClaimInstance(instance, this)) return;
  LoadSpriteSheets();
}

// Can be called again after the lists change: an unchanged sheet is left as it is. A throw stops
// the sequence, so the sheets after the failing one are not indexed.
void SpritesScript::LoadSpriteSheets() {
  IndexSheet(spriteSheetFonds, spritesFonds, "far background");
  IndexSheet(spriteSheetMilieux, spritesMilieux, "middle background");
  IndexSheet(spriteSheetSols, spritesSols, "platform");
  IndexSheet(spriteSheetSpeciaux, spritesSpeciaux, "stage special");
  IndexSheet(spriteSheetPersos, spritesPersos, "character");
  IndexSheet(spriteSheetPouf, spritesPouf, "puff");
  IndexSheet(spriteSheetWeapons, spritesWeapons, "weapon");
  IndexSheet(spriteSheetProjectiles, spritesProjectiles, "projectile");
  IndexSheet(spriteSheetImpacts, spritesImpacts, "impact");
  IndexSheet(spriteSheetEnnemis, spritesEnnemis, "enemy");
  IndexSheet(spriteSheetBlood, spritesBlood, "blood");
}

const Sprite& SpritesScript::GetSpriteFond(std::string_view quel) const {
  return Lookup(spriteSheetFonds, quel, "far background");
}
const Sprite& SpritesScript::GetSpriteMilieu(std::string_view quel) const {
  return Lookup(spriteSheetMilieux, quel, "middle background");
}
const Sprite& SpritesScript::GetSpriteSol(std::string_view quel) const {
  return Lookup(spriteSheetSols, quel, "platform");
}
const Sprite& SpritesScript::GetSpriteSpecial(std::string_view quel) const {
  return Lookup(spriteSheetSpeciaux, quel, "stage special");
}
const Sprite& SpritesScript::GetSpritePerso(std::string_view quel) const {
  return Lookup(spriteSheetPersos, quel, "character");
}
const Sprite& SpritesScript::GetSpritePouf(std::string_view quel) const {
  return Lookup(spriteSheetPouf, quel, "puff");
}
const Sprite& SpritesScript::GetSpriteWeapon(std::string_view quel) const {
  return Lookup(spriteSheetWeapons, quel, "weapon");
}
const Sprite& SpritesScript::GetSpriteProjectile(std::string_view quel) const {
  return Lookup(spriteSheetProjectiles, quel, "projectile");
}
const Sprite& SpritesScript::GetSpriteImpact(std::string_view quel) const {
  return Lookup(spriteSheetImpacts, quel, "impact");
}
const Sprite& SpritesScript::GetSpriteEnnemi(std::string_view quel) const {
  return Lookup(spriteSheetEnnemis, quel, "enemy");
}
const Sprite& SpritesScript::GetSpriteBlood(std::string_view quel) const {
  return Lookup(spriteSheetBlood, quel, "blood");
}

// Asks without throwing, for a caller that must test whether a weapon image exists before it calls
// GetSpriteWeapon.
bool SpritesScript::IsWeaponPresent(std::string_view quel) const {
  return spriteSheetWeapons.find(quel) != spriteSheetWeapons.end();
}
