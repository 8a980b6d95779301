#pragma once

#include "core/SpritesScript.h"
#include "ground/CoucheFondScript.h"

/// The far background of a world screen, at a quarter of the platforms' speed.
class FondScript final : public CoucheFondScript {
 public:
  FondScript() : CoucheFondScript(-0.25f, "-fond-", &SpritesScript::GetSpriteFond) {}
};
