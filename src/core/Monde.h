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

/// Whether a minimum interval (scaled seconds, as a float constant) has run out after `ecoule`
/// seconds of the real clock. The clock counts in double: an interval of exactly n frames lands
/// a hair under its float value on the n-th frame, and must pass there, not one frame later.
inline bool IntervallePasse(double ecoule, float intervalle, float timeScale) {
  constexpr double kMarge = 1e-6;
  return ecoule >= static_cast<double>(intervalle) / static_cast<double>(timeScale) - kMarge;
}

}  // namespace Monde
