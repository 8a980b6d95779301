#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/Replay.h"

class Input;
class Storage;

/// Records the play of one session into a replay: the start before the first frame, then each
/// frame's clock and queued input as the frame takes them, into room reserved up front so that
/// recording allocates nothing during play. Keep() writes the file once, at the end.
class ReplayRecorder {
 public:
  static constexpr std::string_view kFolder = "replays";
  /// Newest files kept, besides the best-scoring one.
  static constexpr std::size_t kKept = 10;
  /// Room for about two hours of frames at 60 a second with light input; a longer play keeps
  /// its first frames and says so.
  static constexpr std::size_t kBodyRoom = 8u << 20;

  /// Names the next file in the data folder and notes what the play starts from.
  void Start(Storage& storage, Replay header);
  bool recording() const { return started_; }
  /// The file's path inside the data folder, as the report names it.
  const std::string& name() const { return header_.name; }

  /// One frame: the input queued for it, read as the frame takes it.
  void Capture(const Input& input, double clock);
  void NoteScore(int score);
  bool full() const { return full_; }
  std::uint32_t frames() const { return frames_; }

  /// Writes the file through the crash-safe replace, then removes the files the keeping rule
  /// lets go: all but the ten newest and the best-scoring one. False with the reason in error.
  bool Keep(Storage& storage, std::string& error);

  /// The files the rule keeps among (name, best score) pairs, newest last by name.
  static std::vector<std::string> Kept(std::vector<std::pair<std::string, int>> files);

 private:
  Replay header_;
  std::string body_;
  std::uint32_t frames_ = 0;
  bool started_ = false;
  bool full_ = false;
};
