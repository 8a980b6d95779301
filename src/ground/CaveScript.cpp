/*
 * Lays one lava image, as both even and odd picture, along the shared front strip, which Actualise
 * then scrolls.
 */
#include "ground/CaveScript.h"

#include "core/SpritesScript.h"

void CaveScript::Active(float posXreference, std::string_view layerName, const Objets& objects,
                        const Sprites& sprites) {
  const Sprite& lave = SpritesScript::instance->GetSpriteSpecial("laveFront");
  PoseFront(posXreference, layerName, lave, lave, objects, sprites);
}

void CaveScript::Actualise() { DefileFront(); }
