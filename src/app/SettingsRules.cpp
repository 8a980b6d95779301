/*
 * Decides which setting names exist and which values each may hold. A key is looked up first among
 * hand-written special cases, then in the reference JSON, where the type of the shipped value
 * becomes the rule. The resulting Rule drives both the test of a value and the wording of the
 * message about it. A bad value is reported as text rather than thrown, and an empty result means
 * there is nothing to report.
 */
#include "app/SettingsRules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/Quote.h"
#include "platform/Settings.h"

namespace {

using json = nlohmann::json;

enum class Kind : unsigned char { Bool, Int, Number, Text, OneOf };

struct Rule {
  Kind kind = Kind::Text;
  // The two extremes stand for "no bound": Accepts compares against them to decide whether to
  // mention a limit.
  double min = -std::numeric_limits<double>::max();
  double max = std::numeric_limits<double>::max();
  bool minOpen = false;  // the minimum itself is refused
  std::vector<std::string> choices;
  bool required = true;  // the shipped file must hold it
};

// The stage table's size: testStage is -1 (off) or one of its rows.
constexpr int kStageCount = 10;

// Settings with more to say than their type in the shipped file, and those a run alone sets.
std::optional<Rule> SpecialRule(std::string_view key) {
  if (key == "testStage") return Rule{Kind::Int, -1, kStageCount - 1, false, {}, true};
  // The open minimum refuses 0 itself, while 0.5 and 100 both pass.
  if (key == "timeSpeed") return Rule{Kind::Number, 0, 100, true, {}, true};
  if (key == "advertLoadSeconds" || key == "advertCountdownSeconds")
    return Rule{Kind::Number, 0, 3600, false, {}, true};
  if (key == "advertRewardedMode")
    return Rule{Kind::OneOf, 0, 0, false, {"works", "absent", "loadFails", "showFails"}, true};
  if (key == "ecranUILancement")
    return Rule{Kind::OneOf, 0, 0, false, {"Play", "Restart", "Continue", "GameOver"}, false};
  // The player's own choices live in their own file; "--set" changes them for one run.
  if (key == "cameraShake") return Rule{Kind::OneOf, 0, 0, false, {"full", "reduced", "off"}, false};
  if (key == "sidesSwapped" || key == "vibration") return Rule{Kind::Bool, 0, 0, false, {}, false};
  // Unset, the game services take the system's user name and today's date.
  if (key == "servicesPlayerName" || key == "servicesDate") return Rule{Kind::Text, 0, 0, false, {}, false};
  return std::nullopt;
}

// Must list each key that SpecialRule marks as not required: KnownKeys gathers names only from
// here and from the reference.
constexpr std::string_view kRunOnlyKeys[] = {"ecranUILancement", "cameraShake",        "sidesSwapped",
                                             "vibration",        "servicesPlayerName", "servicesDate"};

// Parsed once, at the first call; malformed reference text makes that call throw.
const json& Reference() {
  static const json reference = json::parse(SettingsRules::ReferenceText());
  return reference;
}

// A special rule wins even when the reference holds the key too; no value means the key is
// unknown.
std::optional<Rule> RuleOf(std::string_view key) {
  if (auto special = SpecialRule(key)) return special;
  const auto it = Reference().find(std::string(key));
  if (it == Reference().end()) return std::nullopt;
  Rule r;
  // Integers are tested before numbers because is_number is true for both. A shipped 1 therefore
  // demands whole numbers, while a shipped 1.0 also lets 1.5 through.
  if (it->is_boolean())
    r.kind = Kind::Bool;
  else if (it->is_number_integer())
    r.kind = Kind::Int;
  else if (it->is_number())
    r.kind = Kind::Number;
  else
    r.kind = Kind::Text;
  return r;
}

// Whole values lose their decimal part, so 3600.0 reads "3600"; the 1e15 limit keeps the cast
// within long long.
std::string Number(double v) {
  json j = v;
  if (v == std::trunc(v) && std::fabs(v) < 1e15) j = static_cast<long long>(v);
  return j.dump();
}

// For testStage this gives "a whole number from -1 to 9", for timeSpeed "a number above 0 up to
// 100".
std::string Accepts(const Rule& r) {
  switch (r.kind) {
    case Kind::Bool:
      return "true or false";
    case Kind::Int:
    case Kind::Number: {
      std::string what = r.kind == Kind::Int ? "a whole number" : "a number";
      const bool hasMin = r.min > -std::numeric_limits<double>::max();
      const bool hasMax = r.max < std::numeric_limits<double>::max();
      if (hasMin && hasMax)
        what += (r.minOpen ? " above " : " from ") + Number(r.min) + (r.minOpen ? " up to " : " to ") +
                Number(r.max);
      else if (hasMin)
        what += (r.minOpen ? " above " : " from ") + Number(r.min);
      return what;
    }
    case Kind::Text:
      return "text";
    case Kind::OneOf: {
      std::string what = "one of";
      for (std::size_t i = 0; i < r.choices.size(); ++i) what += (i ? ", " : " ") + r.choices[i];
      return what;
    }
  }
  return {};
}

bool Fits(const Rule& r, const json& v) {
  switch (r.kind) {
    case Kind::Bool:
      return v.is_boolean();
    case Kind::Int:
    case Kind::Number: {
      if (!v.is_number()) return false;
      const double d = v.get<double>();
      if (!std::isfinite(d)) return false;
      // Wholeness is judged by value, not by JSON type, so 3.0 passes as 3; the size limit keeps
      // the value within an int.
      if (r.kind == Kind::Int && (d != std::trunc(d) || std::fabs(d) > std::numeric_limits<int>::max()))
        return false;
      return (r.minOpen ? d > r.min : d >= r.min) && d <= r.max;
    }
    case Kind::Text:
      return v.is_string() && !v.get<std::string>().empty();
    case Kind::OneOf:
      return v.is_string() &&
             std::find(r.choices.begin(), r.choices.end(), v.get<std::string>()) != r.choices.end();
  }
  return false;
}

}  // namespace

