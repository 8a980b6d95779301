#pragma once

#include <memory>
#include <string>
#include <string_view>

/// Named settings: read from the settings file, then overridden by "key=value" pairs given
/// for one run. A value that parses as JSON keeps its type; anything else is a string.
class Settings {
 public:
  Settings();
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  /// Reads a JSON object; returns false (keeping what is there) when unreadable.
  bool LoadFile(const std::string& path);
  /// Applies "key=value"; false when there is no '=' or no key.
  bool Override(std::string_view assignment);
  void Set(const std::string& key, std::string_view value);
  void Set(const std::string& key, const char* value) { Set(key, std::string_view(value)); }
  void Set(const std::string& key, double value);
  void Set(const std::string& key, int value);
  void Set(const std::string& key, bool value);

  bool Has(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = {}) const;
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  bool GetBool(const std::string& key, bool fallback = false) const;

 private:
  // Held apart so that the JSON library stays out of every file that reads a setting.
  struct Values;
  std::unique_ptr<Values> values_;
};
