/*
 * Runs the game executable against damaged asset files, bad arguments and odd input files, and
 * checks its exit code and what it prints to stderr. Each table row may first break a private copy
 * of the assets or put a file in the temp folder, then adds its own arguments to a short headless
 * run. In these rows a fault in the assets ends with 1, a fault in an argument or in the input
 * file it names with 2, and a mere warning with 0.
 */
#include "platform/EngineFixture.h"
#include "support/Saves.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace enginetest;
using enginetest::PrintTo;
namespace fs = std::filesystem;

// A PNG whose header claims another size: the pixels would be allocated from the claim.
void ClaimSize(const fs::path& png, std::uint32_t w, std::uint32_t h) {
  // Expects a PNG with its IHDR chunk first, and does not check for it. After the 8-byte signature
  // and the chunk's 4-byte length and 4-byte type, the width starts at byte 16 and the height at
  // byte 20.
  std::string bytes = ReadText(png);
  for (int i = 0; i < 4; ++i) {
    // PNG stores numbers high byte first: shifts of 24, 16, 8 and 0 turn 60000, which is 0xEA60,
    // into the bytes 00 00 EA 60.
    bytes[16 + i] = static_cast<char>(w >> (24 - 8 * i));
    bytes[20 + i] = static_cast<char>(h >> (24 - 8 * i));
  }
  // The header's checksum covers "IHDR" and its 13 bytes.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (int i = 12; i < 29; ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    // One bit per step of the reflected CRC-32 that PNG uses. When the low bit is 1, 0u - 1u is
    // all ones and the polynomial is xored in; when it is 0, the mask is 0 and only the shift
    // remains.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  // A stale checksum could get the file turned away for that reason alone; with a matching one,
  // the claimed size is what the run must object to. The pixel data behind it stays as it was.
  for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  WriteText(png, bytes);
}

// Changes settings while the file stays well-formed JSON, so that a row tests one bad entry and
// not a parse error. The file is overwritten in place, so pass the temp copy and not the cooked
// folder.
void EditSettings(const fs::path& assets, const std::function<void(nlohmann::ordered_json&)>& edit) {
  auto j = nlohmann::ordered_json::parse(ReadText(assets / "settings.json"));
  edit(j);
  WriteText(assets / "settings.json", j.dump(2));
}

struct BadRun {
  // Ends up in the test's name, so it must be unique in the table and made of letters, digits or
  // underscores, as GoogleTest demands.
  const char* name;
  // Added after the test's own arguments. A leading TEMP/ is replaced by the run's temp folder,
  // whose path is not known when the table is built.
  std::vector<std::string> args;
  std::function<void(const fs::path& assets, const fs::path& temp)> breakIt;  // null: the cooked assets
  int exitCode;
  std::vector<std::string> said;  // each must appear on stderr
};

class BadInputTest : public ::testing::TestWithParam<BadRun> {};

TEST_P(BadInputTest, EndsWithAClearMessageAndTheRightExitCode) {
  const BadRun& c = GetParam();
  TempFolder temp;
  // Rows without breakIt read the cooked assets in place. The others get a full copy, even when
  // they only add a file to the temp folder, so their edits do not reach the shared folder.
  fs::path assets = DB_ASSETS_DIR;
  if (c.breakIt) {
    assets = temp.path() / "assets";
    fs::copy(DB_ASSETS_DIR, assets, fs::copy_options::recursive);
    c.breakIt(assets, temp.path());
  }
  // Past the first start's privacy question, so that the game scene is built.
  testsupport::WriteAcceptedSave(temp / "data");
  // The 20 frames bound a run that does start, and a data folder inside the temp folder keeps one
  // test's saves apart from another's.
  std::vector<std::string> args{"--headless", "--frames", "20", "--data-dir", temp / "data"};
  for (std::string a : c.args) {
    // Only a prefix counts. TEMP/big.txt becomes big.txt in the temp folder; for plain TEMP/
    // nothing follows the five characters, so the argument names the folder itself, as
    // InputFromAFolder wants.
    if (a.starts_with("TEMP/")) a = temp / a.substr(5);
    args.push_back(a);
  }
  const ProcessResult r = RunGameExe(args, {"DB_ASSETS_DIR=" + assets.string()}, temp.path());
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  for (const std::string& s : c.said)
    EXPECT_NE(r.err.find(s), std::string::npos) << "want " << s << " in\n" << r.err;
  // The common C++ runtimes print this word when an exception goes uncaught, so its absence speaks
  // for an error that was caught and reported.
  EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
  // InputLineOfRawBytes puts more than 5 MiB on one line; a message that quoted it whole would
  // exceed this limit at once.
  EXPECT_LT(r.err.size(), 4000u) << "messages echo outside text in full";
}

