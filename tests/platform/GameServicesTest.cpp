/*
 * Checks sign-in, scores, achievements, their save file and the overlay screens of the engine's
 * game services. Start() puts the mode, player and date into the settings, defines two
 * achievements and sets the services up; most tests then call SignedIn() before reporting
 * anything. Results reach callbacks only after a delay, so tests run FramesFor() frames before
 * looking at them, while stored rows and progress can be read straight away. Restart() swaps in a
 * new engine over the same folder, which shows what really reached the disk.
 */
#include "EngineFixture.h"

#include "app/AllocCounter.h"

#include "platform/Canvas.h"
#include "platform/GameServices.h"
#include "platform/Input.h"
#include "platform/Settings.h"
#include "platform/Storage.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

constexpr float kResultSeconds = 0.25f;
constexpr std::string_view kBoard = "board";
const fs::path kFileName = "data/gameservices.json";

// Counts a frame as 1/60 s and adds two spare frames to cover rounding and the frame that delivers
// the result: 0.25 s gives 15 + 2 = 17.
int FramesFor(float seconds) { return static_cast<int>(seconds * 60.0f) + 2; }

class GameServicesTest : public EngineTest {
 protected:
  GameServices& services() { return engine().gameServices; }
  // kFileName is relative to the engine's data folder, which is itself called data, so the full
  // path ends in data/data/gameservices.json.
  fs::path File() const { return temp_.path() / "data" / kFileName; }

  // Settings and achievements go in before SetUp, which receives the settings. The fixed date
  // makes stored rows predictable. Returns SetUp's answer, which is false when the mode is
  // "absent". Call it once for each new engine.
  bool Start(std::string_view mode = "works", std::string_view player = "Ada") {
    Settings& s = engine().settings;
    s.Set("servicesMode", std::string(mode));
    s.Set("servicesResultSeconds", kResultSeconds);
    s.Set("servicesPlayerName", std::string(player));
    s.Set("servicesDate", "2026-03-04");
    services().DefineAchievement("a0", "First", "one");
    services().DefineAchievement("a1", "Second", "two");
    return services().SetUp(s, engine().storage);
  }
  // Returns void because the ASSERT macros need that. The null callback shows that a caller may
  // ignore the result; the state is checked through signedIn() instead.
  void SignedIn() {
    services().SignIn(nullptr);
    RunFrames(FramesFor(kResultSeconds));
    ASSERT_TRUE(services().signedIn());
  }
  /// A new engine over the same data folder: what the platform kept across a restart.
  void Restart(std::string_view player = "Ada") {
    // The old engine must be gone before the new one is made: assigning directly would build the
    // second while the first still held the same folder. Pointers to the old engine's objects are
    // invalid after this.
    engine_.reset();
    engine_ = std::make_unique<Engine>(Config());
    ASSERT_TRUE(Start("works", player));
  }
  // Rows come in ranked order, at most ten, each as "player value date", for example "Ada 500
  // 2026-03-04".
  std::vector<std::string> Board() {
    std::vector<std::string> out;
    for (const GameServices::ScoreEntry& e : services().TopScores(kBoard, 10))
      out.push_back(e.player + " " + std::to_string(e.value) + " " + e.date);
    return out;
  }
  // Turns the object's canvas position into screen pixels and queues a press and a release there
  // with the same pointer id. The caller has to run a frame for the tap to take effect. Both the
  // object and the overlay must already exist, as the lookups are dereferenced directly.
  void TapCanvasPoint(const char* object) {
    const Vec3 p = engine().Find(object)->transform.position();
    const Vec2 px = engine()
                        .Find("GameServicesScreens")
                        ->GetComponent<Canvas>()
                        ->CanvasToScreen({p.x, p.y}, engine().screenWidth(), engine().screenHeight());
    engine().input.PointerDown(3, px.x, px.y);
    engine().input.PointerUp(3, px.x, px.y);
  }
};

