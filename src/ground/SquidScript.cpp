/*
 * Hands two catalogue sprites to the inherited front strip at load, then scrolls that strip
 * whenever Actualise is called.
 */
#include "ground/SquidScript.h"

#include "core/SpritesScript.h"

void SquidScript::Active(float posXreference, std::string_view layerName, const Objets& objects,
                         const Sprites& sprites) {
  const SpritesScript& catalogue = *SpritesScript::instance;
  PoseFront(posXreference, layerName, catalogue.GetSpriteSpecial("squid-front-0"),
            catalogue.GetSpriteSpecial("squid-front-1"), objects, sprites);
}

void SquidScript::Actualise() { DefileFront(); }
