/*
 * Checks the player's record from the bytes on disk up to the game's global state. DataSaver turns
 * a GameInfos into JSON text and hands it to the engine's storage, and MakeGlobalState reads it
 * back into Variables, whose setters save again. Storage may still have work in hand after a save,
 * so tests call Flush before they list the folder, read the log or count allocations. Two kinds of
 * failed load are told apart: a file with unusable contents is silently treated as absent, while a
 * path that is not an ordinary file gives a warning.
 */
#include "CoreFixture.h"

#include "app/AllocCounter.h"
#include "core/DataSaver.h"
#include "core/GameInfos.h"
#include "platform/Engine.h"
#include "platform/Storage.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using coretest::CoreTest;
using coretest::ReadText;
using coretest::WriteText;
namespace fs = coretest::fs;

// The record's name without its extension; the file on disk has ".txt" added, and the temporary
// one ".txt.tmp".
constexpr const char* kName = "com.morvel.dashbrawlers";

class SaveFileTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Open();
  }
  // The best score, music, privacy and rate values differ from those of a first launch, so a
  // restored record cannot be mistaken for a new one.
  static GameInfos Sample() {
    GameInfos g;
    g.bestScore = 1234;
    g.playMusic = false;
    g.playSounds = true;
    g.privacyPolicyAccepted = true;
    g.rateCount = 3;
    g.achievementsScore = {true, false, false};
    return g;
  }
  std::vector<std::string> DataFolder() {
    // Waits for pending saves, so the listing shows the folder as the writer leaves it, including
    // any temporary file it left behind.
    engine().storage.Flush();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_ / "data"))
      names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_F(SaveFileTest, FirstLaunchFindsNothingAndTheFirstSaveMakesTheFolderAndTheFile) {
  // The test means nothing if the folder is already there, so this is asserted first.
  ASSERT_FALSE(fs::exists(root_ / "data"));
  ::testing::internal::CaptureStderr();
  const Variables& v = MakeGlobalState();
  // Having no save is normal on a first launch and must not be logged as an error.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(v.bestScore, 0);
  EXPECT_TRUE(v.playMusic);
  EXPECT_TRUE(v.playSounds);
  EXPECT_FALSE(v.privacyPolicyAccepted);
  EXPECT_EQ(v.rateCount, 0);
  // Any setter that saves would do; this is the first write, so it has to create the folder as
  // well.
  Variables::instance->ChangePlaySounds(false);
  EXPECT_EQ(DataFolder(), (std::vector<std::string>{"com.morvel.dashbrawlers.txt"}));
}

TEST_F(SaveFileTest, TheFileIsPrettyAsciiJsonWithItsMembersInOrder) {
  DataSaver::saveData(Sample(), kName);
  EXPECT_EQ(ReadText(SaveFile()),
            "{\n"
            "  \"bestScore\": 1234,\n"
            "  \"playMusic\": false,\n"
            "  \"playSounds\": true,\n"
            "  \"privacyPolicyAccepted\": true,\n"
            "  \"rateCount\": 3,\n"
            "  \"achievementsScore\": [\n"
            "    true,\n"
            "    false,\n"
            "    false\n"
            "  ]\n"
            "}");
  // Reads the same text back, so the writer and the reader agree on all the members.
  EXPECT_EQ(DataSaver::loadData<GameInfos>(kName), Sample());
}

TEST_F(SaveFileTest, StartUpRestoresTheSavedValuesAndEverySetterSavesThem) {
  DataSaver::saveData(Sample(), kName);
  Variables& v = MakeGlobalState();
  EXPECT_EQ(v.bestScore, 1234);
  EXPECT_FALSE(v.playMusic);
  EXPECT_TRUE(v.privacyPolicyAccepted);
  EXPECT_EQ(v.rateCount, 3);
  EXPECT_TRUE(v.IsAchievementScoreDone(0));
  EXPECT_FALSE(v.IsAchievementScoreDone(1));

  v.ChangePlayMusic(true);
  v.SetAchievementDone(2);
  // 900 is below the saved 1234 and must leave the best score alone; the 5000 that follows
  // replaces it.
  v.SetOnlineScore(900);
  v.SetOnlineScore(5000);
  v.FinRateMessage();
  GameInfos expected = Sample();
  expected.playMusic = true;
  expected.achievementsScore = {true, false, true};
  expected.bestScore = 5000;
  // FinRateMessage is expected to move the count from 3 to 10.
  expected.rateCount = 10;
  EXPECT_EQ(DataSaver::loadData<GameInfos>(kName), expected);
}

TEST_F(SaveFileTest, MissingKeysKeepTheirDefaultsAndUnknownOnesAreIgnored) {
  WriteText(SaveFile(),
            R"({"rateCount": 2, "coins": 99, "achievementsScore": [false, true, true, true, true]})");
  const Variables& v = MakeGlobalState();
  EXPECT_EQ(v.rateCount, 2);
  EXPECT_EQ(v.bestScore, 0);
  EXPECT_TRUE(v.playMusic);
  // The file gives five entries for three places: the first three are kept and the rest dropped.
  EXPECT_EQ(v.achievementsScore, (std::array<bool, 3>{false, true, true}));
}

