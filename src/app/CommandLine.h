#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// What the executable was asked to do.
struct CommandLine {
  bool headless = false;
  /// Headless, draw every frame as a window does, not only the frames a screenshot saves.
  bool drawEveryFrame = false;
  int frames = -1;  ///< -1: until quit
  bool seedGiven = false;
  std::uint64_t seed = 1;
  int width = 1280;
  int height = 720;
  bool screenGiven = false;  ///< --screen: a window opens at this size, not at the one remembered
  std::string dataDir;
  std::string scene;
  std::vector<std::pair<int, std::string>> screenshots;  ///< frame, path
  std::vector<std::pair<int, std::string>> dumps;
  std::string reportPath;
  std::vector<std::string> sets;
  bool autoplay = false;
  std::string inputPath;   ///< scripted input; empty: none
  std::string replayPath;  ///< a replay to play back; empty: play live (and record)
};

/// Parses argv; on a bad or unknown flag returns false with the reason in error.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error);
const char* Usage();
