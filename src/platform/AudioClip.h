#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Mixer.h"
#include "platform/OggStream.h"

/// A sound in the mixer's format. Without an audio device the clip still knows its name and
/// length, so the null backend can log it.
class AudioClip {
 public:
  AudioClip(std::string name, float lengthSeconds) : name_(std::move(name)), length_(lengthSeconds) {}
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// Loads a WAV file; its samples are only made, in the mixer's format, when a device is open.
  /// Null when unreadable.
  static std::unique_ptr<AudioClip> LoadWav(const std::string& name, const std::string& path, bool device);
  /// Loads an Ogg Vorbis file as a music track, decoded by the mixer as it plays; without a
  /// device only its length is read. Null when unreadable or not at the mixer's rate.
  static std::unique_ptr<AudioClip> LoadOgg(const std::string& name, const std::string& path, bool device);
  /// Length in seconds of an Ogg Vorbis file from its headers, or a negative value when it is
  /// not one.
  static float OggLength(const std::string& path);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  /// The samples, for an effect loaded with a device (empty otherwise).
  Mixer::Sound sound() const { return Of(samples_); }
  /// The streamed track, for a clip loaded as music (null without a device).
  OggStream* music() const { return music_.get(); }
  bool isMusic() const { return isMusic_; }
  /// The clip resampled for a pitch, made on first use and kept.
  Mixer::Sound Pitched(float pitch);

 private:
  static Mixer::Sound Of(const std::vector<std::int16_t>& samples) {
    return {samples.empty() ? nullptr : samples.data(), static_cast<std::uint32_t>(samples.size() / 2)};
  }
  std::string name_;
  float length_ = 0.0f;
  std::vector<std::int16_t> samples_;  ///< stereo at the mixer's rate
  std::unique_ptr<OggStream> music_;
  bool isMusic_ = false;
  struct Variant {
    float pitch;
    std::vector<std::int16_t> samples;  // its buffer stays put when the list grows
  };
  std::vector<Variant> variants_;
};
