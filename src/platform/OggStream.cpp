#include "platform/OggStream.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <SDL_endian.h>

#include <array>

struct OggStream::File {
  OggVorbis_File vf{};
  bool open = false;
  ~File() {
    if (open) ov_clear(&vf);
  }
};

OggStream::OggStream() : file_(std::make_unique<File>()) {}
OggStream::~OggStream() = default;

std::unique_ptr<OggStream> OggStream::Open(const std::string& path, std::string& error) {
  std::unique_ptr<OggStream> s(new OggStream());
  if (ov_fopen(path.c_str(), &s->file_->vf) != 0) {
    error = path + ": not an Ogg Vorbis stream";
    return nullptr;
  }
  s->file_->open = true;
  const vorbis_info* info = ov_info(&s->file_->vf, -1);
  if (!info || info->channels < 1 || info->channels > 2) {
    error = path + ": only mono and stereo tracks are played";
    return nullptr;
  }
  s->channels_ = info->channels;
  s->rate_ = static_cast<int>(info->rate);
  s->length_ = ov_time_total(&s->file_->vf, -1);
  if (s->length_ <= 0.0) {
    error = path + ": no length in the stream";
    return nullptr;
  }
  // The decoder builds its tables at its first read, hundreds of allocations and a millisecond
  // or more: done here, while loading, not in the frame that first plays the track. Later seeks
  // and loops reuse them.
  std::array<std::int16_t, 2 * 4096> scratch{};
  s->Read(scratch.data(), 4096);
  if (!s->Seek(0.0)) {
    error = path + ": the stream cannot go back to its start";
    return nullptr;
  }
  return s;
}

int OggStream::Read(std::int16_t* out, int frames) {
  constexpr int kBigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
  const int frameBytes = 2 * channels_;
  int got = 0;
  // ov_read may give less than asked, so it is called until the request is filled or the track
  // ends.
  while (got < frames) {
    int section = 0;
    char* at = reinterpret_cast<char*>(out + got * channels_);
    const long n = ov_read(&file_->vf, at, (frames - got) * frameBytes, kBigEndian, 2, 1, &section);
    // A hole is a damaged page the decoder skips; anything else below zero ends the track.
    if (n == OV_HOLE) continue;
    if (n <= 0) break;
    got += static_cast<int>(n / frameBytes);
  }
  if (channels_ == 1)
    for (int i = got - 1; i >= 0; --i) out[2 * i] = out[2 * i + 1] = out[i];
  return got;
}

bool OggStream::Seek(double seconds) {
  if (seconds < 0.0 || seconds >= length_) return false;
  return ov_time_seek(&file_->vf, seconds) == 0;
}
