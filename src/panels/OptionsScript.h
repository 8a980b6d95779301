#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <vector>

class GameObject;
class UiImage;
struct Sprite;

/// The options panel over the main menu: the sound-effects and music switches, each saved as
/// soon as it flips, laid out around the menu's options button, which it copies to close itself.
class OptionsScript final : public Behaviour {
 public:
  GameObject* placeButtonOptions = nullptr;
  Vec2 posUI;
  float scale = 1.0f;
  GameObject* fond = nullptr;
  GameObject* carte = nullptr;
  GameObject* options = nullptr;
  GameObject* sounds = nullptr;
  GameObject* music = nullptr;
  UiImage* imageSounds = nullptr;
  UiImage* imageMusic = nullptr;
  /// Music off, music on, sounds off, sounds on.
  std::vector<const Sprite*> sprites;

  void OnCreate() override;

  void ClickButtonSounds();
  void ClickButtonMusic();
  void ClickButtonOptions();

 private:
  void Montre(UiImage* image, std::size_t quel);
};
