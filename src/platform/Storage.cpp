/*
 * Keeps files under one root folder and replaces each through a temporary file and a rename, in
 * the caller's thread or on a single writer thread. QueueReplace fills a slot, WriterLoop takes
 * the queued slot with the lowest order, and Collect later reports the failures. A slot goes from
 * Free to Queued to Writing, then back to Free, or through Failed and Reporting first; its state
 * changes only under mutex_. Operations on a path look for pending writes that touch it, and
 * either answer from them or wait.
 */
#include "platform/Storage.h"

#include "platform/RegularFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

Storage::Storage(std::string root) : root_(std::move(root)) {
  std::error_code ec;
  fs::create_directories(root_, ec);
  // Sized now for the few files a game over writes at once, so that however late the writer
  // gets to them, queuing in play finds a slot with room.
  slots_.reserve(2 * kReadySlots);
  for (std::size_t i = 0; i < kReadySlots; ++i) {
    Slot& slot = *slots_.emplace_back(std::make_unique<Slot>());
    slot.relative.reserve(kReadyPathBytes);
    slot.data.reserve(kReadyDataBytes);
    for (std::string* p : {&slot.paths.target, &slot.paths.temp, &slot.paths.folder})
      p->reserve(root_.size() + kReadyPathBytes);
  }
  scratch_.path.reserve(kReadyPathBytes);
  scratch_.text.reserve(kReadyDataBytes);
  if (const char* at = std::getenv("DB_STORAGE_KILL_AT")) {
    const std::string_view step(at);
    killAt_ = step == "open"      ? KillAt::Open
              : step == "write"   ? KillAt::Write
              : step == "sync"    ? KillAt::Sync
              : step == "rename"  ? KillAt::Rename
              : step == "renamed" ? KillAt::Renamed
                                  : KillAt::None;
  }
  // Started here rather than at the first write, which is often a game over's, and waited for:
  // whatever a new thread costs is paid now, not while a later frame runs.
  writer_ = std::thread([this] { WriterLoop(); });
  // The wait lets go of mutex_, which the writer needs before it can set writing_. The predicate
  // also covers a writer that got there first.
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return writing_; });
}

