#include "ground/SquidScript.h"

#include "core/SpritesScript.h"

namespace {
constexpr float kVitesse = 1.25f;
constexpr int kOrdre = 170;
constexpr float kDecalage = 2.0f;
}  // namespace

void SquidScript::Active(float posXreference, std::string_view layerName, const Objets& objects,
                         const Sprites& sprites) {
  const SpritesScript& catalogue = *SpritesScript::instance;
  Recommence(posXreference + kDecalage);
  PoseBande(0, posXreferenceHigh, layerName, kOrdre, catalogue.GetSpriteSpecial("squid-front-0"),
            catalogue.GetSpriteSpecial("squid-front-1"), objects, sprites);
}

void SquidScript::Actualise() {
  if (decorObjects.size() < 4) return;
  posXreferenceHigh -= kVitesse * Pas(1.0f);
  DefileBande(0, posXreferenceHigh);
}
