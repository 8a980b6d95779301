#pragma once

#include "platform/Behaviour.h"

#include <string>
#include <vector>

class Canvas;
class GameObject;
class UiImage;

/// The launch scene's two questions: the privacy window until the policy is accepted, then the
/// rating window when the rating counter asks for it; the game scene follows either way.
class PrivacyScript final : public Behaviour {
 public:
  static inline PrivacyScript* instance = nullptr;
  GameObject* objectPrivacy = nullptr;
  GameObject* rateMenu = nullptr;
  std::string privacyPolicyUrl;
  std::string storePageUrl;
  /// Sized at start-up, when the screen metrics are known: the launch scene is built with them.
  Canvas* canvas = nullptr;
  UiImage* fond = nullptr;
  GameObject* buttonAccept = nullptr;
  GameObject* buttonPolicy = nullptr;
  GameObject* buttonQuit = nullptr;
  GameObject* buttonRate = nullptr;
  GameObject* buttonLater = nullptr;
  /// Each window's buttons from left to right, the order the arrow keys move through; the
  /// focus starts on accept or rate, which Enter therefore presses.
  std::vector<GameObject*> buttonsPrivacy;
  std::vector<GameObject*> buttonsRate;
  float scaleButtons = 1.0f;
  int focus = 0;

  ~PrivacyScript() override;
  void OnCreate() override;
  void OnFrame() override;

  void AcceptPrivacyPolicy();
  void QuitGame();
  void ShowPrivacyPolicy();
  void ClickRateGame();
  void ClickRateLater();
  void LaunchGameScene();

  /// The window waiting for an answer, or null once the game scene is on its way.
  GameObject* WindowShown() const;
  /// Moves the keyboard focus to this button of the shown window (a pointer over it does too).
  void Focus(const GameObject* button);

 private:
  const std::vector<GameObject*>& Buttons() const;
  void MontreFocus();
  void Presse(const GameObject* button);
  bool launched_ = false;
};
