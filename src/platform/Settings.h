#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Named settings: read from the settings file, then overridden by "key=value" pairs given
/// for one run. A value that parses as JSON keeps its type; anything else is a string.
class Settings {
 public:
  /// Deeper nesting than any real setting needs; deeper text is refused before it is parsed,
  /// because copying and freeing a deep value recurses once per level.
  static constexpr int kMaxDepth = 64;
  /// A settings file is a page of text; anything bigger is not one.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  Settings();
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  /// Reads a JSON object; on failure keeps what is there and says why in error (naming the file).
  bool LoadFile(const std::string& path, std::string& error);
  bool LoadFile(const std::string& path) {
    std::string error;
    return LoadFile(path, error);
  }
  /// Reads a JSON object from text; on failure keeps what is there and says why in error.
  bool LoadText(std::string_view text, std::string& error);
  /// Applies "key=value"; false when there is no '=', no key or the value nests too deep.
  bool Override(std::string_view assignment);
  void Set(const std::string& key, std::string_view value);
  void Set(const std::string& key, const char* value) { Set(key, std::string_view(value)); }
  void Set(const std::string& key, double value);
  void Set(const std::string& key, int value);
  void Set(const std::string& key, bool value);

  bool Has(const std::string& key) const;
  /// Every key held, sorted.
  std::vector<std::string> Keys() const;
  /// The value as JSON text ("true", "3", "\"Play\""), or empty when there is none.
  std::string Raw(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = {}) const;
  /// The fallback too when the value is not a whole number that fits an int.
  int GetInt(const std::string& key, int fallback = 0) const;
  /// The fallback too when the value does not fit a float.
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  bool GetBool(const std::string& key, bool fallback = false) const;

  /// True when the JSON text opens more than levels arrays or objects at once.
  static bool NestsTooDeep(std::string_view text, int levels = kMaxDepth);

 private:
  // Held apart so that the JSON library stays out of every file that reads a setting.
  struct Values;
  std::unique_ptr<Values> values_;
};
