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

  /// Reads larger than this are refused: the game's files are small, and a device file or a
  /// link to one in their place must not be read without end.
  static constexpr std::size_t kMaxReadBytes = 1 << 20;
  /// What a replacing write appends to the file's name for its temporary file.
  static constexpr std::string_view kTempSuffix = ".tmp";

  /// Buffers kept for the caller of a replacing write, so a save during play allocates nothing
  /// once the first one has sized them.
  struct Scratch {
    std::string path;
    std::string text;
  };

  /// Reads DB_STORAGE_KILL_AT (test-only): "open", "write", "sync", "rename" or "renamed" kills
  /// the process at that step of every replacing write, to prove a crash keeps a whole file.
  explicit Storage(std::string root);

  const std::string& root() const { return root_; }
  /// Full path of a relative one, or empty when it is absolute or climbs out with "..".
  std::string Resolve(std::string_view relative) const;

  bool Exists(std::string_view relative) const;
  bool IsFolder(std::string_view relative) const;
  /// False with the reason in lastError() when the folder cannot be made.
  bool CreateFolder(std::string_view relative);
  /// The bytes of a regular file of at most kMaxReadBytes; otherwise nothing, with the reason in
  /// lastError(). Never waits on a FIFO or reads a device.
  std::optional<std::string> Read(std::string_view relative) const;
  /// Replaces the file whole or not at all: writes a temporary file in the same folder,
  /// flushes it to the disk, renames it over the old one and syncs the folder. On any failure
  /// the old file is kept and the temporary one removed; the reason is in lastError().
  bool WriteReplace(std::string_view relative, std::string_view data);
  bool Delete(std::string_view relative);
  std::vector<std::string> List(std::string_view folder) const;
  const std::string& lastError() const { return lastError_; }
  Scratch& scratch() { return scratch_; }

  Fault fault = Fault::None;

 private:
  enum class KillAt : unsigned char { None, Open, Write, Sync, Rename, Renamed };
  // Builds the full path into out without allocating once out is big enough; false when refused.
  bool ResolveInto(std::string_view relative, std::string& out) const;
  void MaybeKill(KillAt step) const;

  std::string root_;
  mutable std::string lastError_;
  std::string target_, temp_, folder_;
  Scratch scratch_;
  KillAt killAt_ = KillAt::None;
};