TEST_F(GameServicesTest, ResultsComeAfterTheDelayBetweenFramesOnTheGameThread) {
  ASSERT_TRUE(Start());
  const std::thread::id game = std::this_thread::get_id();
  std::vector<std::string> log;
  services().SignIn([&](bool ok) {
    log.push_back(ok ? "in" : "out");
    if (std::this_thread::get_id() != game) log.push_back("off thread");
  });
  EXPECT_TRUE(log.empty()) << "never inside the call";
  EXPECT_FALSE(services().signedIn());
  // FramesFor gives 17, so 13 frames run here, about 0.217 s of the 0.25 s delay. The four after
  // the check bring the total to 17.
  RunFrames(FramesFor(kResultSeconds) - 4);
  EXPECT_TRUE(log.empty()) << "not before the delay";
  RunFrames(4);
  EXPECT_EQ(log, std::vector<std::string>{"in"});
  EXPECT_TRUE(services().signedIn());
}

TEST_F(GameServicesTest, SignedOutRequestsAreRefusedAndNothingIsKept) {
  ASSERT_TRUE(Start());
  std::vector<std::string> log;
  // A refusal is still answered through the callback, with false or an empty optional, and in the
  // order of the requests. Only the leaderboard call has no callback, so it is checked through
  // showing().
  services().ReportScore(100, kBoard, [&](bool ok) { log.push_back(ok ? "score ok" : "score refused"); });
  services().ReportProgress("a0", 100.0, [&](bool ok) { log.push_back(ok ? "ach ok" : "ach refused"); });
  services().LoadPlayerCentredScore(
      kBoard, [&](std::optional<GameServices::LoadedScore> s) { log.push_back(s ? "loaded" : "none"); });
  services().ShowLeaderboard(kBoard);
  RunFrames(FramesFor(kResultSeconds));
  EXPECT_EQ(log, (std::vector<std::string>{"score refused", "ach refused", "none"}));
  EXPECT_FALSE(services().showing());
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(GameServicesTest, KeepsEachPlayersBestRankedAndReadsBackThePlayersOwnRow) {
  ASSERT_TRUE(Start("works", "Ada"));
  SignedIn();
  services().ReportScore(500, kBoard, nullptr);
  services().ReportScore(300, kBoard, nullptr);  // lower: the best stays
  // Each restart signs in another player on the same file, so the board gathers rows from three
  // players.
  Restart("Bob");
  SignedIn();
  services().ReportScore(900, kBoard, nullptr);
  Restart("Cy");
  SignedIn();
  services().ReportScore(500, kBoard, nullptr);  // equal to Ada's, later: ranked after her
  EXPECT_EQ(Board(),
            (std::vector<std::string>{"Bob 900 2026-03-04", "Ada 500 2026-03-04", "Cy 500 2026-03-04"}));

  std::optional<GameServices::LoadedScore> own;
  services().LoadPlayerCentredScore(kBoard, [&](std::optional<GameServices::LoadedScore> s) { own = s; });
  RunFrames(FramesFor(kResultSeconds));
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(own->formattedValue, "500");
  // Ties do not share a rank: Ada and Cy both have 500, yet Cy is third because that score came
  // later.
  EXPECT_EQ(own->rank, 3);
}

TEST_F(GameServicesTest, ProgressOnlyRisesAndUnlocksOnceWithItsDateForKnownAchievements) {
  ASSERT_TRUE(Start());
  SignedIn();
  // Starts as true so that the later EXPECT_FALSE also proves the callback ran.
  bool unknownAccepted = true;
  services().ReportProgress("nope", 100.0, [&](bool ok) { unknownAccepted = ok; });
  services().ReportProgress("a0", 40.0, nullptr);
  // Progress shows at once; only the callback waits for the delay.
  EXPECT_EQ(services().ProgressOf("a0").percent, 40.0);
  EXPECT_TRUE(services().ProgressOf("a0").date.empty()) << "locked until 100";
  services().ReportProgress("a0", 100.0, nullptr);
  services().ReportProgress("a0", 10.0, nullptr);
  RunFrames(FramesFor(kResultSeconds));
  EXPECT_FALSE(unknownAccepted);
  // Reading after a restart shows that the 100 and its date were saved, and that the later report
  // of 10 lowered neither.
  Restart();
  EXPECT_EQ(services().ProgressOf("a0").percent, 100.0);
  EXPECT_EQ(services().ProgressOf("a0").date, "2026-03-04");
  EXPECT_EQ(services().ProgressOf("a1").percent, 0.0);
}

TEST_F(GameServicesTest, FailedSignInAndAbsentPlatform) {
  ASSERT_TRUE(Start("signInFails"));
  std::vector<bool> results;
  services().SignIn([&](bool ok) { results.push_back(ok); });
  RunFrames(FramesFor(kResultSeconds));
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(services().signedIn());

  // Restart() cannot be used here, as it asserts that Start succeeds in "works" mode.
  engine_.reset();
  engine_ = std::make_unique<Engine>(Config());
  EXPECT_FALSE(Start("absent"));
  EXPECT_FALSE(services().available());
  int calls = 0;
  services().SignIn([&](bool) { ++calls; });
  services().ReportScore(5, kBoard, [&](bool) { ++calls; });
  services().LoadPlayerCentredScore(kBoard, [&](std::optional<GameServices::LoadedScore>) { ++calls; });
  services().ShowAchievements();
  // Twice the usual wait, 34 frames, so that a late answer would still be counted.
  RunFrames(FramesFor(kResultSeconds) * 2);
  EXPECT_EQ(calls, 0) << "an absent platform answers nothing";
  EXPECT_FALSE(services().showing());
}

// One starting state of the save file. A null text means that no file is written, and kept lists
// the rows expected afterwards in Board()'s format.
struct BadFile {
  const char* name;
  const char* text;
  std::vector<std::string> kept;
};

TEST_F(GameServicesTest, MissingOrCorruptFileStartsEmptyAndKeepsOnlyWellFormedRows) {
  // In the last case one row out of eight survives. The others fail on a negative score, a score
  // given as text, a missing or malformed date, an empty name, or not being an object. The second
  // "Ok" row is dropped as a duplicate even though its 99 beats 70: the first row for a player
  // wins.
  const BadFile cases[] = {
      {"missing", nullptr, {}},
      {"not json", "{\"leaderboards\": {\"board\": [", {}},
      {"not an object", "[1, 2, 3]", {}},
      {"wrong shapes", R"({"leaderboards": 5, "achievements": {"a0": 1}})", {}},
      {"bad rows",
       R"({"leaderboards": {"board": [
           {"player": "Ok", "score": 70, "date": "2026-01-02"},
           {"player": "Neg", "score": -5, "date": "2026-01-02"},
           {"player": "Text", "score": "12x", "date": "2026-01-02"},
           {"player": "NoDate", "score": 9},
           {"player": "BadDate", "score": 9, "date": "yesterday"},
           {"player": "", "score": 9, "date": "2026-01-02"},
           {"player": "Ok", "score": 99, "date": "2026-01-03"},
           7]}})",
       {"Ok 70 2026-01-02"}},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: the old engine goes before its folder is deleted, and the file is in
    // place before the new engine starts and loads it.
    engine_.reset();
    fs::remove_all(temp_.path() / "data");
    if (c.text) WriteText(File(), c.text);
    engine_ = std::make_unique<Engine>(Config());
    ASSERT_TRUE(Start());
    EXPECT_EQ(Board(), c.kept);
    EXPECT_EQ(services().ProgressOf("a0").percent, 0.0);
    // Still works: the next report makes a whole, readable file.
    SignedIn();
    services().ReportScore(10, kBoard, nullptr);
    // With exceptions turned off, a parse error yields a discarded value, which is not an object,
    // so the check below covers both.
    const nlohmann::json written = nlohmann::json::parse(ReadText(File()), nullptr, false);
    EXPECT_TRUE(written.is_object());
  }
}

