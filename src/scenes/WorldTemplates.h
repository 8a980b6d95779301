#pragma once

#include "platform/GameObject.h"

/// The pooled platform: box, contact strip, the sprite holder with its back and front art, and
/// the character's shadow.
Template SolTemplate();

/// The pooled enemy: its living body with contact area and sprite, and its death object.
Template EnnemiTemplate();

/// A stage decoration: one sprite, placed and keyed by the stage specials of its world screen.
Template SpecialTemplate();
