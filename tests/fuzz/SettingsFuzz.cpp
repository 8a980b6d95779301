// The settings loader: a settings file's text, then the same bytes as a --set value. Neither
// may crash, and every value the rules accept must read back without undefined behaviour.
#include "app/SettingsRules.h"
#include "platform/Settings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Settings file;
  std::string error;
  if (file.LoadText(text, error)) {
    SettingsRules::CheckFile(file);
    for (const std::string& key : file.Keys()) {
      file.GetInt(key);
      file.GetFloat(key);
      file.GetBool(key);
      file.GetString(key);
    }
  }
  Settings run;
  for (std::string_view key : {"testStage", "timeSpeed", "development", "ecranUILancement", "fontPath"}) {
    if (run.Override(std::string(key) + "=" + std::string(text))) {
      SettingsRules::CheckValue(run, std::string(key));
      run.GetInt(std::string(key));
      run.GetFloat(std::string(key));
    }
  }
  run.Override(text);
  return 0;
}
