#include "platform/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

Storage::Storage(std::string root) : root_(std::move(root)) {
  std::error_code ec;
  fs::create_directories(root_, ec);
}

std::string Storage::Resolve(std::string_view relative) const {
  const fs::path rel(relative);
  if (rel.empty() || rel.is_absolute()) return {};
  for (const auto& part : rel)
    if (part == "..") return {};
  return (fs::path(root_) / rel).string();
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
  return fs::is_directory(p, ec);
}

std::optional<std::string> Storage::Read(std::string_view relative) const {
  const std::string p = Resolve(relative);
  if (p.empty()) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool Storage::WriteReplace(std::string_view relative, std::string_view data) {
  const std::string target = Resolve(relative);
  if (target.empty()) {
    lastError_ = "refused path " + std::string(relative);
    return false;
  }
  const std::string folder = fs::path(target).parent_path().string();
  const std::string temp = target + ".tmp";
  auto fail = [&](const char* step) {
    lastError_ = std::string(step) + " " + temp + ": " + std::strerror(errno ? errno : EIO);
    ::unlink(temp.c_str());
    return false;
  };
  errno = 0;
  const int fd = fault == Fault::Open ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return fail("open");
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = fault == Fault::Write ? -1 : ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail("write");
    }
    done += static_cast<std::size_t>(n);
  }
  if (fault == Fault::Sync || ::fsync(fd) != 0) {
    ::close(fd);
    return fail("sync");
  }
  if (::close(fd) != 0) return fail("close");
  if (fault == Fault::Rename || ::rename(temp.c_str(), target.c_str()) != 0) return fail("rename");
  // The rename itself must reach the disk, or a power cut can bring the old file back.
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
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