TEST_F(GameServicesTest, WritesReplaceTheFileWholeAndALeftoverTemporaryFileIsCleared) {
  ASSERT_TRUE(Start());
  SignedIn();
  services().ReportScore(40, kBoard, nullptr);
  const std::string before = ReadText(File());
  // Makes the storage fail at the rename step, after which the old content must still be there and
  // no temporary file left behind.
  engine().storage.fault = Storage::Fault::Rename;
  services().ReportScore(80, kBoard, nullptr);
  EXPECT_EQ(ReadText(File()), before) << "a failed write keeps the old file";
  EXPECT_FALSE(fs::exists(File().string() + ".tmp"));

  WriteText(File().string() + ".tmp", "{\"half\":");
  Restart();
  EXPECT_FALSE(fs::exists(File().string() + ".tmp"));
  // The 80 never reached the disk, so the restarted engine knows only the 40.
  EXPECT_EQ(Board(), std::vector<std::string>{"Ada 40 2026-03-04"});
}

// A player's first row on a board, on a new board and for an achievement comes at a game over,
// and the sign-in reads the player's place back in play: none of it reaches malloc, whatever the
// length of the name or the board's id.
TEST_F(GameServicesTest, FirstRowsAndThePlayersPlaceAllocateNothing) {
  ASSERT_TRUE(Start("works", "Ada"));
  SignedIn();
  services().ReportScore(500, kBoard, nullptr);
  Restart("Bob");
  SignedIn();
  services().ReportScore(300, kBoard, nullptr);
  // The name is 24 bytes and the new board's id 46, both beyond the in-place buffer of the common
  // std::string implementations, so a careless copy would show up as a malloc call.
  const std::string player = "Someone with a long name";
  Restart(player);
  SignedIn();
  // Finishes the writes still queued from the set-up, so that they are not counted in the window
  // that starts below.
  engine().storage.Flush();

  const std::string_view newBoard = "a board whose id is longer than a short string";
  std::size_t before = MallocCalls();
  services().ReportScore(400, kBoard, nullptr);
  services().ReportProgress("a0", 100.0, nullptr);
  const std::optional<GameServices::LoadedScore> own = services().PlayerScore(kBoard);
  // Flushing inside the counted window makes the write itself part of the measurement, not just
  // the call that queued it.
  engine().storage.Flush();
  EXPECT_EQ(MallocCalls() - before, 0u);
  ASSERT_TRUE(own.has_value());
  // 400 falls between Ada's 500 and Bob's 300.
  EXPECT_EQ(own->rank, 2);
  EXPECT_EQ(own->formattedValue, "400");

  Restart("Zed");
  SignedIn();
  engine().storage.Flush();
  before = MallocCalls();
  services().ReportScore(20, newBoard, nullptr);
  engine().storage.Flush();
  EXPECT_EQ(MallocCalls() - before, 0u);

  // Reads everything back from disk, so rows made without allocating are also shown to be saved
  // correctly.
  Restart(player);
  EXPECT_EQ(Board(), (std::vector<std::string>{"Ada 500 2026-03-04", player + " 400 2026-03-04",
                                               "Bob 300 2026-03-04"}));
  EXPECT_EQ(services().ProgressOf("a0").percent, 100.0);
  ASSERT_EQ(services().TopScores(newBoard, 5).size(), 1u);
  EXPECT_EQ(services().TopScores(newBoard, 5)[0].player, "Zed");
}

