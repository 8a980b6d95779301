/*
 * Keeps settings as the members of one JSON object and converts them when they are read. Text from
 * a file or a string is checked for depth, parsed and merged key by key, while overrides and
 * setters write single keys. The last write to a key wins, so overrides must follow the file load.
 * Getters return the caller's fallback when a key is absent, and the numeric and boolean ones also
 * when its type does not suit.
 */
#include "platform/Settings.h"

#include "platform/RegularFile.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

struct Settings::Values {
  nlohmann::json json = nlohmann::json::object();
};

namespace {
// A value given on the command line may hold any bytes; dumping must not throw on them.
std::string Dump(const nlohmann::json& v) {
  return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

Settings::Settings() : values_(std::make_unique<Values>()) {}

// Defaulted here because unique_ptr needs the complete Values type to delete it.
Settings::~Settings() = default;

// Stores the text unparsed: setting "3" here makes a string, for which GetInt returns its
// fallback, whereas Override("n=3") makes a number.
void Settings::Set(const std::string& key, std::string_view value) {
  values_->json[key] = std::string(value);
}
void Settings::Set(const std::string& key, double value) { values_->json[key] = value; }
void Settings::Set(const std::string& key, int value) { values_->json[key] = value; }
void Settings::Set(const std::string& key, bool value) { values_->json[key] = value; }

bool Settings::Has(const std::string& key) const { return values_->json.contains(key); }

std::vector<std::string> Settings::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [k, v] : values_->json.items()) keys.push_back(k);
  return keys;
}

std::string Settings::Raw(const std::string& key) const {
  auto it = values_->json.find(key);
  return it == values_->json.end() ? std::string() : Dump(*it);
}

// Scans without recursion, counting only brackets outside strings. With levels 1, "[[" is too deep
// but "[][]" is not, as each closing bracket gives its level back.
bool Settings::NestsTooDeep(std::string_view text, int levels) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > levels) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

bool Settings::LoadText(std::string_view text, std::string& error) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    error = "is empty";
    return false;
  }
  if (NestsTooDeep(text)) {
    error = "nests deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
  // With exceptions turned off, bad text gives a discarded value instead of throwing.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "is not valid JSON (truncated or corrupt)";
    return false;
  }
  if (!j.is_object()) {
    error = "is not a JSON object of settings";
    return false;
  }
  // Reached only after every check, so a failed load changes nothing. The merge is shallow: a
  // nested object replaces the old one whole, and keys the text lacks stay.
  for (auto& [k, v] : j.items()) values_->json[k] = std::move(v);
  return true;
}

bool Settings::LoadFile(const std::string& path, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = "settings file " + path + " " + why;
    return false;
  };
  const RegularFile file = RegularFile::Read(path, kMaxFileBytes);
  switch (file.fault) {
    case RegularFile::Fault::None:
      break;
    case RegularFile::Fault::Open:
      return fail(std::string("cannot be opened: ") + std::strerror(file.error));
    case RegularFile::Fault::NotRegular:
      return fail("is not a regular file");
    case RegularFile::Fault::TooLarge:
      return fail("is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    case RegularFile::Fault::Read:
      return fail(std::string("cannot be read: ") + std::strerror(file.error));
  }
  const std::string& text = file.text;
  std::string why;
  // LoadText words its reasons as the end of a sentence, giving "settings file a.json is empty".
  if (!LoadText(text, why)) return fail(why);
  return true;
}

bool Settings::Override(std::string_view assignment) {
  // Splits at the first '=', so "k=a=b" sets k to "a=b".
  const auto eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  const std::string key(assignment.substr(0, eq));
  const std::string raw(assignment.substr(eq + 1));
  if (NestsTooDeep(raw)) return false;
  nlohmann::json v = nlohmann::json::parse(raw, nullptr, false);
  // Text that is not JSON becomes a string: "v=0.5" stores a number, "v=fast" the string "fast".
  values_->json[key] = v.is_discarded() ? nlohmann::json(raw) : std::move(v);
  return true;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_->json.find(key);
  if (it == values_->json.end()) return fallback;
  // A string comes back without the quotes that Raw would show; other types come back as JSON
  // text.
  if (it->is_string()) return it->get<std::string>();
  return Dump(*it);
}

int Settings::GetInt(const std::string& key, int fallback) const {
  auto it = values_->json.find(key);
  if (it == values_->json.end() || !it->is_number()) return fallback;
  if (it->is_number_unsigned()) {
    const auto u = it->get<std::uint64_t>();
    // Compared at full width before narrowing, so 3000000000 gives the fallback rather than a
    // wrapped negative number.
    return u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? fallback : static_cast<int>(u);
  }
  if (it->is_number_integer()) {
    const auto i = it->get<std::int64_t>();
    return i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max() ? fallback
                                                                                      : static_cast<int>(i);
  }
  // Converting a float that an int cannot hold is undefined, so check first; and a fraction is
  // not a whole number.
  const double d = it->get<double>();
  // The negated range test also rejects NaN, which fails both comparisons. 3.0 passes as 3, while
  // 3.5 gives the fallback.
  if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || d != std::trunc(d))
    return fallback;
  return static_cast<int>(d);
}

float Settings::GetFloat(const std::string& key, float fallback) const {
  auto it = values_->json.find(key);
  if (it == values_->json.end() || !it->is_number()) return fallback;
  const double d = it->get<double>();
  // 1e39 is finite as a double but beyond a float's range, so it gives the fallback.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return fallback;
  return static_cast<float>(d);
}

bool Settings::GetBool(const std::string& key, bool fallback) const {
  auto it = values_->json.find(key);
  if (it == values_->json.end()) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  // Any nonzero number counts as true; a string, even "true", gives the fallback.
  if (it->is_number()) return it->get<double>() != 0.0;
  return fallback;
}
