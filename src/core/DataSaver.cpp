#include "core/DataSaver.h"

#include "platform/Engine.h"
#include "platform/Storage.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The warnings show the path the way the game always has, whatever the system's separator.
std::string Backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string LastSystemError(const char* fallback) { return errno ? std::strerror(errno) : fallback; }

}  // namespace

std::string DataSaver::RelativePath(std::string_view dataFileName) {
  return std::string(kFolder) + "/" + std::string(dataFileName) + ".txt";
}

std::string DataSaver::TemporaryPath(std::string_view dataFileName) {
  return RelativePath(dataFileName) + std::string(Storage::kTempSuffix);
}

std::string& DataSaver::TextBuffer() { return Engine::Get().storage.scratch().text; }

void DataSaver::WriteText(std::string_view dataFileName, const std::string& text) {
  Storage& storage = Engine::Get().storage;
  std::string& path = storage.scratch().path;
  path.assign(kFolder);
  path += '/';
  path += dataFileName;
  path += ".txt";
  // Off the frame: the disk's syncs take longer than a frame. A missing folder (first launch)
  // is made and the write done once more by the writer.
  storage.QueueReplace(
      path, text,
      [](const Storage::Failure& failure) {
        Warn("Failed To PlayerInfo Data to: " + Backslashed(Engine::Get().storage.Resolve(failure.relative)));
        Warn("Error: " + std::string(failure.error));
      },
      true);
}

std::optional<std::string> DataSaver::ReadText(std::string_view dataFileName) {
  Storage& storage = Engine::Get().storage;
  if (!storage.IsFolder(kFolder)) return std::nullopt;
  RemoveLeftovers(dataFileName);
  const std::string path = RelativePath(dataFileName);
  if (!storage.Exists(path)) return std::nullopt;
  std::optional<std::string> text = storage.Read(path);
  if (!text) {
    Warn("Failed To Load Data from: " + Backslashed(storage.Resolve(path)));
    Warn("Error: " + storage.lastError());
    return std::nullopt;
  }
  // The file is ASCII; any other byte is read as '?' rather than failing the whole load.
  for (char& c : *text)
    if (static_cast<unsigned char>(c) > 0x7F) c = '?';
  return text;
}

void DataSaver::RemoveLeftovers(std::string_view dataFileName) {
  // A write cut short by a crash leaves its temporary file beside the save. Only that exact
  // name goes: a player's own copies ("….txt.bak") are theirs.
  Storage& storage = Engine::Get().storage;
  const std::string temp = TemporaryPath(dataFileName);
  const std::string full = storage.Resolve(temp);
  struct stat st {};
  if (!full.empty() && ::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) storage.Delete(temp);
}

bool DataSaver::deleteData(std::string_view dataFileName) {
  Storage& storage = Engine::Get().storage;
  const std::string path = RelativePath(dataFileName);
  if (!storage.IsFolder(kFolder) || !storage.Exists(path)) return false;
  errno = 0;
  if (storage.Delete(path)) return true;
  Warn("Failed To Delete Data: " + LastSystemError("delete failed"));
  return false;
}

void DataSaver::Warn(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }
