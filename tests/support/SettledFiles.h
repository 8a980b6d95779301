#pragma once

#include "platform/Engine.h"
#include "platform/Storage.h"
#include "support/Files.h"

#include <filesystem>
#include <string>

namespace testsupport {

/// The file as the disk holds it once the running engine's queued writes are done, and their
/// failures told: saves are written behind the frame, so the disk alone may still lag.
inline std::string ReadSettled(const std::filesystem::path& path) {
  if (Engine::Exists()) Engine::Get().storage.Flush();
  return ReadText(path);
}

}  // namespace testsupport
