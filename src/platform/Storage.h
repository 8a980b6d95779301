#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The persistent data folder and the file operations the game needs. Paths are relative to
/// the folder; a path that would leave it is refused. Nothing here throws.
class Storage {
 public:
  /// Which step of a replacing write to fail on purpose, to prove the old file survives.
  enum class Fault : unsigned char { None, Open, Write, Sync, Rename };

  explicit Storage(std::string root);

  const std::string& root() const { return root_; }
  /// Full path of a relative one, or empty when it is absolute or climbs out with "..".
  std::string Resolve(std::string_view relative) const;

  bool Exists(std::string_view relative) const;
  bool IsFolder(std::string_view relative) const;
  bool CreateFolder(std::string_view relative);
  std::optional<std::string> Read(std::string_view relative) const;
  /// Replaces the file whole or not at all: writes a temporary file in the same folder,
  /// flushes it to the disk, renames it over the old one and syncs the folder. On any failure
  /// the old file is kept and the temporary one removed; the reason is in lastError().
  bool WriteReplace(std::string_view relative, std::string_view data);
  bool Delete(std::string_view relative);
  std::vector<std::string> List(std::string_view folder) const;
  const std::string& lastError() const { return lastError_; }

  Fault fault = Fault::None;

 private:
  std::string root_;
  std::string lastError_;
};
