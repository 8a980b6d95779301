#pragma once

/// Box2D's tolerances (welding, contact margins) suit objects of 0.1 to 10 of its units; the
/// game's objects are ten times larger, so they reach Box2D scaled down.
inline constexpr float kPhysicsScale = 0.1f;
inline constexpr float kDegToRadPhys = 3.14159265358979f / 180.0f;
