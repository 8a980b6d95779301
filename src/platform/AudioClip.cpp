#include "platform/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>

AudioClip::~AudioClip() {
  for (Variant& v : variants_) Mix_FreeChunk(v.chunk);
  if (chunk_) Mix_FreeChunk(chunk_);
  if (music_) Mix_FreeMusic(music_);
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

float AudioClip::OggLength(const std::string& path) {
  // Only the ends are read: the first page names the rate, the last one (an Ogg page is under
  // 64 KiB) the length; a track is a megabyte or more.
  constexpr std::streamoff kHead = 4096;
  constexpr std::streamoff kTail = 65536;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return -1.0f;
  const std::streamoff size = in.tellg();
  const auto readAt = [&](std::streamoff from, std::streamoff count) {
    std::string bytes(static_cast<std::size_t>(count), '\0');
    in.seekg(from);
    in.read(bytes.data(), count);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
  };
  const std::string head = readAt(0, std::min(size, kHead));
  const std::string tail = readAt(std::max<std::streamoff>(0, size - kTail), std::min(size, kTail));
  const auto u8 = [](const std::string& data, std::size_t at) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(data[at]));
  };
  const auto le = [&](const std::string& data, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | u8(data, at + static_cast<std::size_t>(i));
    return v;
  };
  // First page: the identification packet right after the segment table holds the rate.
  constexpr std::string_view kPage = "OggS";
  if (head.size() < 28 || head.compare(0, 4, kPage) != 0) return -1.0f;
  const std::size_t ident = 27 + static_cast<std::size_t>(u8(head, 26));
  if (head.size() < ident + 16 || head.compare(ident, 7, "\x01vorbis") != 0) return -1.0f;
  const std::uint64_t rate = le(head, ident + 12, 4);
  // Last page: its granule position is the stream's length in samples.
  const std::size_t last = tail.rfind(kPage);
  if (rate == 0 || last == std::string::npos || last + 14 > tail.size()) return -1.0f;
  return static_cast<float>(static_cast<double>(le(tail, last + 6, 8)) / static_cast<double>(rate));
}

std::unique_ptr<AudioClip> AudioClip::LoadOgg(const std::string& name, const std::string& path, bool device) {
  const float seconds = OggLength(path);
  if (seconds < 0.0f) return nullptr;
  auto clip = std::make_unique<AudioClip>(name, seconds);
  clip->isMusic_ = true;
  if (device) {
    clip->music_ = Mix_LoadMUS(path.c_str());
    if (!clip->music_) return nullptr;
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
