/*
 * Tests recorded runs on three levels: the executable records a run and plays it back in child
 * processes, Replay turns its data into bytes and back in memory, and ReplayRecorder numbers,
 * captures and prunes recordings. In the process tests a first run leaves a replay in the data
 * folder; a test may alter its bytes, then hands the file to Game with --replay and compares dumps
 * and reports. Exit code 0 goes with a replay that played as recorded, even a truncated one, and 2
 * with one that was refused or ended differently.
 */
#include "app/AllocCounter.h"
#include "app/GameSession.h"
#include "app/Replay.h"
#include "app/ReplayRecorder.h"
#include "platform/Input.h"
#include "platform/SpriteAtlas.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "support/Saves.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::vector<std::string> kHeadlessEnv{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

// Starts from the menu, then jumps and fires through the ready prompt into play.
constexpr const char* kScript =
    "200 press 640 360\n205 release 640 360\n400 press jump\n420 release jump\n430 press fire\n"
    "460 release fire\n500 press jump\n530 release jump\n600 press fire\n700 release fire\n";

// The report as the file has it, without the timings, which are measured and never repeat.
std::string ReportWithoutTimings(const std::string& path) {
  // Keys of a json object are kept sorted, so two reports with equal contents give equal text.
  json j = json::parse(testsupport::ReadText(path));
  j.erase("frameCost");
  return j.dump();
}

class ReplayRun : public ::testing::Test {
 protected:
  // The runs recorded here play the game, past the first start's privacy question.
  void SetUp() override { testsupport::WriteAcceptedSave(Data()); }
  std::string Path(const std::string& name) const { return folder_ / name; }
  std::string Data() const { return folder_ / "data"; }

  testsupport::ChildResult Game(std::vector<std::string> args) {
    return testsupport::RunGameExe(args, kHeadlessEnv, folder_.path());
  }

