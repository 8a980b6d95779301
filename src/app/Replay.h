#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.h"

/// One recorded play of the game: what it started from (seed, screen, settings, save file) and
/// every frame's clock reading and input events, in the versioned binary form README.md
/// describes. The file comes from outside, so reading it checks every size and value.
class Replay {
 public:
  static constexpr std::uint32_t kFormatVersion = 1;
  static constexpr std::size_t kMaxFileBytes = 64u << 20;
  static constexpr std::size_t kMaxSaveBytes = 64u << 10;
  static constexpr std::size_t kMaxSets = 64;
  static constexpr std::size_t kMaxSetBytes = 256;
  static constexpr std::size_t kMaxNameBytes = 64;
  static constexpr std::size_t kMaxPointersPerFrame = 255;

  /// What reading a file found.
  enum class Status : unsigned char {
    Whole,      ///< every frame, checksums right
    Truncated,  ///< the header is whole but the file ends before its last frame: plays what is there
    Refused     ///< not a replay this game can play; the reason is in the error
  };

  struct Frame {
    double clock = 0.0;  ///< the real clock as the frame read it
    std::uint32_t firstPointer = 0;
    std::uint8_t pointerCount = 0;
    /// Keys queued for the frame: bit i of keysDown / keysUp is Input::Key i.
    std::uint64_t keysDown = 0;
    std::uint64_t keysUp = 0;
    /// Background changes in order, bit i set: went to background; count in backgroundCount.
    std::uint8_t backgrounds = 0;
    std::uint8_t backgroundCount = 0;
  };

  // Header.
  std::uint64_t seed = 1;
  int width = 1280;
  int height = 720;
  std::uint32_t content = 0;  ///< fingerprint of the game content that shapes play
  bool autoplay = false;
  std::string scene;              ///< the first scene; empty: the launch scene
  int bestScore = 0;              ///< the best score of a run in this play, for the keeping rule
  std::string name;               ///< the file's own name in the data folder, as the report gives it
  std::vector<std::string> sets;  ///< "key=value" settings of the play
  bool hasSave = false;
  std::string save;  ///< the save file as the play found it
  double startClock = 0.0;
  std::uint32_t recordedFrames = 0;  ///< frames the header promises

  // Body.
  std::vector<Frame> frames;
  std::vector<PointerEvent> pointers;

  /// The whole file, from frames and pointers.
  std::string Serialize() const;
  /// Appends one frame in the file's form; framePointers are the frame's own pointer events.
  /// Appending within the body's reserved room allocates nothing.
  static void EncodeFrame(std::string& body, const Frame& f, const PointerEvent* framePointers);
  /// The whole file, from this header and frames already encoded.
  std::string Assemble(std::string_view body, std::uint32_t frameCount) const;
  /// Reads a file's bytes; a truncated file keeps its whole frames, a refused one nothing.
  static Status Parse(std::string_view bytes, Replay& out, std::string& error);
  /// Reads only what the keeping rule needs (name and best score); false when it is no replay.
  static bool ParseHeader(std::string_view bytes, Replay& out);

  /// Whether a "key=value" setting may travel in a replay: never a path or an address, which
  /// belong to the machine that plays it.
  static bool SetTravels(std::string_view assignment);
  /// FNV-1a, the checksum of the header and the body.
  static std::uint32_t Checksum(std::string_view bytes, std::uint32_t hash = 2166136261u);
};
