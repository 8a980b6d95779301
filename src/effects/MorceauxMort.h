#pragma once

#include <array>
#include <cstddef>

#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"

/// A figure's death pieces, set by its builder, each carry a box area, a body and a sprite; the
/// character and the enemies take them the same way.
template <std::size_t N>
void PrendMorceaux(const std::array<GameObject*, N>& morceaux, std::array<BoxTrigger*, N>& bc2d,
                   std::array<Body2D*, N>& rb2d, std::array<SpriteRenderer*, N>& sr) {
  for (std::size_t i = 0; i < N; ++i) {
    GameObject* morceau = morceaux[i];
    bc2d[i] = morceau->GetComponent<BoxTrigger>();
    rb2d[i] = morceau->GetComponent<Body2D>();
    sr[i] = morceau->GetComponent<SpriteRenderer>();
  }
}
