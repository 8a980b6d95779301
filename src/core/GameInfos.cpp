#include "core/GameInfos.h"

#include <limits>

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void WrongType(const char* key) {
  throw Json::type_error::create(302, std::string("save key ") + key + " has the wrong type", nullptr);
}

void ReadInt(const Json& j, const char* key, int& out) {
  const auto it = j.find(key);
  if (it == j.end()) return;
  // A float or a number past int would otherwise be truncated into a different score.
  if (!it->is_number_integer()) WrongType(key);
  const auto v = it->get<long long>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) WrongType(key);
  out = static_cast<int>(v);
}

void ReadBool(const Json& j, const char* key, bool& out) {
  const auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_boolean()) WrongType(key);
  out = it->get<bool>();
}

}  // namespace

void to_json(Json& j, const GameInfos& infos) {
  j = Json::object();
  j["bestScore"] = infos.bestScore;
  j["playMusic"] = infos.playMusic;
  j["playSounds"] = infos.playSounds;
  j["privacyPolicyAccepted"] = infos.privacyPolicyAccepted;
  j["rateCount"] = infos.rateCount;
  j["achievementsScore"] = infos.achievementsScore;
}

void from_json(const Json& j, GameInfos& infos) {
  if (!j.is_object()) WrongType("(root)");
  GameInfos read;
  ReadInt(j, "bestScore", read.bestScore);
  ReadBool(j, "playMusic", read.playMusic);
  ReadBool(j, "playSounds", read.playSounds);
  ReadBool(j, "privacyPolicyAccepted", read.privacyPolicyAccepted);
  ReadInt(j, "rateCount", read.rateCount);
  if (const auto it = j.find("achievementsScore"); it != j.end()) {
    if (!it->is_array()) WrongType("achievementsScore");
    for (const Json& e : *it) {
      if (!e.is_boolean()) WrongType("achievementsScore");
      read.achievementsScore.push_back(e.get<bool>());
    }
  }
  infos = std::move(read);
}
