#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

/// The player's lasting data as it is written to the save file, members in file order.
class GameInfos {
 public:
  int bestScore = 0;
  bool playMusic = true;
  bool playSounds = true;
  bool privacyPolicyAccepted = false;
  int rateCount = 0;
  std::vector<bool> achievementsScore;

  bool operator==(const GameInfos&) const = default;
};

void to_json(nlohmann::ordered_json& j, const GameInfos& infos);
/// The record as pretty-printed JSON, appended to out without any allocation once out has room.
void AppendJson(std::string& out, const GameInfos& infos);
/// A missing key keeps its new-record value and unknown keys are ignored, so files written by
/// older or newer builds still load; a key of the wrong type throws, and the file counts as absent.
void from_json(const nlohmann::ordered_json& j, GameInfos& infos);