  /// Plays the script headless for frames frames, dumping at each of dumpFrames, and returns
  /// the path of the replay it recorded.
  std::string Record(int frames, const std::vector<int>& dumpFrames) {
    testsupport::WriteText(Path("script.txt"), kScript);
    std::vector<std::string> args{
        "--headless",       "--seed",     "11",   "--frames", std::to_string(frames), "--input",
        Path("script.txt"), "--data-dir", Data(), "--report", Path("rec.json")};
    for (int f : dumpFrames)
      args.insert(args.end(), {"--dump", std::to_string(f) + ":" + Path("rec" + std::to_string(f))});
    const testsupport::ChildResult r = Game(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // No recording gives an empty string, which callers check before going on. front() is this
    // run's file as long as the data folder held no earlier one.
    return Replays().empty() ? std::string() : Replays().front();
  }

  std::vector<std::string> Replays() const {
    std::vector<std::string> out;
    // With ec given, a missing folder yields an empty list instead of an exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(Data()) / "replays", ec))
      out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  testsupport::TempFolder folder_;
};

TEST_F(ReplayRun, AHeadlessReplayReproducesTheRecordedRunsDumpAndReport) {
  const std::string replay = Record(900, {900});
  ASSERT_FALSE(replay.empty()) << "the run left no replay";
  // Read between the two runs, because the recorded run may write the save itself and the playback
  // must not.
  const std::string saveBefore = testsupport::ReadText(Data() + "/data/com.morvel.dashbrawlers.txt");

  const testsupport::ChildResult r = Game(
      {"--headless", "--replay", replay, "--dump", "900:" + Path("play900"), "--report", Path("play.json")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(testsupport::ReadText(Path("rec900")), testsupport::ReadText(Path("play900")));
  EXPECT_EQ(ReportWithoutTimings(Path("rec.json")), ReportWithoutTimings(Path("play.json")));

  const json report = json::parse(testsupport::ReadText(Path("rec.json")));
  ASSERT_FALSE(report.at("runs").empty());
  for (const json& run : report.at("runs")) EXPECT_EQ(run.at("replay"), "replays/run-00000001.dbr");
  EXPECT_EQ(Replays().size(), 1u) << "a playback records nothing";
  EXPECT_EQ(testsupport::ReadText(Data() + "/data/com.morvel.dashbrawlers.txt"), saveBefore)
      << "a playback leaves the player's save alone";
}

// The first scene is part of what a run starts from.
TEST_F(ReplayRun, ARunOfAnotherFirstSceneReplaysInThatScene) {
  ASSERT_EQ(Game({"--headless", "--scene", "sandbox", "--seed", "4", "--frames", "200", "--data-dir", Data(),
                  "--dump", "200:" + Path("rec200")})
                .exitCode,
            0);
  ASSERT_EQ(Replays().size(), 1u);
  // No --scene or --seed is passed, so both must come from the replay.
  const testsupport::ChildResult r =
      Game({"--headless", "--replay", Replays().front(), "--dump", "200:" + Path("play200")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(testsupport::ReadText(Path("rec200")), testsupport::ReadText(Path("play200")));
}

// A window run on the real clock: its frame times are whatever the machine gave, and the
// headless playback must still land on the same frame state.
TEST_F(ReplayRun, AWindowRunOnTheRealClockReplaysHeadlessExactly) {
  if (!fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "no xvfb-run";
  testsupport::WriteText(Path("script.txt"), kScript);
  const testsupport::ChildResult window = testsupport::RunChild(
      "/usr/bin/xvfb-run",
      {"-a", DB_GAME_EXE, "--seed", "11", "--frames", "720", "--input", Path("script.txt"), "--data-dir",
       Data(), "--dump", "720:" + Path("rec720"), "--report", Path("rec.json")},
      // The X and D-Bus client libraries keep allocations to the end of the process, which the
      // leak checker of a sanitizer build would count as the game's.
      {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, folder_.path());
  ASSERT_EQ(window.exitCode, 0) << window.err;
  ASSERT_EQ(Replays().size(), 1u);

  Replay recorded;
  std::string why;
  ASSERT_EQ(Replay::Parse(testsupport::ReadText(Replays().front()), recorded, why), Replay::Status::Whole)
      << why;
  ASSERT_EQ(recorded.frames.size(), 720u);
  // Counts frame steps more than 0.0001 s away from 1/60 s: a step of 0.0168 s is off by 0.00013
  // and counts. At least one is needed, or the playback below would prove nothing about uneven
  // frame times.
  int offBeat = 0;
  for (std::size_t i = 1; i < recorded.frames.size(); ++i)
    if (std::fabs(recorded.frames[i].clock - recorded.frames[i - 1].clock - 1.0 / 60.0) > 1e-4) ++offBeat;
  EXPECT_GT(offBeat, 0) << "a window run on the real clock never keeps exactly 1/60 s";

  const testsupport::ChildResult r = Game({"--headless", "--replay", Replays().front(), "--dump",
                                           "720:" + Path("play720"), "--report", Path("play.json")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(testsupport::ReadText(Path("rec720")), testsupport::ReadText(Path("play720")));
  EXPECT_EQ(ReportWithoutTimings(Path("rec.json")), ReportWithoutTimings(Path("play.json")));
}

// How a replay file goes wrong, and what the refusal must say.
struct Refusal {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; it changes the
  // file's bytes in place.
  void (*spoil)(std::string& bytes);
  std::vector<std::string> extraArgs;
  const char* says;
};

// Changes the contents rather than the bytes: Serialize works out the checksums afresh, so the
// result gets past them and has to be caught by a later check. When Parse fails, ASSERT returns
// before bytes is assigned and the caller's copy stays as it was. change must be a lambda without
// captures.
void Rewrite(std::string& bytes, void (*change)(Replay&)) {
  Replay r;
  std::string why;
  ASSERT_EQ(Replay::Parse(bytes, r, why), Replay::Status::Whole) << why;
  change(r);
  r.recordedFrames = static_cast<std::uint32_t>(r.frames.size());
  bytes = r.Serialize();
}

// The cases go from the outer checks inward: the file's kind, its version, the checksums of header
// and frames, then contents that are whole but do not fit this run. Two of the last group use
// Rewrite, because a plain byte change would already fail a checksum; OtherSeed leaves the file
// alone and differs by its arguments.
const Refusal kRefusals[] = {
    {"NotAReplay", [](std::string& b) { b = "not a replay at all"; }, {}, "not a replay file"},
    {"LaterVersion", [](std::string& b) { b[8] = 2; }, {}, "format version 2"},
    {"HeaderChanged", [](std::string& b) { b[16] ^= 0x01; }, {}, "header does not match its checksum"},
    {"FrameChanged",
     [](std::string& b) {
       // The low byte of the first frame's clock: still a number, no longer the recorded one.
       const std::uint32_t header = static_cast<unsigned char>(b[12]) | static_cast<unsigned char>(b[13])
                                                                            << 8;
       // header is the length from bytes 12 and 13, low byte first: 0x2C and 0x01 would make 0x2C
       // | 0x01 << 8 = 300. The header begins at 16 and 4 more bytes lie between it and the
       // frames, so the byte changed would be 320. Two bytes are enough while the header is
       // shorter than 65536.
       b[16 + header + 4] ^= 0x01;
     },
     {},
     "frames do not match their checksum"},
    {"OtherSeed", [](std::string&) {}, {"--seed", "12"}, "seed 11, not 12"},
    {"OtherContent",
     [](std::string& b) { Rewrite(b, [](Replay& r) { r.content ^= 1u; }); },
     {},
     "other game content"},
    {"CarriesAPath",
     [](std::string& b) { Rewrite(b, [](Replay& r) { r.sets.push_back("fontPath=/etc/passwd"); }); },
     {},
     "settings"},
};

class RefusedReplay : public ReplayRun, public ::testing::WithParamInterface<Refusal> {};

// The recording is made anew for each case and spoilt in a copy. The dump asked for at frame 10 is
// the witness: had playback got that far, the file d10 would exist.
TEST_P(RefusedReplay, SaysWhyAndExitsTwoBeforePlaying) {
  const std::string replay = Record(300, {});
  ASSERT_FALSE(replay.empty());
  std::string bytes = testsupport::ReadText(replay);
  GetParam().spoil(bytes);
  testsupport::WriteText(Path("spoilt.dbr"), bytes);
  std::vector<std::string> args{"--headless", "--replay", Path("spoilt.dbr"), "--dump", "10:" + Path("d10")};
  args.insert(args.end(), GetParam().extraArgs.begin(), GetParam().extraArgs.end());
  const testsupport::ChildResult r = Game(args);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("d10"))) << "nothing was played";
}

INSTANTIATE_TEST_SUITE_P(Spoilt, RefusedReplay, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayRun, ATruncatedReplayPlaysToWhereItEndsAndSaysSo) {
  const std::string replay = Record(900, {300});
  ASSERT_FALSE(replay.empty());
  const std::string bytes = testsupport::ReadText(replay);
  // Keeps 60 percent of the bytes, so a file of 10000 keeps 6000. The cut must fall after frame
  // 300, which is dumped, and before the end, as the bounds on frames check.
  testsupport::WriteText(Path("cut.dbr"), bytes.substr(0, bytes.size() * 6 / 10));
  const testsupport::ChildResult r = Game({"--headless", "--replay", Path("cut.dbr"), "--dump",
                                           "300:" + Path("play300"), "--report", Path("play.json")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("truncated"), std::string::npos) << r.err;
  const int frames = json::parse(testsupport::ReadText(Path("play.json"))).at("frames");
  EXPECT_GT(frames, 300);
  EXPECT_LT(frames, 900);
  EXPECT_EQ(testsupport::ReadText(Path("rec300")), testsupport::ReadText(Path("play300")))
      << "the frames it has play as recorded";
}

// A later game that plays a recording differently must say so rather than pass it off.
TEST_F(ReplayRun, AReplayThatEndsOtherwiseThanRecordedSaysSo) {
  const std::string replay = Record(900, {});
  ASSERT_FALSE(replay.empty());
  std::string bytes = testsupport::ReadText(replay);
  // The file is whole by its checksums and is not refused; the stored best score, now 10 too high,
  // is what the end of the playback fails to match.
  Rewrite(bytes, [](Replay& r) { r.bestScore += 10; });
  testsupport::WriteText(Path("other.dbr"), bytes);
  const testsupport::ChildResult r = Game({"--headless", "--replay", Path("other.dbr")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("does not play back as recorded"), std::string::npos) << r.err;
}

// A small replay with every kind of event, for the reader's own tests.
Replay Sample() {
  // Frame i has the clock i / 60. Pointer events lie in one list, and a frame names its share by
  // first index and count: frame 4 takes one event from index 1, the release. ReadsBackWhatItWrote
  // checks several of these numbers directly, so a change here has to be made there too.
  Replay r;
  r.seed = 9;
  r.name = "replays/run-00000003.dbr";
  r.sets = {"testStage=4", "cameraShake=off"};
  r.hasSave = true;
  r.save = "{\"bestScore\": 40}";
  r.pointers = {{PointerEvent::Kind::Down, 1, 320.0f, 360.0f, true},
                {PointerEvent::Kind::Up, 1, 321.5f, 360.0f, true}};
  for (int i = 0; i < 30; ++i) {
    Replay::Frame f;
    f.clock = i / 60.0;
    if (i == 3) f.pointerCount = 1;
    if (i == 4) {
      f.firstPointer = 1;
      f.pointerCount = 1;
    }
    if (i == 5) f.keysDown = 1u << static_cast<int>(Input::Key::Space);
    if (i == 6) f.keysUp = 1u << static_cast<int>(Input::Key::Space);
    if (i == 7) {
      // Two different numbers, so a reader that mixed up the fields would be noticed.
      f.backgrounds = 1;
      f.backgroundCount = 2;
    }
    r.frames.push_back(f);
  }
  r.recordedFrames = 30;
  return r;
}

TEST(ReplayFile, ReadsBackWhatItWrote) {
  const Replay a = Sample();
  Replay b;
  std::string why;
  ASSERT_EQ(Replay::Parse(a.Serialize(), b, why), Replay::Status::Whole) << why;
  EXPECT_EQ(b.seed, 9u);
  EXPECT_EQ(b.name, a.name);
  EXPECT_EQ(b.sets, a.sets);
  EXPECT_EQ(b.save, a.save);
  ASSERT_EQ(b.frames.size(), 30u);
  ASSERT_EQ(b.pointers.size(), 2u);
  EXPECT_EQ(b.pointers[1].x, 321.5f);
  EXPECT_EQ(b.pointers[1].kind, PointerEvent::Kind::Up);
  EXPECT_EQ(b.frames[4].firstPointer, 1u);
  EXPECT_EQ(b.frames[5].keysDown, a.frames[5].keysDown);
  EXPECT_EQ(b.frames[6].keysUp, a.frames[6].keysUp);
  EXPECT_EQ(b.frames[7].backgroundCount, 2);
  EXPECT_EQ(b.frames[7].backgrounds, 1);
  // The clock must come back to the last bit, as playback is held to the exact recorded state; the
  // same division gives the same double.
  EXPECT_EQ(b.frames[29].clock, 29 / 60.0);
}

// The file comes from outside: no cut and no changed byte may crash the reader or pass as whole.
TEST(ReplayFile, EveryCutAndEveryDamagedByteIsCaught) {
  const std::string bytes = Sample().Serialize();
  Replay r;
  std::string why;
  // n stops short of the full size, as the uncut file is whole. One r serves all the calls, so the
  // limit of 30 also fails if frames pile up from one Parse to the next.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const Replay::Status s = Replay::Parse(bytes.substr(0, n), r, why);
    ASSERT_NE(s, Replay::Status::Whole) << "cut at " << n;
    EXPECT_LE(r.frames.size(), 30u);
  }
  // A fixed seed gives the same 4000 damages each time, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 4000; ++i) {
    std::string spoilt = bytes;
    const std::size_t at = random() % spoilt.size();
    // From 1 to 255: a flip of 0 would leave the byte as it was and the file whole.
    const auto flip = static_cast<char>(1 + random() % 255);
    spoilt[at] = static_cast<char>(spoilt[at] ^ flip);
    ASSERT_NE(Replay::Parse(spoilt, r, why), Replay::Status::Whole) << "byte " << at;
  }
}

TEST(ReplayFile, PathsAndAddressesNeverTravel) {
  for (const char* s :
       {"fontPath=/x", "privacyPolicyUrl=http://x", "dataDir=/tmp", "=1", "no equals", "a b=1"})
    EXPECT_FALSE(Replay::SetTravels(s)) << s;
  for (const char* s : {"testStage=3", "timeSpeed=0.5", "sidesSwapped=true", "advertRewardedMode=fails"})
    EXPECT_TRUE(Replay::SetTravels(s)) << s;
}

struct KeepCase {
  const char* name;
  std::vector<int> scores;  // oldest first
  std::vector<int> kept;    // indices into scores
};

// With 13 scores the ten newest are indices 3 to 12. BestIsOld adds index 1 with its 90, so 0 and
// 2 go; in BestIsNew the 70 at 12 is among the ten already, so ten stay. In the last case 0 and 1
// tie at 50 and the earlier one is kept beside 2 to 11.
const KeepCase kKeepCases[] = {
    {"FewerThanTen", {5, 0, 9}, {0, 1, 2}},
    {"BestIsOld", {10, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"BestIsNew", {10, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 70}, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"FirstToReachTheBest", {50, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
};

TEST(ReplayKeeping, TheTenNewestAndTheBestScoringStay) {
  for (const KeepCase& c : kKeepCases) {
    std::vector<std::pair<std::string, int>> files;
    // Numbering from 10 keeps two digits throughout, so sorting the names as text sorts them by
    // number.
    for (std::size_t i = 0; i < c.scores.size(); ++i)
      files.emplace_back("run-" + std::to_string(10 + i), c.scores[i]);
    std::vector<std::string> kept = ReplayRecorder::Kept(files);
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> want;
    for (int i : c.kept) want.push_back("run-" + std::to_string(10 + i));
    EXPECT_EQ(kept, want) << c.name;
  }
}

// Through the data folder: older recordings go when a new one is kept, the best one stays.
TEST(ReplayKeeping, KeepingANewRecordingRemovesTheOldOnes) {
  testsupport::TempFolder folder;
  Storage storage(folder.path().string());
  ASSERT_TRUE(storage.CreateFolder("replays"));
  for (int i = 1; i <= 12; ++i) {
    Replay old = Sample();
    // Number 2 is the best but older than the ten newest, 4 to 13, so it has to outlive 1 and 3.
    old.bestScore = i == 2 ? 500 : 10;
    char name[32];
    std::snprintf(name, sizeof name, "replays/run-%08d.dbr", i);
    old.name = name;
    ASSERT_TRUE(storage.WriteReplace(name, old.Serialize()));
  }
  ASSERT_TRUE(storage.WriteReplace("replays/notes.txt", "mine"));
  ReplayRecorder recorder;
  recorder.Start(storage, Sample());
  EXPECT_EQ(recorder.name(), "replays/run-00000013.dbr");
  std::string error;
  ASSERT_TRUE(recorder.Keep(storage, error)) << error;
  std::vector<std::string> want{"notes.txt", "run-00000002.dbr"};
  for (int i = 4; i <= 13; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "run-%08d.dbr", i);
    want.push_back(name);
  }
  std::sort(want.begin(), want.end());
  EXPECT_EQ(storage.List("replays"), want);
  Replay kept;
  std::string why;
  EXPECT_EQ(Replay::Parse(*storage.Read("replays/run-00000013.dbr"), kept, why), Replay::Status::Whole)
      << why;
}

TEST(ReplayRecording, CapturingAFrameAllocatesNothing) {
  testsupport::TempFolder folder;
  Storage storage(folder.path().string());
  ReplayRecorder recorder;
  recorder.Start(storage, Sample());
  Input input;
  // Taken after Start, whose own allocations are allowed; from here on Capture has to work in
  // memory it already holds.
  const std::size_t before = HeapAllocations();
  for (int i = 0; i < 5000; ++i) {
    input.PointerDown(1, 100.0f, 200.0f);
    input.PointerMove(1, 110.0f, 200.0f);
    input.KeyDown(Input::Key::Space);
    recorder.Capture(input, i / 60.0);
    input.BeginFrame();
  }
  EXPECT_EQ(HeapAllocations() - before, 0u);
  // Guards against passing by recording nothing. The 30 frames of the Sample given to Start are
  // not in the count.
  EXPECT_EQ(recorder.frames(), 5000u);
}

// The same play with and without its recording: the game's own allocations are all there is.
TEST(ReplayRecording, ARecordedSessionAllocatesNoMoreThanAnUnrecordedOne) {
  // Plays the same seed and script either way and returns the allocations made between frames 400
  // and 900; loading the scene falls before that and is not counted.
  auto allocations = [](bool record) {
    // Declared before the session, so the folder outlives it and is still there while the session
    // shuts down.
    testsupport::TempFolder folder;
    CommandLine cl;
    cl.headless = true;
    cl.seedGiven = true;
    cl.seed = 11;
    cl.dataDir = folder / "data";
    GameSession session(cl, DB_ASSETS_DIR);
    // Comes before the first scene loads, so the recording covers the run from its start.
    if (record) session.StartRecording();
    EXPECT_TRUE(session.LoadFirstScene());
    ScriptedInput script;
    std::string error;
    EXPECT_TRUE(script.Parse(kScript, "script", error)) << error;
    session.AddScript(std::move(script));
    while (session.engine().time.frameCount < 400) session.Step();
    // The count is the whole process's: the threads beside the game (the art's check, the
    // writer) are done or idle first, and the writer's work from the counted frames is in it.
    session.engine().atlas.ThrowIfPageCorrupt(true);
    session.engine().storage.Flush();
    const std::size_t before = HeapAllocations();
    while (session.engine().time.frameCount < 900) session.Step();
    session.engine().storage.Flush();
    return HeapAllocations() - before;
  };
  EXPECT_EQ(allocations(true), allocations(false));
}

}  // namespace