// The file is the JSON library's own one-space layout of what it holds, whatever the names, the
// percent or a byte that is not UTF-8; and a save once the buffers are sized reaches no malloc.
TEST_F(GameServicesTest, TheFileIsTheLibrarysLayoutAndALaterSaveAllocatesNothing) {
  // The second name needs JSON escapes and holds two- and four-byte UTF-8 characters; the third
  // ends in the DEL byte. Their lengths of 3, 12 and 2 bytes give the scores 103, 112 and 102.
  const std::string players[] = {"Ada", "Zo\"e\\ \xC3\xA9\xF0\x9F\x98\x80", "x\x7F"};
  for (const std::string& player : players) {
    Restart(player);
    SignedIn();
    services().ReportScore(100 + static_cast<std::int64_t>(player.size()), kBoard, nullptr);
    services().ReportScore(7, "other board", nullptr);
  }
  services().ReportProgress("a0", 37.5, nullptr);
  services().ReportProgress("a1", 100.0, nullptr);
  // A rise on rows that exist (first rows: the test above). The earlier saves
  // are on the disk first (the first one made the folder); the two saves' own writes count.
  engine().storage.Flush();
  const std::size_t before = MallocCalls();
  services().ReportScore(5000, kBoard, nullptr);
  services().ReportProgress("a0", 62.5, nullptr);
  engine().storage.Flush();
  EXPECT_EQ(MallocCalls() - before, 0u);

  // The byte 0xC3 opens a two-byte character but "(" cannot continue it, so the file must hold the
  // replacement character U+FFFD, bytes EF BF BD, in its place.
  Restart("bad\xC3(");
  SignedIn();
  services().ReportScore(1, kBoard, nullptr);
  const std::string text = ReadText(File());
  // ordered_json keeps the keys in file order. The plain json type sorts them, so its dump could
  // differ from a correct file.
  const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << text;
  EXPECT_EQ(text, j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace));
  const auto& board = j.at("leaderboards").at("board");
  ASSERT_EQ(board.size(), 4u) << text;
  EXPECT_EQ(board[1].at("player"), players[1]);
  // Rows in the file stay in the order of first report, not by rank: the third player is still at
  // index 2 after rising from 102 to 5000.
  EXPECT_EQ(board[2].at("score"), 5000);
  EXPECT_EQ(board[3].at("player"), "bad\xEF\xBF\xBD(");
  EXPECT_EQ(j["achievements"][0].at("percent"), 62.5);
  EXPECT_EQ(j["achievements"][1].at("percent"), 100.0);
}

