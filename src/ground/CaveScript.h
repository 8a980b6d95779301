#pragma once

#include "ground/DecorsControleur.h"

/// The cave's decorations: a strip of lava in front of the platforms, faster than they move.
class CaveScript final : public DecorsControleur {
 public:
  void Active(float posXreference, std::string_view layerName, const Objets& objects, const Sprites& sprites);
  void Actualise();
};
