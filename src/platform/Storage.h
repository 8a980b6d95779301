#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

/// The persistent data folder and the file operations the game needs. Paths are relative to
/// the folder; a path that would leave it is refused. Nothing here throws.
///
/// Replacing writes can also be queued: one writer thread does them in order of queuing, and
/// every other operation sees the folder as if the queued writes had already been done (a read
/// gets the queued bytes; the rest wait for the queued writes of the paths they touch).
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

  /// Why a queued write failed: the old file is still whole. Only valid during the call.
  struct Failure {
    std::string_view relative;
    std::string_view error;
  };
  /// Runs on the game thread, from Collect() or Flush(). Keep captures to a pointer or two, so
  /// that queuing one allocates nothing.
  using OnFailure = std::function<void(const Failure&)>;

  /// Reads DB_STORAGE_KILL_AT (test-only): "open", "write", "sync", "rename" or "renamed" kills
  /// the process at that step of every replacing write, to prove a crash keeps a whole file.
  explicit Storage(std::string root);
  /// Finishes every queued write; failures not yet collected are dropped unreported, so the
  /// owner of what they report to calls Flush() first.
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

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
  /// the old file is kept and the temporary one removed; the reason is in lastError(). Done in
  /// the caller's thread, after the queued writes of that path.
  bool WriteReplace(std::string_view relative, std::string_view data);
  /// WriteReplace on the writer thread; returns at once, false only for a refused path. With
  /// makeFolder, a write that fails because its folder is missing makes it and tries once more.
  /// A write superseded by a later one of the same path before it started is not done at all.
  /// The fault set now applies to it. No heap allocation once the queue has warmed up.
  bool QueueReplace(std::string_view relative, std::string_view data, OnFailure onFailure = {},
                    bool makeFolder = false);
  /// Reports the queued writes that failed since the last call; the engine calls it once a frame.
  void Collect();
  /// Waits for every queued write, then reports their failures.
  void Flush();
  /// Waits for every queued write; callable from any thread.
  void Drain() const;
  bool Delete(std::string_view relative);
  std::vector<std::string> List(std::string_view folder) const;
  const std::string& lastError() const { return lastError_; }
  Scratch& scratch() { return scratch_; }

  Fault fault = Fault::None;

 private:
  enum class KillAt : unsigned char { None, Open, Write, Sync, Rename, Renamed };
  struct Paths {
    std::string target, temp, folder;
  };
  struct Slot {
    enum class State : unsigned char { Free, Queued, Writing, Failed, Reporting };
    State state = State::Free;
    bool makeFolder = false;
    Fault fault = Fault::None;
    std::uint64_t order = 0;
    std::string relative, data, error;
    Paths paths;
    OnFailure onFailure;
  };
  static constexpr std::size_t kReadySlots = 4;
  static constexpr std::size_t kReadyPathBytes = 128;
  static constexpr std::size_t kReadyDataBytes = 16 * 1024;
  // How a pending write's path stands to an asked one.
  enum class Touch : unsigned char { None, Same, Temp, Inside, Beneath };
  // What the queued or running writes hold for an asked path.
  struct Pending {
    bool same = false, temp = false, other = false;
    // A write inside the asked folder that makes its folder when missing.
    bool makesFolder = false;
    const Slot* latestSame = nullptr;
    bool any() const { return same || temp || other; }
  };

  static bool Allowed(std::string_view relative);
  // Builds the full path into out without allocating once out is big enough; false when refused.
  bool ResolveInto(std::string_view relative, std::string& out) const;
  bool SetPaths(std::string_view relative, Paths& paths) const;
  void MaybeKill(KillAt step) const;
  // The steps of a replacing write, on paths already resolved; safe on any thread.
  bool Replace(std::string_view data, Fault fault, const Paths& paths, std::string& error) const;
  static Touch TouchOf(std::string_view asked, std::string_view written);
  // Needs mutex_ held.
  Pending PendingOn(std::string_view relative) const;
  bool AnyPending() const;
  // Waits until no queued or running write touches relative.
  void WaitFor(std::string_view relative) const;
  void WriterLoop();

  std::string root_;
  mutable std::string lastError_;
  Paths paths_;
  Scratch scratch_;
  KillAt killAt_ = KillAt::None;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  mutable std::condition_variable finished_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::uint64_t queued_ = 0;
  bool stopping_ = false;
  bool writing_ = false;  ///< the writer thread is running
  std::thread writer_;
};
