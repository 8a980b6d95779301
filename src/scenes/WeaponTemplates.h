#pragma once

#include "platform/GameObject.h"

#include <array>
#include <string_view>

class SpriteRenderer;
struct Sprite;

/// One sprite child per world screen under parent, child i on world screen i's layers; returns
/// their sprites, screen by screen.
std::array<SpriteRenderer*, 4> AddScreenSprites(GameObject& parent, std::string_view name,
                                                const Sprite* image = nullptr);

/// The pooled projectile: a body, its box, and four sprites, one on each world screen's layers.
Template ProjectileTemplate();
