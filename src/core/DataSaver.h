#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

/// Saves, loads and deletes one record as a JSON file in the folder "data" of the persistent
/// data folder. Failures are logged as warnings and otherwise ignored: the game goes on.
class DataSaver {
 public:
  static constexpr std::string_view kFolder = "data";

  /// Replaces the file whole or not at all, so a crash or a full disk never leaves a truncated save.
  /// The record writes its own text (AppendJson) into a kept buffer: a save at every game over
  /// allocates nothing once the first one has sized the buffers.
  template <class T>
  static void saveData(const T& dataToSave, std::string_view dataFileName) {
    std::string& text = TextBuffer();
    text.clear();
    AppendJson(text, dataToSave);
    WriteText(dataFileName, text);
  }

  /// The record, or nothing when the file is missing, unreadable, not JSON or of the wrong shape.
  template <class T>
  static std::optional<T> loadData(std::string_view dataFileName) {
    const std::optional<std::string> text = ReadText(dataFileName);
    if (!text) return std::nullopt;
    const auto j = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    try {
      return j.get<T>();
    } catch (const nlohmann::json::exception&) {
      return std::nullopt;
    }
  }

  /// True when a file was there and is gone.
  static bool deleteData(std::string_view dataFileName);

  /// The file's path inside the persistent data folder.
  static std::string RelativePath(std::string_view dataFileName);
  /// The only other file the writer makes beside it: its temporary file, left by a crash.
  static std::string TemporaryPath(std::string_view dataFileName);

 private:
  static std::string& TextBuffer();
  static void WriteText(std::string_view dataFileName, const std::string& text);
  static std::optional<std::string> ReadText(std::string_view dataFileName);
  static void RemoveLeftovers(std::string_view dataFileName);
  static void Warn(const std::string& message);
};