bool SettingsRules::Known(std::string_view key) { return RuleOf(key).has_value(); }

std::vector<std::string> SettingsRules::KnownKeys() {
  std::vector<std::string> keys;
  for (const auto& [k, v] : Reference().items()) keys.push_back(k);
  for (std::string_view k : kRunOnlyKeys) keys.emplace_back(k);
  std::sort(keys.begin(), keys.end());
  // unique drops only neighbours, so the sort must come first; a key present in both sources is
  // then listed once.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

bool SettingsRules::TakesText(std::string_view key) {
  const auto r = RuleOf(key);
  return r && (r->kind == Kind::Text || r->kind == Kind::OneOf);
}

std::string SettingsRules::CheckValue(const Settings& settings, const std::string& key) {
  const auto rule = RuleOf(key);
  if (!rule || !settings.Has(key)) return {};
  const std::string raw = settings.Raw(key);
  // With exceptions turned off, malformed text gives a discarded value, which is reported like any
  // other bad value.
  const json v = json::parse(raw, nullptr, false);
  if (!v.is_discarded() && Fits(*rule, v)) return {};
  const std::string shown = !v.is_discarded() && v.is_string() ? Quote(settings.GetString(key)) : raw;
  return "setting " + key + " wants " + Accepts(*rule) + ", not " + (shown.size() > 80 ? Quote(raw) : shown);
}

// Walks the known keys, not those of the file, so problems come out sorted by key. Each listed key
// has a rule, which lets the code dereference it unchecked.
std::vector<std::string> SettingsRules::CheckFile(const Settings& settings) {
  std::vector<std::string> problems;
  for (const std::string& key : KnownKeys()) {
    const auto rule = RuleOf(key);
    if (!settings.Has(key)) {
      if (rule->required) problems.push_back("lacks setting " + key + " (" + Accepts(*rule) + ")");
      continue;
    }
    if (std::string why = CheckValue(settings, key); !why.empty()) problems.push_back(std::move(why));
  }
  return problems;
}
