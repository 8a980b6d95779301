#pragma once

#include "platform/Behaviour.h"

class UiImage;
struct Sprite;

/// A button that stops time (scale 0) and starts it again.
class SandboxPauseButton final : public Behaviour {
 public:
  UiImage* image = nullptr;
  const Sprite* pauseSprite = nullptr;
  const Sprite* playSprite = nullptr;

  void OnCreate() override;
  void Toggle();
};
