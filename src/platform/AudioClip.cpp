/*
 * Loads WAV and Ogg Vorbis files as clips the mixer can play. A WAV is decoded whole and converted
 * to 16-bit stereo at the mixer's rate, while an Ogg file stays a stream and gives its length from
 * its first and last pages. Both loaders return null on failure, and without a device both stop at
 * the name and length. Pitched resamples the WAV samples on demand and keeps each result with the
 * clip.
 */
#include "platform/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

#include "platform/OggStream.h"

AudioClip::~AudioClip() = default;

namespace {
// The WAV's samples as 16-bit stereo at the mixer's rate, or false when SDL cannot convert them.
bool ToMixerFormat(const SDL_AudioSpec& layout, const Uint8* data, Uint32 bytes,
                   std::vector<std::int16_t>& out) {
  SDL_AudioCVT cvt;
  const int built =
      SDL_BuildAudioCVT(&cvt, layout.format, layout.channels, layout.freq, AUDIO_S16SYS, 2, Mixer::kRate);
  if (built < 0) return false;
  // Zero means the bytes are in the mixer's format already. A stereo frame is 4 bytes, so dividing
  // first drops a partial one: 4098 bytes give 1024 frames, or 2048 samples.
  if (built == 0) {
    out.assign(reinterpret_cast<const std::int16_t*>(data),
               reinterpret_cast<const std::int16_t*>(data) + bytes / 4 * 2);
    return true;
  }
  // SDL converts in place, so the buffer must hold the largest intermediate size, which is the
  // input length times len_mult.
  std::vector<Uint8> work(static_cast<std::size_t>(bytes) *
                          static_cast<std::size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(work.data(), data, bytes);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(bytes);
  if (SDL_ConvertAudio(&cvt) != 0) return false;
  // len_cvt is the length after conversion; the rest of the work buffer is scratch and is left
  // behind.
  out.resize(static_cast<std::size_t>(cvt.len_cvt) / 4 * 2);
  std::memcpy(out.data(), work.data(), out.size() * sizeof(std::int16_t));
  return true;
}
}  // namespace

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::string& name, const std::string& path, bool device) {
  SDL_AudioSpec layout;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &layout, &buf, &len)) return nullptr;
  // Length is bytes over bytes per second: 88200 bytes of 16-bit mono at 22050 Hz are 88200 / (2 *
  // 22050) = 2 seconds.
  const int frameBytes = (SDL_AUDIO_BITSIZE(layout.format) / 8) * layout.channels;
  const float seconds = frameBytes > 0 && layout.freq > 0
                            ? static_cast<float>(len) / static_cast<float>(frameBytes * layout.freq)
                            : 0.0f;
  auto clip = std::make_unique<AudioClip>(name, seconds);
  const bool ok = !device || ToMixerFormat(layout, buf, len, clip->samples_);
  // The samples are copied by now, and freeing before the check releases SDL's buffer on failure
  // too.
  SDL_FreeWAV(buf);
  if (!ok) return nullptr;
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
  // In a file shorter than either limit, head and tail overlap and may both be the whole file.
  const std::string head = readAt(0, std::min(size, kHead));
  const std::string tail = readAt(std::max<std::streamoff>(0, size - kTail), std::min(size, kTail));
  const auto u8 = [](const std::string& data, std::size_t at) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(data[at]));
  };
  // Reads little-endian from the highest byte down: 44 AC 00 00 in hex becomes 0xAC44, or 44100.
  // Callers check the bounds first.
  const auto le = [&](const std::string& data, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | u8(data, at + static_cast<std::size_t>(i));
    return v;
  };
  // First page: the identification packet right after the segment table holds the rate.
  constexpr std::string_view kPage = "OggS";
  if (head.size() < 28 || head.compare(0, 4, kPage) != 0) return -1.0f;
  // Byte 26 counts the segment table's entries, one byte each after the 27 fixed ones. With one
  // entry the packet starts at 28 and its rate is at 40, past the 7-byte signature, 4-byte version
  // and channel count.
  const std::size_t ident = 27 + static_cast<std::size_t>(u8(head, 26));
  if (head.size() < ident + 16 || head.compare(ident, 7, "\x01vorbis") != 0) return -1.0f;
  const std::uint64_t rate = le(head, ident + 12, 4);
  // Last page: its granule position is the stream's length in samples.
  const std::size_t last = tail.rfind(kPage);
  // The position is 8 bytes at offset 6, hence the 14 bytes needed. A position of 441000 at 44100
  // Hz gives 10 seconds.
  if (rate == 0 || last == std::string::npos || last + 14 > tail.size()) return -1.0f;
  return static_cast<float>(static_cast<double>(le(tail, last + 6, 8)) / static_cast<double>(rate));
}

std::unique_ptr<AudioClip> AudioClip::LoadOgg(const std::string& name, const std::string& path, bool device) {
  const float seconds = OggLength(path);
  if (seconds < 0.0f) return nullptr;
  auto clip = std::make_unique<AudioClip>(name, seconds);
  clip->isMusic_ = true;
  if (device) {
    std::string error;
    clip->music_ = OggStream::Open(path, error);
    // The length check above accepts any nonzero rate; only here, with a device, is a track at
    // another rate refused.
    if (clip->music_ && clip->music_->rate() != Mixer::kRate)
      error = path + ": " + std::to_string(clip->music_->rate()) + " Hz, the mixer plays " +
              std::to_string(Mixer::kRate);
    if (!error.empty()) {
      std::fprintf(stderr, "music: %s\n", error.c_str());
      return nullptr;
    }
  }
  return clip;
}

Mixer::Sound AudioClip::Pitched(float pitch) {
  // Music and clips loaded without a device have no samples, so they get an empty sound here
  // whatever the pitch.
  if (samples_.empty() || std::fabs(pitch - 1.0f) < 0.001f || pitch <= 0.0f) return sound();
  for (Variant& v : variants_)
    if (std::fabs(v.pitch - pitch) < 0.001f) return Of(v.samples);
  // The mixer has no pitch control: resample once.
  const std::int16_t* src = samples_.data();
  const std::size_t frames = samples_.size() / 2;
  // A higher pitch means fewer frames: 1000 frames become 500 at pitch 2 and 2000 at pitch 0.5.
  const std::size_t outFrames = static_cast<std::size_t>(static_cast<double>(frames) / pitch);
  Variant v{pitch, std::vector<std::int16_t>(outFrames * 2)};
  std::int16_t* dst = v.samples.data();
  for (std::size_t i = 0; i < outFrames; ++i) {
    // Linear interpolation between neighbours: at pitch 1.5, output frame 3 reads position 4.5,
    // half of frame 4 and half of frame 5. The last frame has no successor and blends with itself.
    const double pos = static_cast<double>(i) * pitch;
    const std::size_t i0 = static_cast<std::size_t>(pos);
    const std::size_t i1 = i0 + 1 < frames ? i0 + 1 : i0;
    const double f = pos - static_cast<double>(i0);
    for (int c = 0; c < 2; ++c)
      dst[i * 2 + c] = static_cast<std::int16_t>(src[i0 * 2 + c] * (1.0 - f) + src[i1 * 2 + c] * f);
  }
  variants_.push_back(std::move(v));
  return Of(variants_.back().samples);
}
