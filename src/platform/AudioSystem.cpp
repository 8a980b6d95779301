/*
 * Plays sources through the mixer, or without one works out their state from the clock alone. A
 * source holds a channel number, which counts only while the owner tables still name that source,
 * as a channel can pass to another. Playing time comes from startedAt in both modes, and pauses
 * and seeks shift it. Play, pause, stop and seek requests also go into a ring log. Folder loads
 * collect clips in loaded_, and FinishLoadingFolder moves them to clips_, where Find looks.
 */
#include "platform/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Mixer.h"
#include "platform/OggStream.h"
#include "platform/Time.h"

namespace {
constexpr int kChannels = Mixer::kChannels;

void CopyName(char* dst, std::size_t cap, const std::string& s) {
  // Longer names are cut to leave room for the terminator: 39 characters in the log's 40-byte
  // fields.
  const std::size_t n = std::min(s.size(), cap - 1);
  std::memcpy(dst, s.data(), n);
  dst[n] = '\0';
}

double Now() { return Engine::Get().time.realtime; }
}  // namespace

AudioSystem::AudioSystem(Device device) {
  if (device == Device::None) return;
  mixer_ = std::make_unique<Mixer>();
  channelOwner_.assign(kChannels, nullptr);
  // Set before OpenDevice, which does nothing unless an opening is pending.
  devicePending_ = true;
  if (device == Device::Open) OpenDevice();
}

void AudioSystem::OpenDevice() {
  if (!devicePending_) return;
  // Cleared before trying, so a failed device is not tried again.
  devicePending_ = false;
  std::string error;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    if (mixer_->Open(error)) return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    error = SDL_GetError();
  }
  std::fprintf(stderr, "audio: no device (%s); playing silent\n", error.c_str());
  // What plays already goes on counting its time as the null backend does.
  mixer_.reset();
  // Sources keep their channel numbers, which is what Time and IsPlaying go by once there is no
  // mixer.
  musicOwner_ = nullptr;
  std::fill(channelOwner_.begin(), channelOwner_.end(), nullptr);
}

AudioSystem::~AudioSystem() {
  // The loading thread uses this object's members, so it has to end before any of them go.
  FinishLoadingFolder();
  // The device stops before the clips it reads from go.
  const bool opened = mixer_ && !devicePending_;
  mixer_.reset();
  clips_.clear();
  if (opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioSystem::LoadFolder(const std::string& folder) {
  FinishLoadingFolder();
  loadingFolder_ = folder;
  ReadFolder(this);
  return FinishLoadingFolder();
}

void AudioSystem::StartLoadingFolder(const std::string& folder) {
  // A load still running uses loadingFolder_ and loaded_, so it is finished before they are
  // reused.
  FinishLoadingFolder();
  loadingFolder_ = folder;
  // The files are read and decoded apart from everything else the game touches: the device's
  // thread only mixes what is already playing. An SDL thread, so that what SDL keeps for the
  // thread (its error text) goes with it.
  loading_ = SDL_CreateThread(&AudioSystem::ReadFolder, "sounds", this);
  // Without a thread the files are read here and now; FinishLoadingFolder then finds them in
  // loaded_ just the same.
  if (!loading_) ReadFolder(this);
}

int AudioSystem::ReadFolder(void* system) {
  auto& self = *static_cast<AudioSystem*>(system);
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // With the error code, a folder that cannot be opened yields no files instead of throwing.
  for (const auto& e : std::filesystem::directory_iterator(self.loadingFolder_, ec))
    if (e.path().extension() == ".wav" || e.path().extension() == ".ogg") files.push_back(e.path());
  // Directory order is unspecified. Sorting fixes which clip Find meets first when two share a
  // name: click.ogg comes before click.wav.
  std::sort(files.begin(), files.end());
  const bool device = self.hasDevice();
  // A file that fails to load is skipped and not counted.
  for (const auto& f : files)
    if (auto c = f.extension() == ".ogg" ? AudioClip::LoadOgg(f.stem().string(), f.string(), device)
                                         : AudioClip::LoadWav(f.stem().string(), f.string(), device))
      self.loaded_.push_back(std::move(c));
  return 0;
}

int AudioSystem::FinishLoadingFolder() {
  // After the wait loaded_ belongs to this thread alone. With no load under way the count is 0.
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
  // When the log is full this slot is the oldest entry: with start 5 and count 4096, (5 + 4096) %
  // 4096 is 5. It is overwritten and the start moves to 6.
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
int MixerVolume(float v) {
  // Volumes above 1 play as 1, though the log keeps the value asked for: 0.8 scaled by 1.5 is
  // logged as 1.2.
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * Mixer::kMaxVolume));
}
}  // namespace

// A source keeps its number after its sound has ended, so the mixer is only told about a channel
// that passes this test.
bool AudioSystem::OwnsChannel(const AudioSource& s) const {
  if (s.channel == kMusicChannel) return musicOwner_ == &s;
  return s.channel >= 0 && s.channel < kChannels && channelOwner_[static_cast<std::size_t>(s.channel)] == &s;
}

// Returns the channel taken, or -1 when nothing started. A music track takes the single stream
// over from its previous owner and ignores the source's pitch.
int AudioSystem::StartChannel(AudioSource& s, AudioClip* clip, bool loop, float volume) {
  if (!mixer_ || !clip) return -1;
  if (clip->isMusic()) {
    if (!clip->music() || !mixer_->PlayMusic(*clip->music(), loop, MixerVolume(volume), 0.0)) return -1;
    musicOwner_ = &s;
    return kMusicChannel;
  }
  const int ch = mixer_->Play(clip->Pitched(s.pitch), loop, MixerVolume(volume));
  if (ch < 0) return -1;
  channelOwner_[static_cast<std::size_t>(ch)] = &s;
  return ch;
}

