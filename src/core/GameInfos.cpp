/*
 * Converts the player's record to and from JSON. Two writers exist: to_json builds a document
 * tree, while AppendJson writes the text straight into a string, so a member added to one must be
 * added to the other under the same key and in the same place. Reading goes through typed helpers
 * that throw on a wrong type, and the caller's record is replaced only after every key has passed.
 */
#include "core/GameInfos.h"

#include <charconv>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

// Raises the library's own type_error, so a handler for nlohmann's exceptions also catches these
// checks.
[[noreturn]] void WrongType(const char* key) {
  throw Json::type_error::create(302, std::string("save key ") + key + " has the wrong type", nullptr);
}

void ReadInt(const Json& j, const char* key, int& out) {
  const auto it = j.find(key);
  if (it == j.end()) return;
  // A float or a number past int would otherwise be truncated into a different score.
  if (!it->is_number_integer()) WrongType(key);
  const auto v = it->get<long long>();
  // Reading into a wider type first makes the range visible: 3000000000 fits long long but exceeds
  // the int maximum of 2147483647, so it throws instead of wrapping.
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

void AppendJson(std::string& out, const GameInfos& infos) {
  auto member = [&](const char* key) {
    out += "  \"";
    out += key;
    out += "\": ";
  };
  auto number = [&](int v) {
    // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room and
    // its error code needs no check.
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, r.ptr);
    // The comma can be unconditional because achievementsScore always follows as the last member.
    out += ",\n";
  };
  auto flag = [&](bool v) { out += v ? "true,\n" : "false,\n"; };
  out += "{\n";
  member("bestScore");
  number(infos.bestScore);
  member("playMusic");
  flag(infos.playMusic);
  member("playSounds");
  flag(infos.playSounds);
  member("privacyPolicyAccepted");
  flag(infos.privacyPolicyAccepted);
  member("rateCount");
  number(infos.rateCount);
  member("achievementsScore");
  if (infos.achievementsScore.empty()) {
    out += "[]\n}";
    return;
  }
  out += "[\n";
  for (std::size_t i = 0; i < infos.achievementsScore.size(); ++i) {
    out += infos.achievementsScore[i] ? "    true" : "    false";
    // Only the last element goes without a comma, as JSON allows no trailing one: for two entries,
    // i = 0 writes a comma and i = 1 does not.
    out += i + 1 < infos.achievementsScore.size() ? ",\n" : "\n";
  }
  out += "  ]\n}";
}

void from_json(const Json& j, GameInfos& infos) {
  if (!j.is_object()) WrongType("(root)");
  // Starts from the defaults, so an absent key ends up with its default and not with what infos
  // held before.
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
