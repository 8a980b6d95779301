#pragma once

#include "platform/GameObject.h"

#include <string_view>

struct Sprite;

/// One sprite child per world screen under parent, child i on world screen i's layers.
void AddScreenSprites(GameObject& parent, std::string_view name, const Sprite* image = nullptr);

/// The pooled projectile: a body, its box, and four sprites, one on each world screen's layers.
Template ProjectileTemplate();
