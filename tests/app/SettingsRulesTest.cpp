/*
 * Checks which settings exist and which values they take. One test collects the setting names read
 * in the game's sources, asks SettingsRules::Known about each, and runs the shipped settings file
 * through CheckFile. The other sends single key=value pairs through Override and CheckValue, where
 * an empty answer means the value is accepted.
 */
#include "platform/EngineFixture.h"

#include "app/SettingsRules.h"
#include "platform/Settings.h"

#include <nlohmann/json.hpp>

#include <regex>
#include <set>
#include <string>

namespace {

using namespace enginetest;
using enginetest::PrintTo;
namespace fs = std::filesystem;

// Any setting the code reads by name must be one a run may give, or --set would refuse it.
TEST(SettingsRules, EverySettingTheGameReadsIsKnown) {
  // Finds calls such as .GetInt("testStage") and captures the quoted name. A name held in a
  // variable, or a call through a pointer's arrow, is not seen.
  const std::regex read(R"re(\.(?:GetString|GetInt|GetFloat|GetBool|Has)\(\s*"([^"]+)")re");
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(DB_SOURCE_DIR) / "src")) {
    if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
    const std::string text = ReadText(e.path());
    // Elsewhere a Has("x") may belong to another type and would be taken for a setting.
    if (text.find("Settings") == std::string::npos) continue;
    for (std::sregex_iterator it(text.begin(), text.end(), read), end; it != end; ++it)
      names.insert((*it)[1]);
  }
  // Without this, a pattern that matched nothing would let the loop below pass.
  EXPECT_GT(names.size(), 10u);
  for (const std::string& n : names) EXPECT_TRUE(SettingsRules::Known(n)) << n;
  const auto shipped = nlohmann::json::parse(ReadText(fs::path(DB_SOURCE_DIR) / "assets/settings.json"));
  Settings file;
  std::string error;
  ASSERT_TRUE(file.LoadFile(std::string(DB_SOURCE_DIR) + "/assets/settings.json", error)) << error;
  EXPECT_EQ(SettingsRules::CheckFile(file), std::vector<std::string>{});
  for (const auto& [key, value] : shipped.items()) EXPECT_TRUE(SettingsRules::Known(key)) << key;
}

TEST(SettingsRules, EachValueIsCheckedAgainstWhatItsSettingAccepts) {
  const struct {
    const char* key;
    const char* value;
    bool fine;
  } cases[] = {
      {"testStage", "-1", true},
      {"testStage", "9", true},
      {"testStage", "10", false},
      {"testStage", "2.5", false},
      {"testStage", "\"3\"", false},
      {"timeSpeed", "0.5", true},
      {"timeSpeed", "0", false},
      {"timeSpeed", "-1", false},
      {"timeSpeed", "1e300", false},
      {"development", "true", true},
      {"development", "1", false},
      {"ecranUILancement", "\"GameOver\"", true},
      {"ecranUILancement", "\"Menu\"", false},
      {"advertRewardedMode", "\"absent\"", true},
      {"advertRewardedMode", "\"sometimes\"", false},
      {"fontPath", "\"/f.ttf\"", true},
      {"fontPath", "\"\"", false},
      {"fontPath", "3", false},
      {"advertLoadSeconds", "-1", false},
  };
  for (const auto& c : cases) {
    Settings s;
    // Override must take the bad values too, as judging them is CheckValue's part. Quotes inside
    // the value make it a string, so "3" is refused where a number is wanted.
    ASSERT_TRUE(s.Override(std::string(c.key) + "=" + c.value));
    const std::string why = SettingsRules::CheckValue(s, c.key);
    EXPECT_EQ(why.empty(), c.fine) << c.key << "=" << c.value << ": " << why;
    if (!c.fine) {
      EXPECT_NE(why.find(c.key), std::string::npos) << why;
    }
  }
}

}  // namespace