TEST_F(SaveFileTest, AFileThatIsNotARecordCountsAsNoFileAndIsNotReported) {
  // Covers empty and cut-off text, JSON that is not an object, and members of the wrong type. 12.5
  // is not rounded, 0 is not taken for false, and 99999999999 is refused because it does not fit a
  // 32-bit int.
  const char* bad[] = {"",
                       "{\"bestScore\": 12",
                       "not json",
                       "[1, 2]",
                       "42",
                       R"({"bestScore": "1234"})",
                       R"({"bestScore": 12.5})",
                       R"({"bestScore": 99999999999})",
                       R"({"bestScore": 12, "playMusic": 0})",
                       R"({"bestScore": 12, "achievementsScore": true})",
                       R"({"bestScore": 12, "achievementsScore": [true, 1]})"};
  for (const char* text : bad) {
    WriteText(SaveFile(), text);
    ::testing::internal::CaptureStderr();
    // One bad member rejects the whole record: the texts with a good best score of 12 must not be
    // loaded in part.
    EXPECT_EQ(DataSaver::loadData<GameInfos>(kName), std::nullopt) << text;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << text;
  }
  Variables& v = MakeGlobalState();
  // The last text written has a best score of 12, so 0 shows that none of it reached the global
  // state.
  EXPECT_EQ(v.bestScore, 0);
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheOldFileLeavesNoTemporaryAndWarns) {
  DataSaver::saveData(Sample(), kName);
  const std::string old = ReadText(SaveFile());
  GameInfos changed = Sample();
  changed.bestScore = 9999;
  std::string expectedPath = SaveFile().string();
  // The message prints the path with backslashes, so the expected path is converted in the same
  // way.
  for (char& c : expectedPath)
    if (c == '/') c = '\\';
  // One fault for each step of a save: opening, writing, syncing and renaming. Whichever step
  // fails, the old file must be whole and the folder must hold nothing else.
  for (const Storage::Fault fault :
       {Storage::Fault::Open, Storage::Fault::Write, Storage::Fault::Sync, Storage::Fault::Rename}) {
    engine().storage.fault = fault;
    ::testing::internal::CaptureStderr();
    DataSaver::saveData(changed, kName);
    // Must come before the capture ends, or a warning given by the pending write could be missed.
    engine().storage.Flush();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadText(SaveFile()), old) << static_cast<int>(fault);
    EXPECT_EQ(DataFolder(), (std::vector<std::string>{"com.morvel.dashbrawlers.txt"}))
        << static_cast<int>(fault);
    // Searching backwards from position 0 can match at the start and nowhere else, so this tests
    // that the log begins with the message.
    EXPECT_EQ(log.rfind("Failed To PlayerInfo Data to: " + expectedPath + "\nError: ", 0), 0u) << log;
  }
  // Clears the fault to show that the same save goes through once the disk works again.
  engine().storage.fault = Storage::Fault::None;
  DataSaver::saveData(changed, kName);
  EXPECT_EQ(DataSaver::loadData<GameInfos>(kName), changed);
}

TEST_F(SaveFileTest, AGameThatCannotSaveGoesOnWithItsValuesInMemory) {
  // A plain file named "data" makes it impossible to create the folder, so the save below has to
  // fail.
  WriteText(root_ / "data", "a file where the folder should be");
  ::testing::internal::CaptureStderr();
  Variables& v = MakeGlobalState();
  v.ChangePlayMusic(false);
  engine().storage.Flush();
  const std::string log = ::testing::internal::GetCapturedStderr();
  // The new value stays in memory although it could not be written.
  EXPECT_FALSE(v.playMusic);
  EXPECT_NE(log.find("Failed To PlayerInfo Data to: "), std::string::npos) << log;
  EXPECT_NE(log.find("\nError: "), std::string::npos) << log;
  EXPECT_EQ(ReadText(root_ / "data"), "a file where the folder should be");
}

TEST_F(SaveFileTest, ATemporaryFileLeftByACrashIsIgnoredAndCleanedUp) {
  DataSaver::saveData(Sample(), kName);
  engine().storage.Flush();
  // Cut-off text, as a write that was interrupted would leave; reading it in place of the real
  // file would lose the record.
  WriteText(root_ / "data" / "com.morvel.dashbrawlers.txt.tmp", "{\"bestScore\": 5");
  WriteText(root_ / "data" / "other.txt", "kept");
  EXPECT_EQ(DataSaver::loadData<GameInfos>(kName), Sample());
  // The load itself has removed the leftover, and the unrelated file beside it is untouched.
  EXPECT_EQ(fs::exists(root_ / "data" / "com.morvel.dashbrawlers.txt.tmp"), false);
  EXPECT_EQ(ReadText(root_ / "data" / "other.txt"), "kept");
}

