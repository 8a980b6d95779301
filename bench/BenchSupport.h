#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

/// Calls to malloc, calloc, realloc and the aligned forms since the process began, from any
/// library. Unlike HeapAllocations() it also sees what SDL and Box2D allocate in C.
std::size_t MallocCalls();

struct EngineConfig;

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

/// The game headless and undrawn, with the cooked atlas and its data folder inside temp.
EngineConfig GameConfig(const TempFolder& temp, std::uint64_t seed = 7);

}  // namespace bench
