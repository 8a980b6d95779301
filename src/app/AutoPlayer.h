#pragma once

#include <cstdint>

class ButtonsScript;

/// The built-in player of --autoplay: it accepts the privacy policy, answers the rating offer
/// "later", taps through the main menu and the ready prompt, then
/// presses and releases the jump button as the ground and enemies ahead ask, like a finger would,
/// and after a game over taps restart.
class AutoPlayer {
 public:
  /// Frames of a scene load before the first tap on the menu.
  static constexpr int kFramesAvantMenu = 30;
  /// The finger the built-in player taps the panels with.
  static constexpr int kDoigt = 9;

  /// Called once before every engine frame.
  void BeforeFrame();

 private:
  void Classique();
  void Surf();
  void Ailes();
  void Appuie(bool tenir);
  bool EnnemiDevant(int ecran, float y) const;
  /// Height of the next running stage's platform that will be under the character when the
  /// rainbow ahead reaches it, and the seconds until then, once that is near; a huge negative
  /// number otherwise.
  float SolApresRainbow(float& avant) const;
  /// The screen past the nearest rainbow ahead in view, with that rainbow's x; -1 when none.
  int RainbowDevant(float& x) const;
  /// Taps the menu's play area, then each ready button once the prompt takes presses.
  void PasseLesPanneaux();
  /// Fires at the enemies ahead, by the weapon's way of firing.
  void Tire();
  void AppuieFeu(bool tenir);
  /// After a game over, taps restart on the game-over panel once its buttons are in place.
  void Recommence();

  std::uint64_t scene_ = 0;
  int frames_ = 0;
  bool tenu_ = false;
  bool doigtMenu_ = false;
  ButtonsScript* doigtPret_ = nullptr;
  bool feuTenu_ = false;
  bool doigtRestart_ = false;
  float restartX_ = 0.0f;
  float restartY_ = 0.0f;
};