TEST_F(SaveFileTest, DeletingReportsWhetherAFileWasThere) {
  ::testing::internal::CaptureStderr();
  // First with no folder at all, then with an empty one: both answer false and neither logs
  // anything.
  EXPECT_FALSE(DataSaver::deleteData(kName));
  fs::create_directories(root_ / "data");
  EXPECT_FALSE(DataSaver::deleteData(kName));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  DataSaver::saveData(Sample(), kName);
  EXPECT_TRUE(DataSaver::deleteData(kName));
  EXPECT_FALSE(fs::exists(SaveFile()));
}

TEST_F(SaveFileTest, TheEraseDebugSettingStartsFromANewRecord) {
  DataSaver::saveData(Sample(), kName);
  // The callback turns the setting on while the global state is being made, so that start-up takes
  // it into account.
  const Variables& v = MakeGlobalState([](Variables& v) { v.effaceMemoire = true; });
  EXPECT_EQ(v.bestScore, 0);
  EXPECT_TRUE(v.playMusic);
  // The old file is removed and no new one is written until something is saved.
  EXPECT_FALSE(fs::exists(SaveFile()));
}

TEST_F(SaveFileTest, StartUpRemovesOnlyTheWritersOwnTemporaryFile) {
  DataSaver::saveData(Sample(), kName);
  engine().storage.Flush();
  const fs::path data = root_ / "data";
  // These names begin like the save's or the temporary file's, so a clean-up that matched by
  // prefix would delete them.
  for (const char* copy : {"com.morvel.dashbrawlers.txt.bak", "com.morvel.dashbrawlers.txt.2026-01-01",
                           "com.morvel.dashbrawlers.txt.tmp.old"})
    WriteText(data / copy, "the player's own copy");
  WriteText(data / "com.morvel.dashbrawlers.txt.tmp", "{\"bestScore\": 5");
  EXPECT_EQ(DataSaver::loadData<GameInfos>(kName), Sample());
  // The save and the three copies remain: 1 + 3 files.
  EXPECT_EQ(DataFolder().size(), 4u);
  EXPECT_FALSE(fs::exists(data / "com.morvel.dashbrawlers.txt.tmp"));
  EXPECT_EQ(ReadText(data / "com.morvel.dashbrawlers.txt.bak"), "the player's own copy");
}

TEST_F(SaveFileTest, SomethingElseAtTheSavePathIsAFailedLoadWithItsWarnings) {
  const fs::path data = root_ / "data";
  fs::create_directories(data);
  const std::string kinds[] = {"folder", "fifo", "device"};
  for (const std::string& kind : kinds) {
    // Clears what the previous kind left. For the device this removes the link and not what it
    // points to, and at the first turn there is nothing to remove.
    fs::remove_all(SaveFile());
    if (kind == "folder") fs::create_directory(SaveFile());
    if (kind == "fifo") {
      ASSERT_EQ(::mkfifo(SaveFile().c_str(), 0644), 0);
    }
    if (kind == "device") fs::create_symlink("/dev/zero", SaveFile());
    ::testing::internal::CaptureStderr();
    // An ordinary open of a fifo for reading waits for a writer, and /dev/zero has no end, so the
    // load has to refuse both and return.
    EXPECT_EQ(DataSaver::loadData<GameInfos>(kName), std::nullopt) << kind;
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.rfind("Failed To Load Data from: ", 0), 0u) << kind << ": " << log;
    EXPECT_NE(log.find("\nError: "), std::string::npos) << log;
  }
}

TEST_F(SaveFileTest, TheTextIsWhatTheJsonLibraryWouldPrint) {
  GameInfos empty;
  GameInfos big = Sample();
  // The lowest int is written as a subtraction because 2147483648 does not fit an int as a
  // literal. With the highest one below, it checks the longest numbers the text can hold.
  big.bestScore = -2147483647 - 1;
  big.rateCount = 2147483647;
  for (const GameInfos& g : {empty, Sample(), big}) {
    std::string text;
    // AppendJson adds to the string it is given, so each record starts from a new one.
    AppendJson(text, g);
    EXPECT_EQ(text, nlohmann::ordered_json(g).dump(2, ' ', true));
  }
}

// The game over of a player's first run of the day: the save is the first of this run, over the
// file an earlier run left. Counted at malloc, the writer's work included.
TEST_F(SaveFileTest, TheFirstSaveOfARunAllocatesNothing) {
  MakeGlobalState().SaveGame();
  // A new engine over the same folder: what the first one had already set up cannot help the save
  // that is measured.
  Open();
  Variables& v = MakeGlobalState();
  v.bestScore = 4321;
  // Read after start-up and after the change of score, so their allocations are not counted.
  const std::size_t before = MallocCalls();
  v.SaveGame();
  Engine::Get().storage.Flush();
  EXPECT_EQ(MallocCalls() - before, 0u);
  // Shows that the save really took place; one that was skipped would also have allocated nothing.
  EXPECT_EQ(DataSaver::loadData<GameInfos>(kName)->bestScore, 4321);
}

}  // namespace
