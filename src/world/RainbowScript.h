#pragma once

#include "platform/Behaviour.h"

/// Sits on one rainbow's trigger area: which rainbow it is, for the character that crosses it.
class RainbowScript final : public Behaviour {
 public:
  int quelRainbow = 0;
};
