#include "core/DataSaver.h"

#include "platform/Engine.h"
#include "platform/Storage.h"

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

void DataSaver::WriteText(std::string_view dataFileName, const std::string& text) {
  Storage& storage = Engine::Get().storage;
  const std::string path = RelativePath(dataFileName);
  std::string error;
  errno = 0;
  if (!storage.IsFolder(kFolder) && !storage.CreateFolder(kFolder))
    error = "cannot create the folder " + storage.Resolve(kFolder) + ": " + LastSystemError("not a folder");
  else if (!storage.WriteReplace(path, text))
    error = storage.lastError();
  else
    return;
  Warn("Failed To PlayerInfo Data to: " + Backslashed(storage.Resolve(path)));
  Warn("Error: " + error);
}

std::optional<std::string> DataSaver::ReadText(std::string_view dataFileName) {
  Storage& storage = Engine::Get().storage;
  if (!storage.IsFolder(kFolder)) return std::nullopt;
  RemoveLeftovers(dataFileName);
  const std::string path = RelativePath(dataFileName);
  if (!storage.Exists(path)) return std::nullopt;
  errno = 0;
  std::optional<std::string> text = storage.Read(path);
  if (!text) {
    Warn("Failed To Load Data from: " + Backslashed(storage.Resolve(path)));
    Warn("Error: " + LastSystemError("read failed"));
    return std::nullopt;
  }
  // The file is ASCII; any other byte is read as '?' rather than failing the whole load.
  for (char& c : *text)
    if (static_cast<unsigned char>(c) > 0x7F) c = '?';
  return text;
}

void DataSaver::RemoveLeftovers(std::string_view dataFileName) {
  // A write cut short by a crash leaves its temporary file beside the save, named after it.
  Storage& storage = Engine::Get().storage;
  const std::string prefix = std::string(dataFileName) + ".txt.";
  for (const std::string& name : storage.List(kFolder))
    if (name.starts_with(prefix)) storage.Delete(std::string(kFolder) + "/" + name);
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
