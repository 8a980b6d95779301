#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <vector>

class Accessibilite;
class GameObject;
class UiImage;
class UiText;
struct Sprite;

/// The options panel over the main menu: the sound-effects and music switches and, on a card
/// below, the accessibility rows (camera shake, swapped sides, vibration), each saved as soon as
/// it changes, laid out around the menu's options button, which it copies to close itself.
/// Up and down keys walk the panel's buttons, Enter presses the one they rest on.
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

  /// The accessibility card and its rows, each row a button showing its value; optional.
  GameObject* carteAccessibilite = nullptr;
  GameObject* secousse = nullptr;
  GameObject* cotes = nullptr;
  GameObject* vibration = nullptr;
  UiText* texteSecousse = nullptr;
  UiText* texteCotes = nullptr;
  UiText* texteVibration = nullptr;

  /// The button the keys rest on, in the panel's order; -1 before the first key.
  int focus = -1;

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;

  void ClickButtonSounds();
  void ClickButtonMusic();
  void ClickButtonOptions();
  /// Full, then reduced, then off, then full again.
  void ClickButtonSecousse();
  void ClickButtonCotes();
  void ClickButtonVibration();

 private:
  void Montre(UiImage* image, std::size_t quel);
  void MontreAccessibilite();
  /// Applies a changed choice to this run and writes only that choice to the player's file, so
  /// a value given for one run on the command line stays out of it.
  template <class F>
  void Change(F change);
  std::vector<GameObject*> Buttons() const;
  void MontreFocus();
  void Presse(const GameObject* button);
};
