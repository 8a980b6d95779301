/*
 * Keeps the player's window and rumble choices in a small JSON file. Load checks the window pair
 * and each flag separately, so a bad one keeps its value while the others still apply.
 */
#include "platform/DesktopSettings.h"

#include "platform/Storage.h"

#include <nlohmann/json.hpp>

namespace {
constexpr int kMinSize = 320;
constexpr int kMaxSize = 16384;
}  // namespace

void DesktopSettings::Load(const Storage& storage) {
  const auto text = storage.Read(kPath);
  if (!text) return;
  // With exceptions off, broken text gives a discarded value, which fails the object check below.
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return;
  auto flag = [&](const char* key, bool& out) {
    if (auto it = j.find(key); it != j.end() && it->is_boolean()) out = it->get<bool>();
  };
  if (auto it = j.find("window"); it != j.end() && it->is_array() && it->size() == 2 &&
                                  (*it)[0].is_number_integer() && (*it)[1].is_number_integer()) {
    // Read wide, so that the range check sees a huge number before the cast to int could cut it.
    const long long w = (*it)[0].get<long long>(), h = (*it)[1].get<long long>();
    // The least height is 240 (320 * 3 / 4). The pair is taken whole or not at all: 800 by 200
    // changes neither.
    if (w >= kMinSize && w <= kMaxSize && h >= kMinSize * 3 / 4 && h <= kMaxSize) {
      windowWidth = static_cast<int>(w);
      windowHeight = static_cast<int>(h);
    }
  }
  flag("maximised", maximised);
  flag("fullscreen", fullscreen);
  flag("rumble", rumble);
}

bool DesktopSettings::Save(Storage& storage, std::string& error) const {
  nlohmann::ordered_json j;
  if (windowWidth > 0 && windowHeight > 0) j["window"] = {windowWidth, windowHeight};
  j["maximised"] = maximised;
  j["fullscreen"] = fullscreen;
  j["rumble"] = rumble;
  if (!storage.IsFolder("data") && !storage.CreateFolder("data")) {
    error = "cannot create the folder " + storage.Resolve("data");
    return false;
  }
  if (!storage.WriteReplace(kPath, j.dump(2) + "\n")) {
    error = storage.lastError();
    return false;
  }
  return true;
}
