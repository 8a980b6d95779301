#include "ground/CaveScript.h"

#include "core/SpritesScript.h"

namespace {
constexpr float kVitesse = 1.25f;
// In front of the platforms and the character.
constexpr int kOrdre = 170;
// The strips start this far right of the reference the world screen hands over.
constexpr float kDecalage = 2.0f;
}  // namespace

void CaveScript::Active(float posXreference, std::string_view layerName, const Objets& objects,
                        const Sprites& sprites) {
  const Sprite& lave = SpritesScript::instance->GetSpriteSpecial("laveFront");
  Recommence(posXreference + kDecalage);
  PoseBande(0, posXreferenceHigh, layerName, kOrdre, lave, lave, objects, sprites);
}

void CaveScript::Actualise() {
  if (decorObjects.size() < 4) return;
  posXreferenceHigh -= kVitesse * Pas(1.0f);
  DefileBande(0, posXreferenceHigh);
}
