#pragma once

#include "core/SpritesScript.h"
#include "ground/CoucheFondScript.h"

#include <string_view>

/// The far background of a world screen, at a quarter of the platforms' speed.
class FondScript final : public CoucheFondScript {
 public:
  FondScript() : CoucheFondScript(-0.25f, "-fond-", &SpritesScript::GetSpriteFond, &ImageAvecRepere) {}

  /// Which far image of a stage holds its sun, moon or other one-off sight, or -1.
  static int ImageAvecRepere(std::string_view nom);
};
