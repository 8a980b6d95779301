#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioClip;
class AudioSource;
class Mixer;
struct SDL_Thread;

/// The mixer, or without a device a null backend that records what was played.
class AudioSystem {
 public:
  enum class Action : unsigned char { Play, OneShot, Pause, UnPause, Stop, Seek };
  struct Entry {
    int frame = 0;
    Action action = Action::Play;
    char source[40]{};
    char clip[40]{};
    float volume = 0.0f;
    float pitch = 1.0f;
  };
  static constexpr std::size_t kLogCapacity = 4096;

  enum class Device {
    None,  ///< the null backend
    Open,  ///< opened now
    /// Opened by OpenDevice: until then the clips are made for it and what is played waits
    /// in the mixer, which starts from there.
    Later,
  };
  /// Falls back to the null backend when the device cannot be opened.
  explicit AudioSystem(Device device);
  ~AudioSystem();

  /// Opens a device asked for Later; nothing otherwise.
  void OpenDevice();
  bool hasDevice() const { return mixer_ != nullptr; }
  /// Loads clips from the WAV and Ogg Vorbis files of a folder (name = file name without its
  /// extension).
  int LoadFolder(const std::string& folder);
  /// LoadFolder on a thread of its own while the caller goes on; until FinishLoadingFolder,
  /// which returns LoadFolder's count, the clips are not there and nothing else may be asked.
  void StartLoadingFolder(const std::string& folder);
  int FinishLoadingFolder();
  AudioClip* Find(const std::string& name) const;
  AudioClip* Add(std::unique_ptr<AudioClip> clip);

  void Play(AudioSource& s);
  void PlayOneShot(AudioSource& s, AudioClip* clip, float volumeScale);
  void Pause(AudioSource& s);
  void UnPause(AudioSource& s);
  void Stop(AudioSource& s);
  void ApplyVolume(AudioSource& s);
  bool IsPlaying(const AudioSource& s) const;
  float Time(const AudioSource& s) const;
  void Seek(AudioSource& s, float seconds);

  /// What was played, oldest first (the null backend and the mixer both record).
  std::size_t logSize() const { return logCount_; }
  const Entry& logEntry(std::size_t i) const;
  void ClearLog() { logCount_ = logStart_ = 0; }
  /// Entries ever recorded, cleared ones included: a reader that remembers it reads only what
  /// came after, even once the log has wrapped.
  std::uint64_t logTotal() const { return logTotal_; }

 private:
  void Record(Action a, const AudioSource& s, const AudioClip* clip, float volume);
  int StartChannel(AudioSource& s, AudioClip* clip, bool loop, float volume);

  /// The channel number a source playing a music track holds: the mixer has one music stream,
  /// apart from its effect channels.
  static constexpr int kMusicChannel = 1000;
  bool OwnsChannel(const AudioSource& s) const;

  bool devicePending_ = false;
  /// With a device, opened or still to open; null on the null backend, so also after a device
  /// asked for failed to open.
  std::unique_ptr<Mixer> mixer_;
  AudioSource* musicOwner_ = nullptr;
  std::vector<std::unique_ptr<AudioClip>> clips_;
  /// Reads loadingFolder_'s clips into loaded_; FinishLoadingFolder hands them over.
  static int ReadFolder(void* system);
  SDL_Thread* loading_ = nullptr;  ///< StartLoadingFolder's, running ReadFolder
  std::string loadingFolder_;
  std::vector<std::unique_ptr<AudioClip>> loaded_;
  std::array<Entry, kLogCapacity> log_{};
  std::size_t logStart_ = 0;
  std::size_t logCount_ = 0;
  std::uint64_t logTotal_ = 0;
  std::vector<AudioSource*> channelOwner_;
};
