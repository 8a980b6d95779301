/*
 * Checks what Settings refuses and when it falls back: files that do not hold a JSON object,
 * overrides nested too deep, and numbers the requested type cannot hold. Refusals are judged by
 * the returned false, by the error text for files, and by the keys left afterwards.
 */
#include "EngineFixture.h"

#include "platform/Settings.h"

#include <sys/stat.h>

#include <limits>
#include <string>

namespace {

using namespace enginetest;
using enginetest::PrintTo;
namespace fs = std::filesystem;

TEST(EngineSettings, AFileThatIsNotAnObjectOfSettingsIsRefusedNamingTheFileAndWhy) {
  TempFolder temp;
  const struct {
    const char* name;
    std::string text;
    const char* why;
  } cases[] = {
      {"deep", std::string(130000, '['), "nests deeper than 64"},
      {"deepInAValue", "{\"a\": " + std::string(70, '[') + std::string(70, ']') + "}",
       "nests deeper than 64"},
      {"empty", "  \n", "is empty"},
      {"truncated", "{\"testStage\": 3, \"fontPath\": \"/usr", "not valid JSON"},
      {"array", "[1, 2]", "not a JSON object"},
  };
  for (const auto& c : cases) {
    WriteText(temp.path() / c.name, c.text);
    Settings s;
    // A key set beforehand shows that a refused load neither clears nor adds settings.
    s.Set("kept", 1);
    std::string error;
    EXPECT_FALSE(s.LoadFile(temp / c.name, error)) << c.name;
    EXPECT_NE(error.find(temp / c.name), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(s.Keys(), std::vector<std::string>{"kept"}) << c.name;
  }
  // Nothing writes to this fifo, so a plain blocking open for reading would hang; the kind of file
  // has to be checked first.
  ASSERT_EQ(::mkfifo((temp.path() / "fifo").c_str(), 0644), 0);
  fs::create_directory(temp.path() / "folder");
  for (const char* name : {"fifo", "folder"}) {
    Settings s;
    std::string error;
    EXPECT_FALSE(s.LoadFile(temp / name, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  }
  // Sixty arrays inside the object make 61 levels, within the limit of 64. Brackets inside the
  // string are text, not nesting.
  const std::string nested = "{\"a\": " + std::string(60, '[') + std::string(60, ']') + ", \"s\": \"[[[[\"}";
  WriteText(temp.path() / "fine", nested);
  Settings s;
  std::string error;
  EXPECT_TRUE(s.LoadFile(temp / "fine", error)) << error;
}

TEST(EngineSettings, AnOverrideNestedTooDeepIsRefused) {
  Settings s;
  EXPECT_FALSE(s.Override("a=" + std::string(65000, '[')));
  EXPECT_FALSE(s.Has("a"));
  EXPECT_TRUE(s.Override("a=[[1]]"));
}

// Values out of range are neither clamped nor wrapped: 18446744073709551615 cut down to an int
// would read as -1, yet 99 is expected. A whole 7.0 passes, 2.5 does not.
TEST(EngineSettings, ANumberThatAnIntCannotHoldGivesTheFallback) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {{"7", 7},
               {"7.0", 7},
               {"-1", -1},
               {"1e20", 99},
               {"1e300", 99},
               {"-1e300", 99},
               {"3000000000", 99},
               {"-3000000000", 99},
               {"2.5", 99},
               {"2147483647", std::numeric_limits<int>::max()},
               {"18446744073709551615", 99}};
  for (const auto& c : cases) {
    Settings s;
    // The override itself is accepted; whether the number fits is decided only when it is read.
    ASSERT_TRUE(s.Override(std::string("k=") + c.value));
    EXPECT_EQ(s.GetInt("k", 99), c.expected) << c.value;
  }
  Settings s;
  ASSERT_TRUE(s.Override("f=1e300"));
  // 1e300 fits a double but is far above the largest float, about 3.4e38.
  EXPECT_EQ(s.GetFloat("f", 2.0f), 2.0f);
}

}  // namespace
