#pragma once

#include "ground/DecorsControleur.h"

/// The squid stage's decorations: a strip of tentacles in front of the platforms, faster than they move.
class SquidScript final : public DecorsControleur {
 public:
  void Active(float posXreference, std::string_view layerName, const Objets& objects, const Sprites& sprites);
  void Actualise();
};
