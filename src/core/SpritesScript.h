#pragma once

#include "platform/Behaviour.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct Sprite;

/// The game scene's catalogue of world art: eleven sprite sheets, each indexed by sprite name
/// so that the drawing code can ask for an image by a name it forms at run time.
class SpritesScript final : public Behaviour {
 public:
  /// Name to sprite, exact and case-sensitive; looked up without building a string.
  using SpriteSheet = std::map<std::string, const Sprite*, std::less<>>;
  /// Fills sheet with each sprite under its name after the atlas folder ("ui/ah-0" is "ah-0");
  /// the same name twice is an asset error naming sheetName.
  static void IndexSheet(SpriteSheet& sheet, const std::vector<const Sprite*>& sprites,
                         const char* sheetName);

  static inline SpritesScript* instance = nullptr;
  std::vector<const Sprite*> spritesFonds;
  std::vector<const Sprite*> spritesMilieux;
  std::vector<const Sprite*> spritesSols;
  std::vector<const Sprite*> spritesSpeciaux;
  std::vector<const Sprite*> spritesPersos;
  std::vector<const Sprite*> spritesPouf;
  std::vector<const Sprite*> spritesWeapons;
  std::vector<const Sprite*> spritesProjectiles;
  std::vector<const Sprite*> spritesImpacts;
  std::vector<const Sprite*> spritesEnnemis;
  std::vector<const Sprite*> spritesBlood;
  SpriteSheet spriteSheetFonds;
  SpriteSheet spriteSheetMilieux;
  SpriteSheet spriteSheetSols;
  SpriteSheet spriteSheetSpeciaux;
  SpriteSheet spriteSheetPersos;
  SpriteSheet spriteSheetPouf;
  SpriteSheet spriteSheetWeapons;
  SpriteSheet spriteSheetProjectiles;
  SpriteSheet spriteSheetImpacts;
  SpriteSheet spriteSheetEnnemis;
  SpriteSheet spriteSheetBlood;

  ~SpritesScript() override;
  void OnCreate() override;

  /// Rebuilds the eleven indexes; throws AssetError on a name that appears twice in one sheet.
  void LoadSpriteSheets();

  // Each throws AssetError naming the sprite and the sheet when the sheet does not hold it.
  const Sprite& GetSpriteFond(std::string_view quel) const;
  const Sprite& GetSpriteMilieu(std::string_view quel) const;
  const Sprite& GetSpriteSol(std::string_view quel) const;
  const Sprite& GetSpriteSpecial(std::string_view quel) const;
  const Sprite& GetSpritePerso(std::string_view quel) const;
  const Sprite& GetSpritePouf(std::string_view quel) const;
  const Sprite& GetSpriteWeapon(std::string_view quel) const;
  const Sprite& GetSpriteProjectile(std::string_view quel) const;
  const Sprite& GetSpriteImpact(std::string_view quel) const;
  const Sprite& GetSpriteEnnemi(std::string_view quel) const;
  const Sprite& GetSpriteBlood(std::string_view quel) const;
  bool IsWeaponPresent(std::string_view quel) const;
};