struct NameCase {
  const char* name;
  std::string setting;
  std::string shown;
};

TEST_F(GameServicesTest, PlayerNamesAreDataCleanedAndCut) {
  // The limit counts bytes but never splits a character: 23 letters and a two-byte one make 25
  // bytes, and cutting inside the last would leave half of it, so 23 remain. Each control byte
  // becomes one "?", outer spaces are trimmed, and a name with nothing left falls back to
  // "Player".
  const NameCase cases[] = {
      {"plain", "Ada", "Ada"},
      {"format and path text", "%s%n../x", "%s%n../x"},
      {"control bytes", "a\nb\tc", "a?b?c"},
      {"padded", "  Ada  ", "Ada"},
      {"long", std::string(30, 'x'), std::string(GameServices::kMaxNameBytes, 'x')},
      {"long multibyte cut on a character", std::string(23, 'x') + "\xC3\xA9", std::string(23, 'x')},
      {"blank", "   ", "Player"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.reset();
    engine_ = std::make_unique<Engine>(Config());
    ASSERT_TRUE(Start("works", c.setting));
    EXPECT_EQ(services().playerName(), c.shown);
  }
}

TEST_F(GameServicesTest, ScreensOpenOverEverythingAndCloseByButtonBackKeyOrEscape) {
  ASSERT_TRUE(Start());
  SignedIn();
  services().ReportScore(40, kBoard, nullptr);
  services().ShowLeaderboard(kBoard);
  ASSERT_EQ(services().screen(), GameServices::Screen::Leaderboard);
  // Find also returns inactive objects, which lets the checks below tell a hidden screen from a
  // missing one.
  GameObject* overlay = engine().Find("GameServicesScreens");
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->activeInHierarchy());
  EXPECT_TRUE(engine().Find("Leaderboard")->activeInHierarchy());
  EXPECT_FALSE(engine().Find("Achievements")->activeInHierarchy());
  RunFrames(1);
  // The tap only queues input; the frame after it is what closes the screen.
  TapCanvasPoint("ServicesClose");
  RunFrames(1);
  EXPECT_FALSE(services().showing());
  EXPECT_FALSE(overlay->activeInHierarchy());

  for (Input::Key key : {Input::Key::Escape, Input::Key::Back}) {
    services().ShowAchievements();
    RunFrames(1);
    EXPECT_TRUE(engine().Find("Achievements")->activeInHierarchy());
    engine().input.KeyDown(key);
    RunFrames(1);
    EXPECT_FALSE(services().showing());
    EXPECT_FALSE(engine().input.backPressed()) << "the key was the screen's, not the game's";
    // Releases the key and runs a frame, so the next pass starts with nothing held down.
    engine().input.KeyUp(key);
    RunFrames(1);
  }
}

}  // namespace
