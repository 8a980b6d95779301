/*
 * Sums the busy sound channels and one decoded music track into 32-bit totals, then clips them to
 * 16-bit stereo. Once Open has started the device, SDL calls Callback, which runs Mix block by
 * block, channels first and music after. The functions that change or query playback take the
 * device lock, so a change cannot land in the middle of a callback; Mix itself takes no lock.
 * Samples and the music track are held by plain pointer and must outlive their playing.
 */
#include "platform/Mixer.h"

#include <SDL.h>

#include <algorithm>

#include "platform/OggStream.h"

namespace {
bool Valid(int channel) { return channel >= 0 && channel < Mixer::kChannels; }
int ClampVolume(int v) { return std::clamp(v, 0, Mixer::kMaxVolume); }

// Adds count samples at a volume out of Mixer::kMaxVolume.
void AddScaled(std::int32_t* to, const std::int16_t* from, int count, int volume) {
  // Full volume, 128, leaves a sample unchanged and 64 halves it: 1000 * 64 / 128 = 500.
  for (int i = 0; i < count; ++i) to[i] += (from[i] * volume) / Mixer::kMaxVolume;
}
}  // namespace

Mixer::Channel* Mixer::At(int channel) {
  return Valid(channel) ? &channels_[static_cast<std::size_t>(channel)] : nullptr;
}

Mixer::Lock::Lock(std::uint32_t d) : device(d) {
  // Device 0 means none is open, so there is no callback to keep out and nothing to lock.
  if (device) SDL_LockAudioDevice(device);
}
Mixer::Lock::~Lock() {
  if (device) SDL_UnlockAudioDevice(device);
}

Mixer::~Mixer() {
  // Closing ends the callbacks before the members they use are destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
}

bool Mixer::Open(std::string& error) {
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBlock;
  want.callback = &Mixer::Callback;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the output takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device_) {
    error = SDL_GetError();
    return false;
  }
  // SDL opens a device paused; this starts the callbacks.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Mixer::Callback(void* self, std::uint8_t* stream, int bytes) {
  // A stereo frame of 16-bit samples is 4 bytes.
  static_cast<Mixer*>(self)->Mix(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

int Mixer::Play(Sound sound, bool loop, int volume) {
  // An empty sound must not get a channel: when looping, MixChannels would rewind it forever
  // without filling a frame.
  if (!sound.samples || sound.frames == 0) return -1;
  const Lock lock(device_);
  for (int i = 0; i < kChannels; ++i) {
    Channel& c = channels_[static_cast<std::size_t>(i)];
    if (c.busy) continue;
    c = Channel{sound, 0, ClampVolume(volume), loop, false, true};
    return i;
  }
  return -1;
}

void Mixer::Halt(int channel) {
  const Lock lock(device_);
  if (channel == -1)
    for (Channel& c : channels_) c.busy = false;
  else if (Channel* c = At(channel))
    c->busy = false;
}

void Mixer::Pause(int channel) {
  const Lock lock(device_);
  if (Channel* c = At(channel)) c->paused = true;
}

void Mixer::Resume(int channel) {
  const Lock lock(device_);
  if (Channel* c = At(channel)) c->paused = false;
}

bool Mixer::Playing(int channel) const {
  const Lock lock(device_);
  return Valid(channel) && channels_[static_cast<std::size_t>(channel)].busy;
}

void Mixer::SetVolume(int channel, int volume) {
  const Lock lock(device_);
  if (Channel* c = At(channel)) c->volume = ClampVolume(volume);
}

void Mixer::SetPosition(int channel, std::uint32_t frame) {
  const Lock lock(device_);
  // The limit keeps the frames left from wrapping below zero in MixChannels. A position at the
  // very end makes the next mix finish the sound or loop it.
  if (Channel* c = At(channel); c && c->busy) c->position = std::min(frame, c->sound.frames);
}

bool Mixer::PlayMusic(OggStream& track, bool loop, int volume, double from) {
  // Music is mixed without resampling, so another rate would play at the wrong speed and pitch.
  if (track.rate() != kRate) return false;
  const Lock lock(device_);
  // Done under the lock, since the callback may be reading this same track.
  if (!track.Seek(from)) track.Seek(0.0);
  music_ = &track;
  musicLoop_ = loop;
  musicPaused_ = false;
  musicVolume_ = ClampVolume(volume);
  return true;
}

void Mixer::HaltMusic() {
  const Lock lock(device_);
  music_ = nullptr;
}

void Mixer::PauseMusic() {
  const Lock lock(device_);
  musicPaused_ = true;
}

void Mixer::ResumeMusic() {
  const Lock lock(device_);
  musicPaused_ = false;
}

bool Mixer::MusicPlaying() const {
  const Lock lock(device_);
  return music_ != nullptr;
}

void Mixer::SetMusicVolume(int volume) {
  const Lock lock(device_);
  musicVolume_ = ClampVolume(volume);
}

void Mixer::SeekMusic(double seconds) {
  const Lock lock(device_);
  if (music_) music_->Seek(seconds);
}

void Mixer::Mix(std::int16_t* out, int frames) {
  // Called by the device with its lock held; by hand, by the only thread there is.
  while (frames > 0) {
    const int n = std::min(frames, kBlock);
    std::fill_n(sum_.begin(), 2 * n, 0);
    MixChannels(n);
    MixMusic(n);
    // Clipping waits until everything is summed, so 30000 + 10000 - 15000 comes out as 25000
    // instead of being cut on the way.
    for (int i = 0; i < 2 * n; ++i)
      out[i] = static_cast<std::int16_t>(std::clamp(sum_[static_cast<std::size_t>(i)], -32768, 32767));
    out += 2 * n;
    frames -= n;
  }
}

void Mixer::MixChannels(int frames) {
  for (Channel& c : channels_) {
    if (!c.busy || c.paused) continue;
    int done = 0;
    while (done < frames) {
      const int take = static_cast<int>(
          std::min<std::uint32_t>(static_cast<std::uint32_t>(frames - done), c.sound.frames - c.position));
      AddScaled(sum_.data() + 2 * done, c.sound.samples + 2 * static_cast<std::size_t>(c.position), 2 * take,
                c.volume);
      c.position += static_cast<std::uint32_t>(take);
      done += take;
      // Not at the end means the block is full. A looping sound of 100 frames at position 90 gives
      // 10 frames, then goes on from 0 in the same block, with no gap.
      if (c.position < c.sound.frames) continue;
      if (!c.loop) {
        c.busy = false;
        break;
      }
      c.position = 0;
    }
  }
}

void Mixer::MixMusic(int frames) {
  if (!music_ || musicPaused_) return;
  int done = 0;
  bool rewound = false;
  while (done < frames) {
    const int got = music_->Read(musicBlock_.data(), frames - done);
    if (got <= 0) {
      // At the end: once round again when looping; a track that gives nothing even from its
      // start is over.
      if (musicLoop_ && !rewound && music_->Seek(0.0)) {
        rewound = true;
        continue;
      }
      music_ = nullptr;
      return;
    }
    // Frames arrived, so the next end may rewind again; a looping track shorter than the block
    // needs that several times.
    rewound = false;
    AddScaled(sum_.data() + 2 * done, musicBlock_.data(), 2 * got, musicVolume_);
    done += got;
  }
}
