#pragma once

#include "platform/Behaviour.h"

/// The stand-alone options scene's controller: its quit button and the back key lead back to
/// the game scene.
class OptionsController final : public Behaviour {
 public:
  void OnFrame() override;
  void ClickButtonQuit();
};
