#include "ground/WoodsScript.h"

#include "core/SpritesScript.h"

namespace {
constexpr float kVitesseFond = 0.8f;
// Behind the platforms, in front of the middle ground.
constexpr int kOrdreFond = 10;
}  // namespace

void WoodsScript::Active(float posXreference, std::string_view layerName, const Objets& objects,
                         const Sprites& sprites) {
  const SpritesScript& catalogue = *SpritesScript::instance;
  Recommence(posXreference + decalage);
  // Both strips are laid on the fast reference: all three start at the same place.
  PoseBande(0, posXreferenceHigh, layerName, kOrdreFond, catalogue.GetSpriteSpecial("woods-back-0"),
            catalogue.GetSpriteSpecial("woods-back-1"), objects, sprites);
  PoseBande(4, posXreferenceHigh, layerName, ordreFront, catalogue.GetSpriteSpecial("woods-front-0"),
            catalogue.GetSpriteSpecial("woods-front-1"), objects, sprites);
}

void WoodsScript::Actualise() {
  if (decorObjects.size() < 8) return;
  posXreferenceLow -= kVitesseFond * Pas(1.0f);
  posXreferenceHigh -= vitesseFront * Pas(1.0f);
  DefileBande(0, posXreferenceLow);
  DefileBande(4, posXreferenceHigh);
}
