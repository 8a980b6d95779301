/*
 * Reads the sources under src as text and fails when a folder includes a header from a layer it
 * may not use. MayInclude holds the rule for a pair of folders, and ForbiddenIncludes applies it
 * to each quoted include and lists the offenders. One test runs this on the real tree, the other
 * on a small made-up tree with known offenders, which shows that an empty list is not just a check
 * that finds nothing.
 */
#include "support/Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each folder of src/ may include besides itself; src/README.md draws the same layers.
// The subsystems are peers: they call each other directly, never the builders or the app.
const std::set<std::string> kSubsystems = {"world",   "ground", "enemies", "character", "weapons",
                                           "effects", "panels", "audio",   "services"};

// The order of the tests carries the rule. Platform is refused before core is accepted as a
// target, so platform to core fails while world to core passes. Only app reaches app, and only app
// and scenes itself reach scenes. A folder not named here gets platform and core, nothing more.
bool MayInclude(const std::string& from, const std::string& to) {
  if (from == to || from == "app") return true;
  if (from == "platform") return false;
  if (to == "platform") return true;
  if (from == "core") return false;
  if (to == "core") return true;
  if (kSubsystems.contains(from)) return kSubsystems.contains(to);
  if (from == "scenes") return kSubsystems.contains(to);
  return false;
}

// Every include of a project header that points where its folder may not look, as
// "file:line: folder/Header.h".
std::vector<std::string> ForbiddenIncludes(const fs::path& src) {
  // Matches only quoted includes with a folder in front, so system headers and bare file names are
  // passed over. The group captures the first folder of the path.
  static const std::regex include(R"(^\s*#\s*include\s*"([A-Za-z_]+)/[^"]+")");
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const fs::path& file = entry.path();
    if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) continue;
    // The first part of the relative path is the layer, however deep the file lies.
    const std::string from = fs::relative(file, src).begin()->string();
    const std::string text = testsupport::ReadText(file);
    std::size_t lineStart = 0;
    for (int line = 1; lineStart < text.size(); ++line) {
      std::size_t lineEnd = text.find('\n', lineStart);
      // A last line without a newline is still read; lineStart then moves past the end and stops
      // the loop.
      if (lineEnd == std::string::npos) lineEnd = text.size();
      const std::string row = text.substr(lineStart, lineEnd - lineStart);
      std::smatch m;
      // A folder that does not exist under src is no layer, so its headers are not judged.
      if (std::regex_search(row, m, include) && fs::is_directory(src / m[1].str()) &&
          !MayInclude(from, m[1].str()))
        found.push_back(fs::relative(file, src).string() + ":" + std::to_string(line) + ": " +
                        m[0].str().substr(m[0].str().find('"')));
      lineStart = lineEnd + 1;
    }
  }
  // Directory iteration has no fixed order, so sorting makes the list comparable.
  std::sort(found.begin(), found.end());
  return found;
}

TEST(IncludeLayers, NoFolderOfTheGameIncludesAFolderAboveIt) {
  const std::vector<std::string> found = ForbiddenIncludes(fs::path(DB_SOURCE_DIR) / "src");
  // The message is built only when the expectation fails.
  EXPECT_TRUE(found.empty()) << [&] {
    std::string all;
    for (const std::string& f : found) all += "\n  " + f;
    return "includes that point up:" + all;
  }();
}

TEST(IncludeLayers, TheCheckNamesEachIncludeThatPointsUp) {
  testsupport::TempFolder src;
  const auto write = [&](const std::string& name, const std::string& text) {
    testsupport::WriteText(src.path() / name, text);
  };
  // The tree also holds permitted cases that must stay out of the list: a folder's own header, a
  // system header, and world and character including each other. The indented include after a
  // blank line checks spacing and line counting. Each target folder must really be written, or its
  // includes would be skipped.
  write("platform/Engine.h", "#pragma once\n#include \"platform/Time.h\"\n#include <vector>\n");
  write("platform/Time.h", "#pragma once\n#include \"core/Variables.h\"\n");
  write("core/Variables.cpp", "#include \"core/Variables.h\"\n#include \"platform/Engine.h\"\n");
  write("core/Variables.h", "#pragma once\n\n  #include \"world/RainbowsScript.h\"\n");
  write("world/RainbowsScript.h",
        "#pragma once\n#include \"character/PersoScript.h\"\n#include \"scenes/X.h\"\n");
  write("character/PersoScript.h", "#pragma once\n#include \"world/RainbowsScript.h\"\n");
  write("scenes/X.h", "#pragma once\n#include \"app/Runner.h\"\n#include \"world/RainbowsScript.h\"\n");
  write("app/Runner.h", "#pragma once\n#include \"scenes/X.h\"\n");
  EXPECT_EQ(ForbiddenIncludes(src.path()), (std::vector<std::string>{
                                               "core/Variables.h:3: \"world/RainbowsScript.h\"",
                                               "platform/Time.h:2: \"core/Variables.h\"",
                                               "scenes/X.h:2: \"app/Runner.h\"",
                                               "world/RainbowsScript.h:3: \"scenes/X.h\"",
                                           }));
}

}  // namespace
