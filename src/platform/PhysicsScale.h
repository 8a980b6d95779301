#pragma once

/// Box2D caps a body's move at 2 of its units per step; the game's units are ten times
/// smaller than that so falls and bullets keep their full speed.
inline constexpr float kPhysicsScale = 0.1f;
inline constexpr float kDegToRadPhys = 3.14159265358979f / 180.0f;
