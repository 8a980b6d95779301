#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

/// Calls to malloc, calloc, realloc and the aligned forms since the process began, from any
/// library. Unlike HeapAllocations() it also sees what SDL and Box2D allocate in C.
std::size_t MallocCalls();

namespace bench {

/// A fresh folder under /tmp, removed with its contents.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace bench
