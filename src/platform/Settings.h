#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

/// Named settings: read from the settings file, then overridden by "key=value" pairs given
/// for one run. A value that parses as JSON keeps its type; anything else is a string.
class Settings {
 public:
  /// Reads a JSON object; returns false (keeping what is there) when unreadable.
  bool LoadFile(const std::string& path);
  /// Applies "key=value"; false when there is no '=' or no key.
  bool Override(std::string_view assignment);
  void Set(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }

  bool Has(const std::string& key) const { return values_.contains(key); }
  std::string GetString(const std::string& key, const std::string& fallback = {}) const;
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  bool GetBool(const std::string& key, bool fallback = false) const;
  const nlohmann::json& all() const { return values_; }

 private:
  nlohmann::json values_ = nlohmann::json::object();
};
