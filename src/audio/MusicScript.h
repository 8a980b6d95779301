#pragma once

#include "platform/Behaviour.h"

#include <array>
#include <string_view>

class AudioClip;
class AudioSource;

/// Plays one of four tracks and moves to the next at every playable-stage change; each track
/// resumes where it was left. Lives from the launch scene to the end, across scene loads.
class MusicScript final : public Behaviour {
 public:
  static constexpr int kCombienMusics = 4;
  /// The tracks in playing order; the scene hands over one clip for each.
  static constexpr std::array<std::string_view, kCombienMusics> kTrackNames{"theme", "galop", "ressac",
                                                                            "caverne"};

  static inline MusicScript* instance = nullptr;
  AudioSource* source = nullptr;
  std::array<AudioClip*, kCombienMusics> music{};
  std::array<float, kCombienMusics> musicPosition{};
  int quelleMusic = 0;
  float volume = 1.0f;

  ~MusicScript() override;
  /// Throws AssetError naming a track the scene did not give.
  void OnCreate() override;
  void OnEnable() override;

  void ChangeMusic();
  void GereMusic(bool isPlayed);
  void PauseMusic();
  void PlayMusic();

 private:
  bool firstEnableDone_ = false;
};
