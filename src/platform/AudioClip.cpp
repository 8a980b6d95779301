#include "platform/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

AudioClip::~AudioClip() {
  for (Variant& v : variants_) Mix_FreeChunk(v.chunk);
  if (chunk_) Mix_FreeChunk(chunk_);
}

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::string& name, const std::string& path, bool device) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) return nullptr;
  const int frameBytes = (SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  const float seconds = frameBytes > 0 && spec.freq > 0
                            ? static_cast<float>(len) / static_cast<float>(frameBytes * spec.freq)
                            : 0.0f;
  SDL_FreeWAV(buf);
  auto clip = std::make_unique<AudioClip>(name, seconds);
  if (device) {
    clip->chunk_ = Mix_LoadWAV(path.c_str());
    if (!clip->chunk_) return nullptr;
  }
  return clip;
}

Mix_Chunk* AudioClip::Pitched(float pitch) {
  if (!chunk_ || std::fabs(pitch - 1.0f) < 0.001f || pitch <= 0.0f) return chunk_;
  for (Variant& v : variants_)
    if (std::fabs(v.pitch - pitch) < 0.001f) return v.chunk;
  // The mixer has no pitch control: resample once (16-bit stereo, the device format).
  const auto* src = reinterpret_cast<const Sint16*>(chunk_->abuf);
  const std::size_t frames = chunk_->alen / 4;
  const std::size_t outFrames = static_cast<std::size_t>(static_cast<double>(frames) / pitch);
  Variant v{pitch, nullptr, std::vector<unsigned char>(outFrames * 4)};
  auto* dst = reinterpret_cast<Sint16*>(v.samples.data());
  for (std::size_t i = 0; i < outFrames; ++i) {
    const double pos = static_cast<double>(i) * pitch;
    const std::size_t i0 = static_cast<std::size_t>(pos);
    const std::size_t i1 = i0 + 1 < frames ? i0 + 1 : i0;
    const double f = pos - static_cast<double>(i0);
    for (int c = 0; c < 2; ++c)
      dst[i * 2 + c] = static_cast<Sint16>(src[i0 * 2 + c] * (1.0 - f) + src[i1 * 2 + c] * f);
  }
  v.chunk = Mix_QuickLoad_RAW(v.samples.data(), static_cast<Uint32>(v.samples.size()));
  variants_.push_back(std::move(v));
  return variants_.back().chunk;
}