// Opened and not closed, 130000 levels are far beyond the limit of 64 in the expected message. A
// parser that calls itself for each level could run out of stack before it noticed the missing
// ends.
const std::string kDeep(130000, '[');

// The texts in a row are fragments, so the wording around them may change. The testStage rows go
// round the range -1 to 9: 10 and -2 lie one step outside, 3000000000 is above the largest 32-bit
// int, and 1e20 does not fit 64 bits either. Rows with a null breakIt need no damage because what
// they test is in the arguments.
INSTANTIATE_TEST_SUITE_P(Runs, BadInputTest,
                         ::testing::Values(BadRun{"DeepSettingsFile",
                                                  {},
                                                  [](const fs::path& a, const fs::path&) {
                                                    WriteText(a / "settings.json", kDeep);
                                                  },
                                                  1,
                                                  {"settings.json", "nests deeper than 64"}},
                                           BadRun{"DeepSetValue",
                                                  {"--set", "testStage=" + std::string(65000, '[')},
                                                  nullptr,
                                                  2,
                                                  {"testStage", "64"}},
                                           BadRun{"InputFromADevice",
                                                  {"--input", "/dev/zero"},
                                                  nullptr,
                                                  2,
                                                  {"/dev/zero", "not a regular file"}},
                                           BadRun{"InputFromAFolder",
                                                  {"--input", "TEMP/"},
                                                  nullptr,
                                                  2,
                                                  {"not a regular file"}},
                                           BadRun{"InputTooBig",
                                                  {"--input", "TEMP/big.txt"},
                                                  [](const fs::path&, const fs::path& t) {
                                                    // Seeks past the end of an empty file and writes one
                                                    // character at offset 16777217, which gives 16777218
                                                    // bytes, 2 more than 16 MiB. The gap needs no data
                                                    // written for it.
                                                    std::ofstream(t / "big.txt").seekp((16 << 20) + 1)
                                                        << '\n';
                                                  },
                                                  2,
                                                  {"big.txt", "larger than 16 MiB"}},
                                           BadRun{"InputLineOfRawBytes",
                                                  {"--input", "TEMP/raw.txt"},
                                                  [](const fs::path&, const fs::path& t) {
                                                    WriteText(t / "raw.txt",
                                                              "1 press \x01" + std::string(3, '\0') +
                                                                  std::string(5 << 20, 'z') + "\n");
                                                  },
                                                  2,
                                                  {"raw.txt:1:", "\\x01\\x00\\x00\\x00zzz", "\"..."}},
                                           BadRun{"SetValueOfRawBytes",
                                                  {"--set", "ecranUILancement=\xff\xfe\x01"},
                                                  nullptr,
                                                  2,
                                                  {"ecranUILancement", "\\xff\\xfe\\x01"}},
                                           BadRun{"HugeIntegerSetting",
                                                  {"--set", "testStage=1e20"},
                                                  nullptr,
                                                  2,
                                                  {"testStage", "-1 to 9"}},
                                           BadRun{"HugeIntegerInTheFile",
                                                  {},
                                                  [](const fs::path& a, const fs::path&) {
                                                    // A valid JSON number that no integer type can hold.
                                                    // Casting such a double to int is undefined in C++,
                                                    // so the range has to be tested before the
                                                    // conversion.
                                                    EditSettings(a, [](auto& j) { j["testStage"] = 1e300; });
                                                  },
                                                  1,
                                                  {"settings.json", "testStage", "-1 to 9"}},
                                           BadRun{"StageAboveTheTable",
                                                  {"--set", "testStage=10"},
                                                  nullptr,
                                                  2,
                                                  {"testStage", "-1 to 9", "10"}},
                                           BadRun{"StageBelowOff",
                                                  {"--set", "testStage=-2"},
                                                  nullptr,
                                                  2,
                                                  {"testStage", "-1 to 9"}},
                                           BadRun{"StagePastInt",
                                                  {"--set", "testStage=3000000000"},
                                                  nullptr,
                                                  2,
                                                  {"testStage", "-1 to 9"}},
                                           BadRun{"StageOfTheWrongTypeInTheFile",
                                                  {},
                                                  [](const fs::path& a, const fs::path&) {
                                                    // A wrong type and not a wrong value: the message
                                                    // must ask for a whole number, where the rows above
                                                    // get the range.
                                                    EditSettings(a,
                                                                 [](auto& j) { j["testStage"] = "three"; });
                                                  },
                                                  1,
                                                  {"settings.json", "testStage", "whole number"}},
                                           BadRun{"FrozenTime",
                                                  {"--set", "timeSpeed=0"},
                                                  nullptr,
                                                  2,
                                                  {"timeSpeed", "above 0"}},
                                           BadRun{"UnknownLaunchPanel",
                                                  {"--set", "ecranUILancement=Menu"},
                                                  nullptr,
                                                  2,
                                                  {"ecranUILancement", "Play, Restart, Continue, GameOver"}},
                                           BadRun{"UnknownSetting",
                                                  {"--set", "timeSped=2"},
                                                  nullptr,
                                                  2,
                                                  {"timeSped", "timeSpeed"}},
                                           BadRun{"EmptySetting",
                                                  {"--set", "timeSpeed="},
                                                  nullptr,
                                                  2,
                                                  {"timeSpeed", "wants a value"}},
                                           BadRun{"MissingSettingsFile",
                                                  {},
                                                  [](const fs::path& a, const fs::path&) {
                                                    fs::remove(a / "settings.json");
                                                  },
                                                  1,
                                                  {"settings.json", "No such file"}},
                                           BadRun{"EmptySettingsFile",
                                                  {},
                                                  [](const fs::path& a, const fs::path&) {
                                                    // An empty file is told apart from a damaged one,
                                                    // though neither is valid JSON.
                                                    WriteText(a / "settings.json", "");
                                                  },
                                                  1,
                                                  {"settings.json", "empty"}},
                                           BadRun{"TruncatedSettingsFile",
                                                  {},
                                                  [](const fs::path& a, const fs::path&) {
                                                    // Keeps the first 100 bytes; the top-level object is
                                                    // then left unclosed, as long as the file is longer
                                                    // than that.
                                                    WriteText(a / "settings.json",
                                                              ReadText(a / "settings.json").substr(0, 100));
                                                  },
                                                  1,
                                                  {"settings.json", "not valid JSON"}},
                                           BadRun{"SettingsFileNotAnObject",
                                                  {},
                                                  [](const fs::path& a, const fs::path&) {
                                                    // An array parses without error, so the root's type
                                                    // needs a check of its own before settings are
                                                    // looked up by name.
                                                    WriteText(a / "settings.json", "[1, 2]");
                                                  },
                                                  1,
                                                  {"settings.json", "not a JSON object"}},
                                           BadRun{"SettingsFileLacksTheFont",
                                                  {},
                                                  [](const fs::path& a, const fs::path&) {
                                                    // The rest stays valid, so a missing key has to be
                                                    // reported by name and not passed over in silence.
                                                    EditSettings(a, [](auto& j) { j.erase("fontPath"); });
                                                  },
                                                  1,
                                                  {"settings.json", "lacks setting fontPath"}},
                                           BadRun{"FolderForTheSettingsFile",
                                                  {},
                                                  [](const fs::path& a, const fs::path&) {
                                                    // The file must go first: create_directory fails
                                                    // when a regular file holds the name. The folder
                                                    // then exists under the right name, so a test for
                                                    // existence alone would accept it.
                                                    fs::remove(a / "settings.json");
                                                    fs::create_directory(a / "settings.json");
                                                  },
                                                  1,
                                                  {"settings.json", "not a regular file"}},
                                           BadRun{"FolderForTheAtlasIndex",
                                                  {},
                                                  [](const fs::path& a, const fs::path&) {
                                                    // settings.json is left whole here, so the run gets
                                                    // past it and meets the folder when it turns to the
                                                    // atlas index.
                                                    fs::remove(a / "atlas.json");
                                                    fs::create_directory(a / "atlas.json");
                                                  },
                                                  1,
                                                  {"atlas.json", "not a regular file"}},
                                           BadRun{"PageClaimingAHugeSize",
                                                  {},
                                                  [](const fs::path& a, const fs::path&) {
                                                    // At 4 bytes a pixel this claims 14.4 billion bytes,
                                                    // while the file keeps its real size. The message
                                                    // must quote the claimed dimensions.
                                                    ClaimSize(a / "atlas0.png", 60000, 60000);
                                                  },
                                                  1,
                                                  {"atlas0.png", "60000x60000"}},
                                           // Undrawn, the pixels are checked while the run goes on.
                                           BadRun{"PagePixelsCorruptInARunThatNeverDraws",
                                                  {},
                                                  [](const fs::path& a, const fs::path&) {
                                                    // The arguments hold no drawing option, yet the same
                                                    // message and exit code are wanted as in the next
                                                    // row, so a page nobody sees must be reported too.
                                                    testsupport::SpoilPngPixels(a / "atlas0.png");
                                                  },
                                                  1,
                                                  {"corrupt atlas page", "atlas0.png"}},
                                           BadRun{"PagePixelsCorruptInARunThatDraws",
                                                  {"--draw-every-frame"},
                                                  [](const fs::path& a, const fs::path&) {
                                                    testsupport::SpoilPngPixels(a / "atlas0.png");
                                                  },
                                                  1,
                                                  {"corrupt atlas page", "atlas0.png"}},
                                           BadRun{"MissingSpriteOfTheGameOverPanel",
                                                  {},
                                                  [](const fs::path& a, const fs::path&) {
                                                    auto index =
                                                        nlohmann::json::parse(ReadText(a / "atlas.json"));
                                                    // Erasing a key that is not there does nothing and
                                                    // raises no error, so the row depends on the index
                                                    // having this exact name. With only 20 frames to
                                                    // run, the lack has to be found without waiting for
                                                    // a long game to end.
                                                    index["sprites"].erase("ui/buttonRestart");
                                                    WriteText(a / "atlas.json", index.dump());
                                                  },
                                                  1,
                                                  {"no sprite named 'ui/buttonRestart'"}},
                                           BadRun{"ScreenWiderThanTheGame",
                                                  {"--screen", "3000x900"},
                                                  nullptr,
                                                  0,
                                                  {"wider than 28:9"}},
                                           BadRun{"FramesPastInt",
                                                  {"--frames", "99999999999"},
                                                  nullptr,
                                                  2,
                                                  {"from 1 to 2147483647"}},
                                           BadRun{"NegativeSeed",
                                                  {"--seed", "-1"},
                                                  nullptr,
                                                  2,
                                                  {"from 0 to 18446744073709551615"}},
                                           BadRun{"DumpPastTheLastFrame",
                                                  {"--dump", "100:TEMP/d.json", "--screenshot",
                                                   "200:TEMP/s.png"},
                                                  nullptr,
                                                  0,
                                                  {"--dump at frame 100 is past --frames 20",
                                                   "--screenshot at frame 200"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
