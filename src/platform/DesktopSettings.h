#pragma once

#include <string>

class Storage;

/// What a desktop player sets by using the window: its size, maximised, fullscreen; and
/// whether a pad may shake. Kept in its own small file beside the save, never in the save.
class DesktopSettings {
 public:
  static constexpr const char* kPath = "data/desktop.json";

  int windowWidth = 0;  ///< zero: none remembered
  int windowHeight = 0;
  bool maximised = false;
  bool fullscreen = false;
  bool rumble = true;

  /// The window opens larger than its own size: maximised or fullscreen.
  bool grown() const { return maximised || fullscreen; }

  /// Reads the file; a missing or broken file, or a field out of its range, keeps the defaults.
  void Load(const Storage& storage);
  /// Writes the file whole; false with the reason in error.
  bool Save(Storage& storage, std::string& error) const;
};
