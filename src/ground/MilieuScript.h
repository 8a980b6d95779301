#pragma once

#include "core/SpritesScript.h"
#include "ground/CoucheFondScript.h"

/// The middle background of a world screen, at half the platforms' speed.
class MilieuScript final : public CoucheFondScript {
 public:
  MilieuScript() : CoucheFondScript(-0.5f, "-milieu-", &SpritesScript::GetSpriteMilieu) {}
};
