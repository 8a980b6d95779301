#pragma once

#include <cstdint>
#include <memory>
#include <string>

/// An Ogg Vorbis track decoded a little at a time, as 16-bit stereo at its own rate: a minute of
/// music decoded whole would hold tens of megabytes.
class OggStream {
 public:
  ~OggStream();
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;

  /// Null, with the reason in error, when the file cannot be read as Ogg Vorbis of one or two
  /// channels.
  static std::unique_ptr<OggStream> Open(const std::string& path, std::string& error);

  int rate() const { return rate_; }
  /// Seconds, from the stream's own index.
  double length() const { return length_; }
  /// Decodes up to `frames` stereo frames into out; fewer only at the end of the track, where
  /// it returns 0. A mono track comes out on both sides.
  int Read(std::int16_t* out, int frames);
  /// Moves to a point of the track; false, and nothing moved, when it is outside the track.
  bool Seek(double seconds);

 private:
  OggStream();
  struct File;
  std::unique_ptr<File> file_;
  int channels_ = 2;
  int rate_ = 0;
  double length_ = 0.0;
};
