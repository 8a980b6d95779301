#pragma once

#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

/// A sound in the mixer's format. Without an audio device the clip still knows its name and
/// length, so the null backend can log it.
class AudioClip {
 public:
  AudioClip(std::string name, float lengthSeconds) : name_(std::move(name)), length_(lengthSeconds) {}
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// Loads a WAV file; the chunk is only decoded when a device is open. Null when unreadable.
  static std::unique_ptr<AudioClip> LoadWav(const std::string& name, const std::string& path, bool device);
  /// Loads an Ogg Vorbis file as a music track, streamed by the mixer's own thread while it
  /// plays (a minute of music decoded whole would hold tens of megabytes); without a device
  /// only its length is read. Null when unreadable.
  static std::unique_ptr<AudioClip> LoadOgg(const std::string& name, const std::string& path, bool device);
  /// Length in seconds of an Ogg Vorbis file from its headers, or a negative value when it is
  /// not one.
  static float OggLength(const std::string& path);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  Mix_Chunk* chunk() const { return chunk_; }
  /// The streamed track, for a clip loaded as music (null without a device).
  _Mix_Music* music() const { return music_; }
  bool isMusic() const { return isMusic_; }
  /// The clip resampled for a pitch, made on first use and kept.
  Mix_Chunk* Pitched(float pitch);

 private:
  std::string name_;
  float length_ = 0.0f;
  Mix_Chunk* chunk_ = nullptr;
  _Mix_Music* music_ = nullptr;
  bool isMusic_ = false;
  struct Variant {
    float pitch;
    Mix_Chunk* chunk;
    std::vector<unsigned char> samples;
  };
  std::vector<Variant> variants_;
};
