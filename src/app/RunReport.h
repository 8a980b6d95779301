#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

/// Frame-cost figures and the game's runs gathered over the process, and the JSON written at exit.
class RunReport {
 public:
  /// Frames this many after a load of the game scene (and the load itself) are warm-up, left out
  /// of the allocation figure.
  static constexpr int kWarmupFrames = 60;

  RunReport();
  /// drawAllocations: the part of allocations made while drawing and presenting; loadMicros:
  /// the part of simMicros spent loading a scene.
  void AddFrame(int frame, double simMicros, double renderMicros, std::size_t allocations, bool rendered,
                std::size_t drawAllocations = 0, double loadMicros = 0.0);
  /// Reads the game's state after a frame (and once after the first load, at frame 0); a run is
  /// one load of the game scene.
  void ObserveGame(int frame);
  /// The replay file that holds every run of this process, named in each run.
  void SetReplay(std::string name) { replay_ = std::move(name); }
  nlohmann::ordered_json ToJson(int frames, std::uint64_t seed, int width, int height) const;

 private:
  void ObserveServices();
  // Frame costs counted in buckets 0.1% wide from 0.1 us to about a minute: a run of any length
  // keeps this fixed memory (a list of every frame grew by 8 bytes a frame, 1.7 MB an hour), and
  // the 99th percentile is still read to a tenth of a percent.
  static constexpr double kBucketMinUs = 0.1;
  static constexpr double kBucketRatio = 1.001;
  static constexpr std::size_t kBuckets = 20000;
  static std::size_t BucketOf(double micros);
  std::vector<std::uint32_t> simBuckets_;
  std::uint64_t simFrames_ = 0;
  double simTotal_ = 0.0;
  double renderTotal_ = 0.0;
  static constexpr double kSlowFrameUs = 20000.0;
  double maxFrameUs_ = 0.0;
  double maxFrameSimUs_ = 0.0;  ///< the longest frame's share outside drawing
  double maxRenderUs_ = 0.0;
  double maxLoadUs_ = 0.0;
  std::uint64_t slowFrames_ = 0;
  int maxFrame_ = 0;  ///< the longest frame's number
  // The first frames over 20 ms by number: a start-up frame is told from one in play.
  std::array<int, 16> slowFrameNumbers_{};
  int renderFrames_ = 0;
  std::size_t steadyAllocations_ = 0;
  std::size_t steadyDrawAllocations_ = 0;
  int steadyFrames_ = 0;
  int loadFrame_ = 0;  ///< the frame at whose end the game scene was last loaded

  struct Run {
    std::uint64_t controller = 0;  // sequence of the controller's object: one per scene load
    std::string launchMode;
    int score = 0;
    int difficulty = 0;
    int lastFrame = 0;
    int overFrame = -1;
    std::string cause = "none";
    int playable = -1;  // world screen played last seen
    struct Stage {
      std::string name;
      int frame = 0;
    };
    std::vector<Stage> stages;
    /// Enemies killed, by death type in the order of the squad's tally.
    std::array<int, 7> kills{};
  };
  std::vector<Run> runs_;

  // What was heard: effects by clip name, and every music track started, with its frame. Fixed
  // tables, so that reading the audio log during play allocates nothing.
  void ObserveAudio();
  struct ClipCount {
    char name[40]{};
    int count = 0;
  };
  std::array<ClipCount, 32> clips_{};
  std::size_t clipKinds_ = 0;
  struct Track {
    char name[40]{};
    int frame = 0;
  };
  std::vector<Track> music_;
  std::uint64_t audioSeen_ = 0;
  std::string replay_;
  bool bestScoreKnown_ = false;
  int bestScore_ = 0;

  /// What the leaderboard bridge asked of the game-services platform over the process.
  struct Services {
    bool signedIn = false;
    std::vector<std::int64_t> posted;
    std::vector<int> achievements;
  };
  Services services_;
};
