#include "platform/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

namespace {
constexpr int kChannels = 32;

void CopyName(char* dst, std::size_t cap, const std::string& s) {
  const std::size_t n = std::min(s.size(), cap - 1);
  std::memcpy(dst, s.data(), n);
  dst[n] = '\0';
}

double Now() { return Engine::Get().time.realtime; }
}  // namespace

AudioSystem::AudioSystem(bool openDevice) {
  if (!openDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kChannels);
  channelOwner_.assign(kChannels, nullptr);
  device_ = true;
}

AudioSystem::~AudioSystem() {
  FinishLoadingFolder();
  if (device_) {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
  }
  clips_.clear();
  if (device_) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

int AudioSystem::LoadFolder(const std::string& folder) {
  FinishLoadingFolder();
  loadingFolder_ = folder;
  ReadFolder(this);
  return FinishLoadingFolder();
}

void AudioSystem::StartLoadingFolder(const std::string& folder) {
  FinishLoadingFolder();
  loadingFolder_ = folder;
  // The files are read and decoded apart from everything else the game touches: the mixer only
  // reads its own settings for that, and the device's thread mixes what is already playing. An
  // SDL thread, so that what SDL keeps for the thread (its error text) goes with it.
  loading_ = SDL_CreateThread(&AudioSystem::ReadFolder, "sounds", this);
  if (!loading_) ReadFolder(this);
}

int AudioSystem::ReadFolder(void* system) {
  auto& self = *static_cast<AudioSystem*>(system);
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(self.loadingFolder_, ec))
    if (e.path().extension() == ".wav" || e.path().extension() == ".ogg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files)
    if (auto c = f.extension() == ".ogg" ? AudioClip::LoadOgg(f.stem().string(), f.string(), self.device_)
                                         : AudioClip::LoadWav(f.stem().string(), f.string(), self.device_))
      self.loaded_.push_back(std::move(c));
  return 0;
}

int AudioSystem::FinishLoadingFolder() {
  if (loading_) SDL_WaitThread(loading_, nullptr);
  loading_ = nullptr;
  const int n = static_cast<int>(loaded_.size());
  for (auto& c : loaded_) clips_.push_back(std::move(c));
  loaded_.clear();
  return n;
}

AudioClip* AudioSystem::Find(const std::string& name) const {
  for (const auto& c : clips_)
    if (c->name() == name) return c.get();
  return nullptr;
}

AudioClip* AudioSystem::Add(std::unique_ptr<AudioClip> clip) {
  clips_.push_back(std::move(clip));
  return clips_.back().get();
}

void AudioSystem::Record(Action a, const AudioSource& s, const AudioClip* clip, float volume) {
  Entry& e = log_[(logStart_ + logCount_) % kLogCapacity];
  if (logCount_ < kLogCapacity)
    ++logCount_;
  else
    logStart_ = (logStart_ + 1) % kLogCapacity;
  ++logTotal_;
  e.frame = Engine::Get().time.frameCount;
  e.action = a;
  CopyName(e.source, sizeof e.source, s.gameObject() ? s.gameObject()->name : std::string());
  CopyName(e.clip, sizeof e.clip, clip ? clip->name() : std::string());
  e.volume = volume;
  e.pitch = s.pitch;
}

const AudioSystem::Entry& AudioSystem::logEntry(std::size_t i) const {
  return log_[(logStart_ + i) % kLogCapacity];
}

namespace {
int MixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

bool AudioSystem::OwnsChannel(const AudioSource& s) const {
  if (s.channel == kMusicChannel) return musicOwner_ == &s;
  return s.channel >= 0 && s.channel < kChannels && channelOwner_[static_cast<std::size_t>(s.channel)] == &s;
}

int AudioSystem::StartChannel(AudioSource& s, AudioClip* clip, float offset, int loops, float volume) {
  if (!device_ || !clip) return -1;
  if (clip->isMusic()) {
    if (!clip->music() || Mix_PlayMusic(clip->music(), loops) != 0) return -1;
    Mix_VolumeMusic(MixerVolume(volume));
    if (offset > 0.0f) Mix_SetMusicPosition(offset);
    musicOwner_ = &s;
    return kMusicChannel;
  }
  Mix_Chunk* chunk = clip->Pitched(s.pitch);
  if (!chunk) return -1;
  const int ch = Mix_PlayChannel(-1, chunk, loops);
  if (ch < 0) return -1;
  Mix_Volume(ch, MixerVolume(volume));
  if (ch < kChannels) channelOwner_[static_cast<std::size_t>(ch)] = &s;
  return ch;
}

void AudioSystem::Play(AudioSource& s) {
  Stop(s);
  Record(Action::Play, s, s.clip, s.volume);
  s.startedAt = Now();
  s.pausedAt = -1.0;
  s.channel = StartChannel(s, s.clip, 0.0f, s.loop ? -1 : 0, s.volume);
  if (!device_) s.channel = s.clip ? 0 : -1;
}

void AudioSystem::PlayOneShot(AudioSource& s, AudioClip* clip, float volumeScale) {
  Record(Action::OneShot, s, clip, s.volume * volumeScale);
  const int ch = StartChannel(s, clip, 0.0f, 0, s.volume * volumeScale);
  // One-shots do not belong to the source's own playback.
  if (ch >= 0 && ch < kChannels) channelOwner_[static_cast<std::size_t>(ch)] = nullptr;
}

void AudioSystem::Pause(AudioSource& s) {
  if (s.channel < 0 || s.pausedAt >= 0.0) return;
  Record(Action::Pause, s, s.clip, s.volume);
  s.pausedAt = Now();
  if (!device_ || !OwnsChannel(s)) return;
  if (s.channel == kMusicChannel)
    Mix_PauseMusic();
  else
    Mix_Pause(s.channel);
}

void AudioSystem::UnPause(AudioSource& s) {
  if (s.channel < 0 || s.pausedAt < 0.0) return;
  Record(Action::UnPause, s, s.clip, s.volume);
  s.startedAt += Now() - s.pausedAt;
  s.pausedAt = -1.0;
  if (!device_ || !OwnsChannel(s)) return;
  if (s.channel == kMusicChannel)
    Mix_ResumeMusic();
  else
    Mix_Resume(s.channel);
}

void AudioSystem::Stop(AudioSource& s) {
  if (s.channel < 0) return;
  Record(Action::Stop, s, s.clip, s.volume);
  if (device_ && OwnsChannel(s)) {
    if (s.channel == kMusicChannel) {
      Mix_HaltMusic();
      musicOwner_ = nullptr;
    } else {
      Mix_HaltChannel(s.channel);
      channelOwner_[static_cast<std::size_t>(s.channel)] = nullptr;
    }
  }
  s.channel = -1;
  s.pausedAt = -1.0;
}

void AudioSystem::ApplyVolume(AudioSource& s) {
  if (!device_ || !OwnsChannel(s)) return;
  if (s.channel == kMusicChannel)
    Mix_VolumeMusic(MixerVolume(s.volume));
  else
    Mix_Volume(s.channel, MixerVolume(s.volume));
}

bool AudioSystem::IsPlaying(const AudioSource& s) const {
  if (s.channel < 0 || s.pausedAt >= 0.0 || !s.clip) return false;
  if (device_) {
    if (!OwnsChannel(s)) return false;
    return s.channel == kMusicChannel ? Mix_PlayingMusic() != 0 : Mix_Playing(s.channel) != 0;
  }
  return s.loop || (Now() - s.startedAt) * s.pitch < s.clip->length();
}

float AudioSystem::Time(const AudioSource& s) const {
  if (s.channel < 0 || !s.clip) return 0.0f;
  const double end = s.pausedAt >= 0.0 ? s.pausedAt : Now();
  double t = (end - s.startedAt) * s.pitch;
  const double len = s.clip->length();
  if (len > 0.0) t = s.loop ? std::fmod(t, len) : std::min(t, len);
  return static_cast<float>(t);
}

void AudioSystem::Seek(AudioSource& s, float seconds) {
  if (!s.clip) return;
  Record(Action::Seek, s, s.clip, s.volume);
  const bool paused = s.pausedAt >= 0.0;
  if (device_ && s.channel == kMusicChannel && OwnsChannel(s)) {
    // The stream goes on looping from there.
    Mix_SetMusicPosition(seconds);
  } else if (device_ && s.channel >= 0) {
    // Restart the chunk part-way through so that its audible position matches.
    Mix_Chunk* full = s.clip->Pitched(s.pitch);
    if (full && s.channel < kChannels && channelOwner_[static_cast<std::size_t>(s.channel)] == &s) {
      Mix_HaltChannel(s.channel);
      channelOwner_[static_cast<std::size_t>(s.channel)] = nullptr;
      const Uint32 frames = full->alen / 4;
      const double frac = s.clip->length() > 0 ? seconds / s.clip->length() : 0.0;
      const Uint32 skip = std::min(frames, static_cast<Uint32>(frac * frames));
      Mix_Chunk* tail = Mix_QuickLoad_RAW(full->abuf + skip * 4, (frames - skip) * 4);
      const int ch = tail ? Mix_PlayChannel(-1, tail, 0) : -1;
      if (ch >= 0 && ch < kChannels) {
        Mix_Volume(ch, static_cast<int>(std::lround(s.volume * MIX_MAX_VOLUME)));
        channelOwner_[static_cast<std::size_t>(ch)] = &s;
        if (paused) Mix_Pause(ch);
      }
      s.channel = ch;
    }
  }
  const double now = paused ? s.pausedAt : Now();
  s.startedAt = now - seconds / std::max(0.01f, s.pitch);
}
