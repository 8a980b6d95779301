#pragma once

#include <cstdint>

/// The built-in player of --autoplay: it drops the character in, starts the run, and presses
/// and releases the jump button as the ground and enemies ahead ask, like a finger would.
class AutoPlayer {
 public:
  /// Frames of a scene load before the character is dropped in, and before the run starts.
  static constexpr int kFramesAvantChute = 30;
  static constexpr int kFramesAvantDepart = 60;

  /// Called once before every engine frame.
  void BeforeFrame();

 private:
  void Classique();
  void Surf();
  void Ailes();
  void Appuie(bool tenir);
  bool EnnemiDevant(int ecran, float y) const;

  std::uint64_t scene_ = 0;
  int frames_ = 0;
  bool tenu_ = false;
};