Storage::~Storage() {
  {
    // Set under the lock, so the writer cannot miss it between finding no work and going to sleep.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (writer_.joinable()) writer_.join();
}

void Storage::MaybeKill(KillAt step) const {
  if (killAt_ == step) ::kill(::getpid(), SIGKILL);
}

bool Storage::Allowed(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  std::size_t start = 0;
  while (start <= relative.size()) {
    // The last part has no slash after it, so its end is capped at the length, and start then
    // passes the length and ends the loop. "a/../b" is refused for its middle part, while "a..b"
    // is a single part and passes.
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    if (relative.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool Storage::ResolveInto(std::string_view relative, std::string& out) const {
  if (!Allowed(relative)) return false;
  out.assign(root_);
  if (!out.empty() && out.back() != '/') out += '/';
  out += relative;
  return true;
}

std::string Storage::Resolve(std::string_view relative) const {
  std::string out;
  if (!ResolveInto(relative, out)) return {};
  return out;
}

bool Storage::Exists(std::string_view relative) const {
  {
    // This lock must be gone before WaitFor below, which takes the same non-recursive mutex.
    const std::lock_guard lock(mutex_);
    const Pending pending = PendingOn(relative);
    // A pending write of this very path counts as the file being there already.
    if (pending.same) return Allowed(relative);
    // A queued write's temporary file is gone once it is done.
    if (pending.temp && !pending.other) return false;
  }
  WaitFor(relative);
  const std::string p = Resolve(relative);
  std::error_code ec;
  return !p.empty() && fs::exists(p, ec);
}

bool Storage::IsFolder(std::string_view relative) const {
  const std::string p = Resolve(relative);
  std::error_code ec;
  if (p.empty()) return false;
  // A queued write never takes a folder away, so only a missing one is worth waiting for.
  if (fs::is_directory(p, ec)) return true;
  if (!fs::exists(p, ec)) {
    // The writer makes it for a write queued inside it.
    const std::lock_guard lock(mutex_);
    // While a write of "saves/a" with makeFolder is pending, "saves" already counts as a folder.
    if (PendingOn(relative).makesFolder) return true;
  }
  WaitFor(relative);
  return fs::is_directory(p, ec);
}

bool Storage::CreateFolder(std::string_view relative) {
  const std::string p = Resolve(relative);
  if (p.empty()) return false;
  // The writer may be making this folder or a file inside it, so it finishes first.
  WaitFor(relative);
  std::error_code ec;
  fs::create_directories(p, ec);
  if (ec) {
    lastError_ = "cannot create the folder " + p + ": " + ec.message();
    return false;
  }
  // The lack of an error is not taken as proof that a folder is there.
  if (!fs::is_directory(p, ec)) {
    lastError_ = p + " is not a folder";
    return false;
  }
  return true;
}

std::optional<std::string> Storage::Read(std::string_view relative) const {
  const std::string p = Resolve(relative);
  if (p.empty()) {
    lastError_ = "refused path " + std::string(relative);
    return std::nullopt;
  }
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    lastError_ = p + ": " + why;
    return std::nullopt;
  };
  {
    // The queued bytes are what the file will hold: no need to wait for the disk.
    std::unique_lock lock(mutex_);
    // One write of the path can be running while a newer one is queued; the newer holds the bytes
    // to return.
    const Slot* latest = PendingOn(relative).latestSame;
    if (latest) {
      // The same limit as for a read from disk, so the answer does not depend on how far the
      // writer has got.
      if (latest->data.size() > kMaxReadBytes) {
        lock.unlock();
        return fail("larger than " + std::to_string(kMaxReadBytes) + " bytes");
      }
      // Copied under the lock, while the slot cannot be freed or refilled.
      std::string text = latest->data;
      lock.unlock();
      lastError_.clear();
      return text;
    }
  }
  WaitFor(relative);
  RegularFile file = RegularFile::Read(p, kMaxReadBytes);
  switch (file.fault) {
    case RegularFile::Fault::None:
      break;
    case RegularFile::Fault::Open:
    case RegularFile::Fault::Read:
      return fail(std::strerror(file.error));
    case RegularFile::Fault::NotRegular:
      return fail("not a regular file");
    case RegularFile::Fault::TooLarge:
      return fail("larger than " + std::to_string(kMaxReadBytes) + " bytes");
  }
  std::string text = std::move(file.text);
  lastError_.clear();
  return text;
}

bool Storage::SetPaths(std::string_view relative, Paths& paths) const {
  if (!ResolveInto(relative, paths.target)) return false;
  // For root "data" and relative "a/b", the target is "data/a/b", the folder "data/a" and the
  // temporary file "data/a/b.tmp". Sharing the folder keeps the rename within one directory.
  paths.folder.assign(paths.target, 0, paths.target.rfind('/'));
  paths.temp.assign(paths.target);
  paths.temp += kTempSuffix;
  return true;
}

bool Storage::Replace(std::string_view data, Fault fault, const Paths& paths, std::string& error) const {
  const std::string& temp = paths.temp;
  auto fail = [&](const char* step) {
    // The message is built before the unlink, which may change errno. A fault set on purpose makes
    // no system call and may leave errno at 0, so EIO stands in.
    error = std::string(step) + " " + temp + ": " + std::strerror(errno ? errno : EIO);
    ::unlink(temp.c_str());
    return false;
  };
  errno = 0;
  // Truncating clears whatever an earlier killed write left in the temporary file.
  const int fd =
      fault == Fault::Open ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open");
  MaybeKill(KillAt::Open);
  std::size_t done = 0;
  // A write may take fewer bytes than asked, so the loop goes on from done. Empty data skips it
  // and gives an empty file. When killing at this step, 5 bytes start with a chunk of (5 + 1) / 2
  // = 3.
  while (done < data.size()) {
    // Half first, so a kill at this step leaves a truncated temporary file behind.
    const std::size_t chunk =
        killAt_ == KillAt::Write && done == 0 ? (data.size() + 1) / 2 : data.size() - done;
    const ssize_t n = fault == Fault::Write ? -1 : ::write(fd, data.data() + done, chunk);
    if (n < 0) {
      // A signal came before any byte was taken, so the same chunk is tried again.
      if (errno == EINTR) continue;
      ::close(fd);
      return fail("write");
    }
    done += static_cast<std::size_t>(n);
    MaybeKill(KillAt::Write);
  }
  MaybeKill(KillAt::Sync);
  // The bytes must be on the disk before the rename, or a power cut could leave the final name on
  // incomplete data.
  if (fault == Fault::Sync || ::fsync(fd) != 0) {
    ::close(fd);
    return fail("sync");
  }
  // Closing can still report a write error, and at this point the old file is untouched.
  if (::close(fd) != 0) return fail("close");
  MaybeKill(KillAt::Rename);
  // The rename swaps the name in one step, so a reader opening the target finds the old file or
  // the new one, whole.
  if (fault == Fault::Rename || ::rename(temp.c_str(), paths.target.c_str()) != 0) return fail("rename");
  MaybeKill(KillAt::Renamed);
  // The rename itself must reach the disk, or a power cut can bring the old file back.
  const int dfd = ::open(paths.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so a folder that cannot be opened does not turn the write
  // into a failure.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  error.clear();
  return true;
}

bool Storage::WriteReplace(std::string_view relative, std::string_view data) {
  if (!SetPaths(relative, paths_)) {
    lastError_ = "refused path " + std::string(relative);
    return false;
  }
  // A queued write of this path uses the same temporary file and could land after this one, so it
  // goes first.
  WaitFor(relative);
  return Replace(data, fault, paths_, lastError_);
}

bool Storage::QueueReplace(std::string_view relative, std::string_view data, OnFailure onFailure,
                           bool makeFolder) {
  if (!Allowed(relative)) {
    lastError_ = "refused path " + std::string(relative);
    return false;
  }
  std::unique_lock lock(mutex_);
  Slot* slot = nullptr;
  // Refilling the queued slot keeps at most one waiting write for a path. A slot in Writing is
  // left alone, because the writer reads it without the lock.
  for (const auto& s : slots_)
    if (s->state == Slot::State::Queued && TouchOf(relative, s->relative) == Touch::Same) slot = s.get();
  // Failed and Reporting slots are not free: their path and error have still to be reported.
  if (!slot)
    for (const auto& s : slots_)
      if (s->state == Slot::State::Free) {
        slot = s.get();
        break;
      }
  // Slots sit behind pointers, so growing the vector does not move one the writer is using.
  if (!slot) slot = slots_.emplace_back(std::make_unique<Slot>()).get();
  SetPaths(relative, slot->paths);
  slot->relative.assign(relative);
  // Room to spare: the next save of this file is often a few bytes longer.
  if (slot->data.capacity() < data.size()) slot->data.reserve(data.size() * 2);
  slot->data.assign(data);
  // Copied now, so changing the member later does not affect a write already queued.
  slot->fault = fault;
  slot->makeFolder = makeFolder;
  slot->onFailure = std::move(onFailure);
  // A superseded write takes the new one's place in the order, so files land as queued.
  slot->order = ++queued_;
  slot->state = Slot::State::Queued;
  lock.unlock();
  wake_.notify_one();
  return true;
}

void Storage::WriterLoop() {
  std::unique_lock lock(mutex_);
  writing_ = true;
  finished_.notify_all();
  for (;;) {
    Slot* next = nullptr;
    for (const auto& s : slots_)
      if (s->state == Slot::State::Queued && (!next || s->order < next->order)) next = s.get();
    if (!next) {
      // Stopping counts only once nothing is queued, so writes left at shutdown are still done.
      if (stopping_) return;
      // A wake-up proves nothing by itself; the loop looks through the slots again.
      wake_.wait(lock);
      continue;
    }
    next->state = Slot::State::Writing;
    // The disk work runs unlocked, so the game can go on queuing. The Writing state keeps the slot
    // from being reused meanwhile.
    lock.unlock();
    bool ok = Replace(next->data, next->fault, next->paths, next->error);
    std::error_code ec;
    // The folder is looked at only after a failure, which keeps the usual write free of that cost.
    // If the folder is there, the first error stands and nothing is retried.
    if (!ok && next->makeFolder && !fs::is_directory(next->paths.folder, ec)) {
      fs::create_directories(next->paths.folder, ec);
      if (ec)
        next->error = "cannot create the folder " + next->paths.folder + ": " + ec.message();
      else if (!fs::is_directory(next->paths.folder, ec))
        next->error = next->paths.folder + " is not a folder";
      else
        ok = Replace(next->data, next->fault, next->paths, next->error);
    }
    lock.lock();
    if (ok) {
      next->onFailure = nullptr;
      next->state = Slot::State::Free;
    } else {
      next->state = Slot::State::Failed;
    }
    // Waiters have different conditions, such as one path or the whole queue, so all are woken. A
    // failed write ends their wait too.
    finished_.notify_all();
  }
}

void Storage::Collect() {
  for (;;) {
    Slot* next = nullptr;
    {
      const std::lock_guard lock(mutex_);
      for (const auto& s : slots_)
        if (s->state == Slot::State::Failed && (!next || s->order < next->order)) next = s.get();
      if (!next) return;
      // Reporting keeps the slot from being refilled, or picked by a nested Collect, while the
      // callback reads its strings unlocked.
      next->state = Slot::State::Reporting;
    }
    // Unlocked: a report may queue the write again.
    if (next->onFailure) next->onFailure(Failure{next->relative, next->error});
    const std::lock_guard lock(mutex_);
    next->onFailure = nullptr;
    next->state = Slot::State::Free;
  }
}

// Needs mutex_ held. Failed and Reporting slots do not count, as their disk work is over.
bool Storage::AnyPending() const {
  for (const auto& s : slots_)
    if (s->state == Slot::State::Queued || s->state == Slot::State::Writing) return true;
  return false;
}

void Storage::Drain() const {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return !AnyPending(); });
}

void Storage::Flush() {
  for (;;) {
    Drain();
    Collect();
    const std::lock_guard lock(mutex_);
    // A report may have queued a write again, so the queue is checked once more before returning.
    if (!AnyPending()) return;
  }
}

// Tells how a written path stands to the asked one. For a write of "a/b", asking "a" gives Inside,
// "a/b/c" gives Beneath and "a/b.tmp" gives Temp. An empty asked path means the root, so a write
// of a named file is Inside it.
Storage::Touch Storage::TouchOf(std::string_view asked, std::string_view written) {
  // Component by component, so "a//b" and "./a/b" are the path "a/b" is.
  auto next = [](std::string_view& rest, std::string_view& part) {
    while (!rest.empty()) {
      const std::size_t end = std::min(rest.find('/'), rest.size());
      part = rest.substr(0, end);
      // Capped because the last part has no slash to skip.
      rest.remove_prefix(std::min(end + 1, rest.size()));
      if (!part.empty() && part != ".") return true;
    }
    return false;
  };
  std::string_view a, w;
  for (;;) {
    const bool moreAsked = next(asked, a);
    const bool moreWritten = next(written, w);
    if (!moreAsked) return moreWritten ? Touch::Inside : Touch::Same;
    if (!moreWritten) return Touch::Beneath;
    if (a == w) continue;
    // A trailing "/" or "/." adds no component, so the names just compared are still the last.
    const bool lastOfBoth = asked.find_first_not_of("/.") == std::string_view::npos &&
                            written.find_first_not_of("/.") == std::string_view::npos;
    if (lastOfBoth && a.size() == w.size() + kTempSuffix.size() && a.substr(0, w.size()) == w &&
        a.substr(w.size()) == kTempSuffix)
      return Touch::Temp;
    return Touch::None;
  }
}

// Gathers the touches of all pending slots, since several writes can concern one path in different
// ways. What latestSame points to may be read only while the lock is held.
Storage::Pending Storage::PendingOn(std::string_view relative) const {
  Pending p;
  for (const auto& s : slots_) {
    if (s->state != Slot::State::Queued && s->state != Slot::State::Writing) continue;
    switch (TouchOf(relative, s->relative)) {
      case Touch::None:
        break;
      case Touch::Same:
        p.same = true;
        if (!p.latestSame || s->order > p.latestSame->order) p.latestSame = s.get();
        break;
      case Touch::Temp:
        p.temp = true;
        break;
      case Touch::Inside:
        p.other = true;
        p.makesFolder = p.makesFolder || s->makeFolder;
        break;
      case Touch::Beneath:
        p.other = true;
        break;
    }
  }
  return p;
}

void Storage::WaitFor(std::string_view relative) const {
  std::unique_lock lock(mutex_);
  // The predicate runs with mutex_ held, as PendingOn needs, so the caller must not hold it
  // already.
  finished_.wait(lock, [&] { return !PendingOn(relative).any(); });
}

bool Storage::Delete(std::string_view relative) {
  const std::string p = Resolve(relative);
  if (p.empty()) return false;
  {
    // Once the queued write is done its temporary file is gone: nothing to delete.
    const std::lock_guard lock(mutex_);
    const Pending pending = PendingOn(relative);
    if (pending.temp && !pending.same && !pending.other) return false;
  }
  WaitFor(relative);
  std::error_code ec;
  // Also false when nothing was there; a folder goes only if it is empty.
  return fs::remove(p, ec);
}

std::vector<std::string> Storage::List(std::string_view folder) const {
  std::vector<std::string> out;
  // Resolve refuses an empty path, so the root is handled here.
  const std::string p = folder.empty() ? root_ : Resolve(folder);
  if (p.empty()) return out;
  // With an empty folder name this waits for every pending write.
  WaitFor(folder);
  std::error_code ec;
  // A folder that cannot be opened gives an end iterator, hence an empty list.
  for (const auto& e : fs::directory_iterator(p, ec)) out.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}
