#pragma once

#include <array>
#include <cstdint>
#include <string>

class OggStream;

/// Mixes the effect channels and one streamed music track into the audio device's buffer, on
/// the device's own thread; the game's thread changes what plays under the device's lock. Out
/// of a device (Mix called by hand) it is the same mixing, which the tests listen to.
class Mixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 32;
  static constexpr int kMaxVolume = 128;
  /// 16-bit stereo frames at kRate, owned by whoever plays them for as long as they play.
  struct Sound {
    const std::int16_t* samples = nullptr;
    std::uint32_t frames = 0;
  };

  Mixer() = default;
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  /// Opens the default output (the audio subsystem already started) and starts mixing into it.
  bool Open(std::string& error);

  /// The first free channel plays the sound, or -1 when all are busy or it is empty. volume is
  /// 0 to kMaxVolume.
  int Play(Sound sound, bool loop, int volume);
  /// Stops a channel, or every channel for -1; a stopped channel is free again.
  void Halt(int channel);
  void Pause(int channel);
  void Resume(int channel);
  /// Busy: playing or paused, not yet at its end.
  bool Playing(int channel) const;
  void SetVolume(int channel, int volume);
  /// Moves a channel to a frame of its sound.
  void SetPosition(int channel, std::uint32_t frame);

  /// Plays a track from `from` seconds (from its start when that is outside it), in place of
  /// any other; false when its rate is not the mixer's.
  bool PlayMusic(OggStream& track, bool loop, int volume, double from);
  void HaltMusic();
  void PauseMusic();
  void ResumeMusic();
  bool MusicPlaying() const;
  void SetMusicVolume(int volume);
  /// Moves the track; a point outside it leaves it where it is.
  void SeekMusic(double seconds);

  /// Writes `frames` stereo frames of everything playing, summed and clipped, and moves it on.
  void Mix(std::int16_t* out, int frames);

 private:
  static void Callback(void* self, std::uint8_t* stream, int bytes);
  void MixChannels(int frames);
  void MixMusic(int frames);

  struct Lock {
    explicit Lock(std::uint32_t device);
    ~Lock();
    std::uint32_t device;
  };
  struct Channel {
    Sound sound;
    std::uint32_t position = 0;
    int volume = kMaxVolume;
    bool loop = false;
    bool paused = false;
    bool busy = false;
  };
  /// The channel numbered so, or null for a number that is none.
  Channel* At(int channel);

  static constexpr int kBlock = 1024;  ///< frames mixed at a time
  std::uint32_t device_ = 0;
  std::array<Channel, kChannels> channels_{};
  OggStream* music_ = nullptr;
  bool musicLoop_ = false;
  bool musicPaused_ = false;
  int musicVolume_ = kMaxVolume;
  std::array<std::int32_t, 2 * kBlock> sum_{};
  std::array<std::int16_t, 2 * kBlock> musicBlock_{};
};
