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

namespace fs = std::filesystem;

Storage::Storage(std::string root) : root_(std::move(root)) {
  std::error_code ec;
  fs::create_directories(root_, ec);
  if (const char* at = std::getenv("DB_STORAGE_KILL_AT")) {
    const std::string_view step(at);
    killAt_ = step == "open"      ? KillAt::Open
              : step == "write"   ? KillAt::Write
              : step == "sync"    ? KillAt::Sync
              : step == "rename"  ? KillAt::Rename
              : step == "renamed" ? KillAt::Renamed
                                  : KillAt::None;
  }
}

void Storage::MaybeKill(KillAt step) const {
  if (killAt_ == step) ::kill(::getpid(), SIGKILL);
}

bool Storage::ResolveInto(std::string_view relative, std::string& out) const {
  if (relative.empty() || relative.front() == '/') return false;
  std::size_t start = 0;
  while (start <= relative.size()) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    if (relative.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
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
  const std::string p = Resolve(relative);
  std::error_code ec;
  return !p.empty() && fs::exists(p, ec);
}

bool Storage::IsFolder(std::string_view relative) const {
  const std::string p = Resolve(relative);
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

bool Storage::CreateFolder(std::string_view relative) {
  const std::string p = Resolve(relative);
  if (p.empty()) return false;
  std::error_code ec;
  fs::create_directories(p, ec);
  if (ec) {
    lastError_ = "cannot create the folder " + p + ": " + ec.message();
    return false;
  }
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

bool Storage::WriteReplace(std::string_view relative, std::string_view data) {
  if (!ResolveInto(relative, target_)) {
    lastError_ = "refused path " + std::string(relative);
    return false;
  }
  folder_.assign(target_, 0, target_.rfind('/'));
  temp_.assign(target_);
  temp_ += kTempSuffix;
  auto fail = [&](const char* step) {
    lastError_ = std::string(step) + " " + temp_ + ": " + std::strerror(errno ? errno : EIO);
    ::unlink(temp_.c_str());
    return false;
  };
  errno = 0;
  const int fd =
      fault == Fault::Open ? -1 : ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open");
  MaybeKill(KillAt::Open);
  std::size_t done = 0;
  while (done < data.size()) {
    // Half first, so a kill at this step leaves a truncated temporary file behind.
    const std::size_t chunk =
        killAt_ == KillAt::Write && done == 0 ? (data.size() + 1) / 2 : data.size() - done;
    const ssize_t n = fault == Fault::Write ? -1 : ::write(fd, data.data() + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail("write");
    }
    done += static_cast<std::size_t>(n);
    MaybeKill(KillAt::Write);
  }
  MaybeKill(KillAt::Sync);
  if (fault == Fault::Sync || ::fsync(fd) != 0) {
    ::close(fd);
    return fail("sync");
  }
  if (::close(fd) != 0) return fail("close");
  MaybeKill(KillAt::Rename);
  if (fault == Fault::Rename || ::rename(temp_.c_str(), target_.c_str()) != 0) return fail("rename");
  MaybeKill(KillAt::Renamed);
  // The rename itself must reach the disk, or a power cut can bring the old file back.
  const int dfd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  lastError_.clear();
  return true;
}

bool Storage::Delete(std::string_view relative) {
  const std::string p = Resolve(relative);
  if (p.empty()) return false;
  std::error_code ec;
  return fs::remove(p, ec);
}

std::vector<std::string> Storage::List(std::string_view folder) const {
  std::vector<std::string> out;
  const std::string p = folder.empty() ? root_ : Resolve(folder);
  if (p.empty()) return out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(p, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
