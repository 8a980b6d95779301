#pragma once

#include "platform/Behaviour.h"

class SpriteRenderer;

/// Blinks a sprite with a routine in scaled time, so it freezes while paused.
class SandboxBlinker final : public Behaviour {
 public:
  SpriteRenderer* target = nullptr;
  float period = 0.5f;
  int blinks = 0;

  void OnEnable() override;
  Routine Blink();
};
