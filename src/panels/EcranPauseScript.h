#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

class EcranJeuScript;
class GameObject;

/// The pause panel: a veil over the frozen game and the button that resumes it.
class EcranPauseScript final : public Behaviour {
 public:
  EcranJeuScript* ecranJeuScript = nullptr;
  Vec2 posUI;
  float scale = 1.0f;
  GameObject* fond = nullptr;
  GameObject* buttonPlay = nullptr;

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;

  void ClickPlay();

 private:
  int shownFrame_ = -1;
};