void AudioSystem::Play(AudioSource& s) {
  // Frees the channel of whatever this source was playing, which would otherwise sound on with no
  // owner.
  Stop(s);
  Record(Action::Play, s, s.clip, s.volume);
  s.startedAt = Now();
  s.pausedAt = -1.0;
  s.channel = StartChannel(s, s.clip, s.loop, s.volume);
  // Without a mixer the number only says that something plays; no channel stands behind it.
  if (!mixer_) s.channel = s.clip ? 0 : -1;
}

void AudioSystem::PlayOneShot(AudioSource& s, AudioClip* clip, float volumeScale) {
  Record(Action::OneShot, s, clip, s.volume * volumeScale);
  const int ch = StartChannel(s, clip, false, s.volume * volumeScale);
  // One-shots do not belong to the source's own playback.
  if (ch >= 0 && ch < kChannels) channelOwner_[static_cast<std::size_t>(ch)] = nullptr;
}

void AudioSystem::Pause(AudioSource& s) {
  if (s.channel < 0 || s.pausedAt >= 0.0) return;
  Record(Action::Pause, s, s.clip, s.volume);
  // Freezes Time at this moment, even if the channel has passed to another source.
  s.pausedAt = Now();
  if (!mixer_ || !OwnsChannel(s)) return;
  if (s.channel == kMusicChannel)
    mixer_->PauseMusic();
  else
    mixer_->Pause(s.channel);
}

void AudioSystem::UnPause(AudioSource& s) {
  if (s.channel < 0 || s.pausedAt < 0.0) return;
  Record(Action::UnPause, s, s.clip, s.volume);
  // Moves the start by the length of the pause: started at 10, paused at 12 and resumed at 15
  // gives 13, so 2 seconds have played, as before the pause.
  s.startedAt += Now() - s.pausedAt;
  s.pausedAt = -1.0;
  if (!mixer_ || !OwnsChannel(s)) return;
  if (s.channel == kMusicChannel)
    mixer_->ResumeMusic();
  else
    mixer_->Resume(s.channel);
}

void AudioSystem::Stop(AudioSource& s) {
  if (s.channel < 0) return;
  Record(Action::Stop, s, s.clip, s.volume);
  // Without the ownership test this could halt a sound another source has since started on the
  // channel.
  if (mixer_ && OwnsChannel(s)) {
    if (s.channel == kMusicChannel) {
      mixer_->HaltMusic();
      musicOwner_ = nullptr;
    } else {
      mixer_->Halt(s.channel);
      channelOwner_[static_cast<std::size_t>(s.channel)] = nullptr;
    }
  }
  s.channel = -1;
  s.pausedAt = -1.0;
}

void AudioSystem::ApplyVolume(AudioSource& s) {
  if (!mixer_ || !OwnsChannel(s)) return;
  if (s.channel == kMusicChannel)
    mixer_->SetMusicVolume(MixerVolume(s.volume));
  else
    mixer_->SetVolume(s.channel, MixerVolume(s.volume));
}

bool AudioSystem::IsPlaying(const AudioSource& s) const {
  if (s.channel < 0 || s.pausedAt >= 0.0 || !s.clip) return false;
  if (mixer_) {
    if (!OwnsChannel(s)) return false;
    return s.channel == kMusicChannel ? mixer_->MusicPlaying() : mixer_->Playing(s.channel);
  }
  // By the clock, a 2 second clip at pitch 2 is over after 1 second, when 1 * 2 reaches its
  // length.
  return s.loop || (Now() - s.startedAt) * s.pitch < s.clip->length();
}

float AudioSystem::Time(const AudioSource& s) const {
  if (s.channel < 0 || !s.clip) return 0.0f;
  const double end = s.pausedAt >= 0.0 ? s.pausedAt : Now();
  double t = (end - s.startedAt) * s.pitch;
  const double len = s.clip->length();
  // At 7 seconds, a 3 second clip reads 1 when looping and 3 otherwise.
  if (len > 0.0) t = s.loop ? std::fmod(t, len) : std::min(t, len);
  return static_cast<float>(t);
}

void AudioSystem::Seek(AudioSource& s, float seconds) {
  if (!s.clip) return;
  Record(Action::Seek, s, s.clip, s.volume);
  const bool paused = s.pausedAt >= 0.0;
  if (mixer_ && s.channel == kMusicChannel && OwnsChannel(s)) {
    // The stream goes on looping from there.
    mixer_->SeekMusic(seconds);
  } else if (mixer_ && OwnsChannel(s) && mixer_->Playing(s.channel)) {
    // The same fraction of the clip as it sounds at this pitch.
    const std::uint32_t frames = s.clip->Pitched(s.pitch).frames;
    // Lengths are at normal pitch but the variant has its own frame count, so the position goes
    // over as a fraction: second 1 of 4 is a quarter of the variant's frames.
    const double frac =
        s.clip->length() > 0 ? std::clamp(static_cast<double>(seconds) / s.clip->length(), 0.0, 1.0) : 0.0;
    mixer_->SetPosition(s.channel, static_cast<std::uint32_t>(frac * frames));
  }
  // A paused source counts from pausedAt, as Time does. At clock 20 and pitch 1.5, seeking to 3
  // sets the start to 18, and (20 - 18) * 1.5 reads back 3. The floor on pitch avoids dividing by
  // zero.
  const double now = paused ? s.pausedAt : Now();
  s.startedAt = now - seconds / std::max(0.01f, s.pitch);
}
