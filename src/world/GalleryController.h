#pragma once

#include "platform/Behaviour.h"

/// The stage gallery's way out: its quit button and the back key lead to the game scene.
class GalleryController final : public Behaviour {
 public:
  void OnFrame() override;
  void ClickButtonQuit();
};
