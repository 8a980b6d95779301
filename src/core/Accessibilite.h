#pragma once

#include <string>
#include <string_view>
#include <vector>

class Settings;
class Storage;

/// The player's accessibility choices: how much the cameras shake, whether jump and fire swap
/// sides for left-handed play, and whether the pad (later the phone) may vibrate. They live in
/// a small desktop settings file of their own beside the save, never in the save itself, and
/// reach the game as settings, so that "--set" can change them for one run.
class Accessibilite {
 public:
  enum class Secousse : unsigned char { Pleine, Reduite, Aucune };

  static constexpr std::string_view kFichier = "data/accessibility.json";
  static constexpr const char* kCleSecousse = "cameraShake";  ///< full, reduced or off
  static constexpr const char* kCleCotes = "sidesSwapped";    ///< true: jump on the right
  static constexpr const char* kCleVibration = "vibration";   ///< true or false

  Secousse secousse = Secousse::Pleine;
  bool cotesInverses = false;
  bool vibration = true;

  /// How much of the weapon's recoil the cameras show: all, half or none.
  float FacteurSecousse() const;
  static std::string_view Nom(Secousse s);

  /// The file's choices; the defaults when it is missing or unreadable, and for any value in it
  /// that is not one of the choices.
  static Accessibilite Load(const Storage& storage);
  /// Queues the file's replacement; a failure to write it is told on stderr once known.
  bool Save(Storage& storage) const;
  /// The choices as settings, which the game reads.
  void ApplyTo(Settings& settings) const;
  /// The choices the settings hold now, a default for each that is missing or wrong.
  static Accessibilite FromSettings(const Settings& settings);
  /// The choices in the "key=value" form of "--set".
  std::vector<std::string> Assignments() const;
};
