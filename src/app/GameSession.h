#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AutoPlayer.h"
#include "app/ReplayClock.h"
#include "app/CommandLine.h"
#include "app/Replay.h"
#include "app/ReplayRecorder.h"
#include "app/RunReport.h"
#include "app/ScriptedInput.h"
#include "platform/Engine.h"

/// The game as the command line opens it: the engine, its scenes, the built-in player or the
/// scripts pressing, and the report watching every frame. The executable and in-process tests
/// step the same one.
class GameSession {
 public:
  /// Opens the engine; throws as the engine does when an asset or the screen cannot be had, and
  /// UsageError when a --set names no setting or gives it a value it does not accept.
  GameSession(const CommandLine& cl, const std::string& assetsDir);
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  /// Loads the command line's first scene; false when there is no such scene.
  bool LoadFirstScene();
  /// Presses of this script go out on their frames, alongside those of any script added before.
  void AddScript(ScriptedInput script);

  /// Records this session into a replay file of the data folder; call before LoadFirstScene.
  void StartRecording();
  /// Writes the recording (see ReplayRecorder::Keep); false with the reason in error.
  bool KeepRecording(std::string& error);
  const ReplayRecorder& recorder() const { return recorder_; }
  /// Plays a replay instead of live input: its clock, its events, to its last frame. The
  /// session must have been opened with the replay's seed, screen, settings and save; call
  /// before LoadFirstScene.
  void StartPlayback(Replay replay);
  bool playing() const { return playing_; }
  /// Frames of the replay played so far.
  std::size_t played() const { return played_; }
  /// The best score of a run so far, as a recording notes it.
  int bestRunScore() const { return bestRunScore_; }
  /// Waits until the next frame is due: the engine's rhythm, or a replay's recorded one.
  void Pace();
  /// Fingerprint of the cooked content that shapes play, which a replay must match.
  static std::uint32_t ContentFingerprint(const std::string& assetsDir);

  /// The frame limit passed, the replay ran out, or the game asked to quit.
  bool finished() const;
  /// One frame, drawn only when it must be: a window draws each one, a headless run the frames
  /// its screenshots save (or each one with --draw-every-frame).
  void Step();

  Engine& engine() { return engine_; }
  const Engine& engine() const { return engine_; }
  const CommandLine& commandLine() const { return cl_; }
  std::uint64_t seed() const { return seed_; }
  /// The report as written at exit, for the frames played so far.
  nlohmann::ordered_json Report() const;

 private:
  static EngineConfig Config(const CommandLine& cl, std::uint64_t seed, const std::string& assetsDir);
  bool Draws(int frame) const;
  /// Applies one --set; throws UsageError naming the setting when it is unknown or its value wrong.
  void ApplySetting(std::string_view assignment);

  CommandLine cl_;
  std::uint64_t seed_;
  Engine engine_;
  std::vector<ScriptedInput> scripts_;
  AutoPlayer autoPlayer_;
  RunReport report_;
  std::string assetsDir_;
  ReplayRecorder recorder_;
  Replay playback_;
  ReplayClock* replayClock_ = nullptr;
  bool playing_ = false;
  std::size_t played_ = 0;
  double playStartSteady_ = 0.0;
  int bestRunScore_ = 0;
};
