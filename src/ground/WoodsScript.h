#pragma once

#include "ground/DecorsControleur.h"

/// The woods' decorations: a strip of trunks behind the platforms, slower than they move, and a strip of
/// leaves in front, faster.
class WoodsScript final : public DecorsControleur {
 public:
  void Active(float posXreference, std::string_view layerName, const Objets& objects, const Sprites& sprites);
  void Actualise();
};
