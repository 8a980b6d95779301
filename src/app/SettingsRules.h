#pragma once

#include <string>
#include <string_view>
#include <vector>

class Settings;

/// What the game accepts as settings: every key of the shipped settings file, with the type it
/// has there, plus the few keys only a run sets; the debug settings also have a range. A new
/// setting needs only its line in assets/settings.json, or in the short list when a run alone
/// sets it.
class SettingsRules {
 public:
  /// The shipped settings file, built into the program.
  static std::string_view ReferenceText();

  static bool Known(std::string_view key);
  /// Every known key, sorted, for messages.
  static std::vector<std::string> KnownKeys();
  /// Whether the key takes text, so a command line's value is kept as typed.
  static bool TakesText(std::string_view key);

  /// What is wrong with the value held for the key, naming it and what it accepts; empty when
  /// the value is fine or absent.
  static std::string CheckValue(const Settings& settings, const std::string& key);
  /// Every problem of a loaded settings file: a key it lacks, a value of the wrong type or
  /// outside its range. Keys the game does not know are not checked.
  static std::vector<std::string> CheckFile(const Settings& settings);
};
