#pragma once

#include "platform/MathUtil.h"
#include "platform/Time.h"

/// The world's fixed measures, named once for every piece that needs them.
namespace Monde {

/// x of the character's column: the character never moves sideways, the world scrolls past it.
inline constexpr float kColonnePerso = -39.5f;
/// The world's scroll speed, in units per second.
inline constexpr float kSolsSpeed = 48.0f;
/// Gravity of the game scene, in units per second squared.
inline constexpr Vec2 kGravity{0.0f, -215.6f};

/// How far the world scrolls this frame at speed (units per second), times an optional factor.
/// The frame time is already scaled, and the time scale is counted a second time on purpose:
/// a world slowed to 0.5 after a game over scrolls at a quarter of its pace, as players know it.
template <class T>
T ScrollStep(T speed, const Time& time, float factor = 1.0f) {
  return speed * time.timeScale * factor * time.deltaTime;
}

}  // namespace Monde
