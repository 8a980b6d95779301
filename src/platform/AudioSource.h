#pragma once

#include "platform/Component.h"

class AudioClip;

/// Plays a clip: once, looping, or as overlapping one-shots. Its playing time can be read
/// and set, which the music needs to move between tracks.
class AudioSource final : public Component {
 public:
  AudioClip* clip = nullptr;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;

  /// Sets the volume, heard at once on what this source is playing (not on its one-shots).
  void SetVolume(float v);
  void Play();
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
  void Pause();
  void UnPause();
  void Stop();
  bool isPlaying() const;
  /// Seconds into the clip.
  float time() const;
  void SetTime(float seconds);

  // Kept by the audio system.
  int channel = -1;
  double startedAt = 0.0;  // real clock when time() was 0
  double pausedAt = -1.0;

 protected:
  void OnDead() override;
};
