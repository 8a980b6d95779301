/*
 * Runs the game executable headless in child processes and checks what it asks at launch: the
 * privacy question, the rating offer, and whether the options switches last. Play writes an input
 * script, starts one run and hands back its exit code, error text, report and dump, which the
 * tests hold against the save left behind. The runs of one test share a data folder, so a run
 * starts from the save the previous one left unless the test rewrites or removes it. Points to
 * press are worked out in pixels from canvas positions.
 */
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Saves.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using testsupport::ReadText;
using testsupport::TempFolder;
using testsupport::WriteText;

// The executable on a 1280x720 screen: the canvas is the view's 76.5 units high, its origin the
// screen centre, so a canvas point is this many pixels from it.
constexpr float kPixelsPerUnit = 720.0f / 76.5f;
// Canvas y grows upward and screen y downward, so y is subtracted. Adding 0.5 before the cast
// rounds to the nearest pixel, as long as the sum is not negative. For accept, (23, -16), x is 640
// + 216.47 + 0.5 = 856.97 and y is 360 + 150.59 + 0.5 = 511.09, which gives "856 511".
std::string Point(float x, float y) {
  return std::to_string(static_cast<int>(640.0f + x * kPixelsPerUnit + 0.5f)) + " " +
         std::to_string(static_cast<int>(360.0f - y * kPixelsPerUnit + 0.5f));
}
// The windows' buttons, on their row 16 below the window's centre; the menu's options button and
// the options panel's switches beside it.
const std::string kQuit = Point(-23.0f, -16.0f);
const std::string kPolicy = Point(0.0f, -16.0f);
const std::string kAccept = Point(23.0f, -16.0f);
const std::string kLater = Point(-11.5f, -16.0f);
const std::string kRate = Point(11.5f, -16.0f);
const std::string kOptions = Point(-52.5f, 24.25f);
const std::string kSounds = Point(-32.5f, 23.25f);
const std::string kMusic = Point(-15.5f, 23.25f);

// Two script lines, the release one frame after the press: Tap(10, "856 511") is "10 press 856
// 511" and "11 release 856 511". Both end in a newline, so taps and keys can be joined with + into
// one script.
std::string Tap(int frame, const std::string& point) {
  return std::to_string(frame) + " press " + point + "\n" + std::to_string(frame + 1) + " release " + point +
         "\n";
}
std::string Key(int frame, const std::string& key) {
  return std::to_string(frame) + " press " + key + "\n" + std::to_string(frame + 1) + " release " + key +
         "\n";
}

// dump stays null when Play was given no dump frame. A report or dump that is not valid JSON is
// held as a discarded value, on which at() throws, so exitCode and err are worth checking first.
struct Played {
  int exitCode = -1;
  std::string err;
  json report;
  json dump;
};

// The game executable with a data folder that lives across its runs, as an installation does.
class LaunchQuestionsTest : public ::testing::Test {
 protected:
  // Files are numbered by runs_, so a run is not judged by an earlier one's report or dump, while
  // data_ stays the same and carries the save over. A dumpFrame of 0 asks for no dump; screenshot
  // is passed on as it stands, in the form "55:path".
  Played Play(int frames, const std::string& script, int dumpFrame = 0, const std::string& screenshot = "") {
    ++runs_;
    const std::string name = "run" + std::to_string(runs_);
    const std::string input = temp_ / (name + ".txt");
    WriteText(input, script);
    std::vector<std::string> args{
        "--headless", "--seed",  "1",   "--frames", std::to_string(frames),  "--data-dir",
        data_,        "--input", input, "--report", temp_ / (name + ".json")};
    if (dumpFrame > 0) {
      args.push_back("--dump");
      args.push_back(std::to_string(dumpFrame) + ":" + (temp_ / (name + "-dump.json")));
    }
    if (!screenshot.empty()) {
      args.push_back("--screenshot");
      args.push_back(screenshot);
    }
    const testsupport::ChildResult r =
        testsupport::RunGameExe(args, {std::string("DB_ASSETS_DIR=") + DB_ASSETS_DIR}, temp_.path());
    Played out;
    out.exitCode = r.exitCode;
    out.err = r.err;
    out.report = json::parse(ReadText(temp_ / (name + ".json")), nullptr, false);
    if (dumpFrame > 0) out.dump = json::parse(ReadText(temp_ / (name + "-dump.json")), nullptr, false);
    return out;
  }
  json Save() const { return json::parse(ReadText(SavePath()), nullptr, false); }
  std::filesystem::path SavePath() const {
    return std::filesystem::path(data_) / "data" / "com.morvel.dashbrawlers.txt";
  }
  // Replaces the whole save, so a test can start from a chosen state: accepted true passes the
  // privacy question, and a rateCount of 2 brings up the rating offer on the next start.
  void WriteSave(bool accepted, int rateCount) {
    WriteText(SavePath(), json{{"bestScore", 0},
                               {"playMusic", true},
                               {"playSounds", true},
                               {"privacyPolicyAccepted", accepted},
                               {"rateCount", rateCount},
                               {"achievementsScore", {false, false, false}}}
                              .dump());
  }
  // A path that is not in the dump counts as inactive, and the first object with the path decides.
  static bool Active(const json& dump, const std::string& path) {
    for (const json& o : dump.at("objects"))
      if (o.at("path") == path) return o.at("active").get<bool>();
    return false;
  }
  static std::size_t Runs(const json& report) { return report.at("runs").size(); }

  TempFolder temp_;
  // Built from temp_, so temp_ must stay declared above it: members are initialised in declaration
  // order.
  const std::string data_ = temp_ / "data";
  int runs_ = 0;
};

TEST_F(LaunchQuestionsTest, AFreshInstallAsksOnceAcceptOpensTheGameAndTheNextStartSkipsTheQuestion) {
  // The dump at frame 5 comes before the press at 10 and so catches the question still up.
  const Played first = Play(40, Tap(10, kAccept), 5);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_TRUE(Active(first.dump, "Interface/Privacy/ObjectPrivacy"));
  EXPECT_FALSE(Active(first.dump, "Interface/Privacy/RateMenu"));
  EXPECT_EQ(Runs(first.report), 1u) << "the game scene opened after the accept";
  EXPECT_EQ(Save().at("privacyPolicyAccepted"), true);

  // No input this time: the run counted below can come only from the save the first start wrote.
  const Played second = Play(5, "", 1);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_FALSE(Active(second.dump, "Interface/Privacy/ObjectPrivacy"));
  EXPECT_EQ(Runs(second.report), 1u);
  EXPECT_EQ(second.report["runs"][0]["stages"][0]["frame"], 1) << "the game opens on the first frame";
}

TEST_F(LaunchQuestionsTest, TheKeyboardAnswersToo) {
  // Enter takes the focused button, accept; the arrows move the focus.
  const Played enter = Play(30, Key(5, "enter"));
  EXPECT_EQ(Runs(enter.report), 1u);
  EXPECT_EQ(Save().at("privacyPolicyAccepted"), true);
  std::filesystem::remove(SavePath());
  // With the save gone this start asks again. Focus goes from accept to policy to quit, and the
  // enter at frame 11 ends the run there, well short of the 30 frames asked for.
  const Played left = Play(30, Key(5, "left") + Key(8, "left") + Key(11, "enter"));
  EXPECT_EQ(left.exitCode, 0) << left.err;
  EXPECT_EQ(left.report.at("frames"), 11) << "two steps left of accept is quit";
  EXPECT_FALSE(std::filesystem::exists(SavePath())) << "nothing was accepted";
}

TEST_F(LaunchQuestionsTest, QuitAndTheBackKeyCloseTheApplicationWithoutAccepting) {
  for (const std::string& script : {Tap(10, kQuit), Key(10, "back"), Key(10, "escape")}) {
    // One data folder serves the three passes, since a quit leaves no save and the next start asks
    // again. 300 frames are asked for; a count of 10 shows the application closed on the frame of
    // the press, before the release at 11.
    const Played r = Play(300, script);
    EXPECT_EQ(r.exitCode, 0) << script << r.err;
    EXPECT_EQ(r.report.at("frames"), 10) << script;
    EXPECT_EQ(Runs(r.report), 0u) << script;
    EXPECT_FALSE(std::filesystem::exists(SavePath())) << "nothing was accepted: " << script;
  }
}

TEST_F(LaunchQuestionsTest, ThePolicyButtonLogsTheAddressHeadlessAndLeavesTheWindowUp) {
  const Played r = Play(30, Tap(10, kPolicy), 25);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("https://morvel.example/dashbrawlers/privacy"), std::string::npos) << r.err;
  EXPECT_TRUE(Active(r.dump, "Interface/Privacy/ObjectPrivacy"));
  EXPECT_EQ(Runs(r.report), 0u);
}

TEST_F(LaunchQuestionsTest, AnAddressThatIsNotHttpsIsRefusedWithAWarning) {
  for (const char* address : {"http://morvel.example/privacy", "file:///etc/passwd", "https://a b;reboot"}) {
    const std::string input = temp_ / "policy.txt";
    WriteText(input, Tap(10, kPolicy));
    // Started by hand because Play has no way to pass --set. The first two addresses have the
    // wrong scheme; the third is https but holds a space and a semicolon.
    const testsupport::ChildResult r =
        testsupport::RunGameExe({"--headless", "--frames", "20", "--data-dir", data_, "--input", input,
                                 "--set", std::string("privacyPolicyUrl=") + address},
                                {std::string("DB_ASSETS_DIR=") + DB_ASSETS_DIR}, temp_.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("refused"), std::string::npos) << address << ": " << r.err;
    // A refused address must not get as far as the message that a headless run prints in place of
    // opening it.
    EXPECT_EQ(r.err.find("(headless, not opened)"), std::string::npos) << address << ": " << r.err;
  }
}

TEST_F(LaunchQuestionsTest, TheRatingOfferComesOnceAtTwoAndDropsTheCounterBeforeAnyAnswer) {
  WriteSave(true, 2);
  const Played shown = Play(3, "", 2);
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_TRUE(Active(shown.dump, "Interface/Privacy/RateMenu"));
  EXPECT_FALSE(Active(shown.dump, "Interface/Privacy/ObjectPrivacy"));
  EXPECT_EQ(Save().at("rateCount"), 0) << "dropped with the window up, before any press";
  // Starts from the counter of 0 that the run above left, so the offer is not repeated and the
  // game opens.
  const Played next = Play(3, "", 2);
  EXPECT_FALSE(Active(next.dump, "Interface/Privacy/RateMenu"));
  EXPECT_EQ(Runs(next.report), 1u);

  // Later opens the game and leaves the counter at 0; rate opens the store page and ends the offer.
  WriteSave(true, 2);
  const Played later = Play(20, Tap(5, kLater));
  EXPECT_EQ(Runs(later.report), 1u);
  EXPECT_EQ(Save().at("rateCount"), 0);
  EXPECT_EQ(later.err.find("https://"), std::string::npos) << later.err;
  WriteSave(true, 2);
  const Played rate = Play(20, Tap(5, kRate));
  EXPECT_EQ(Runs(rate.report), 1u);
  EXPECT_EQ(Save().at("rateCount"), 10);
  EXPECT_NE(rate.err.find("https://morvel.example/dashbrawlers"), std::string::npos) << rate.err;

  // The back key on the offer quits; the counter stays dropped.
  WriteSave(true, 2);
  const Played back = Play(300, Key(5, "back"));
  EXPECT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(back.report.at("frames"), 5);
  EXPECT_EQ(Save().at("rateCount"), 0);
}

TEST_F(LaunchQuestionsTest, DevelopmentSkipsBothQuestions) {
  // The data folder is fresh, so without the setting this start would stop at the privacy
  // question; with it the game opens within three frames and no input.
  const testsupport::ChildResult r =
      testsupport::RunGameExe({"--headless", "--frames", "3", "--data-dir", data_, "--set",
                               "development=true", "--report", temp_ / "dev.json"},
                              {std::string("DB_ASSETS_DIR=") + DB_ASSETS_DIR}, temp_.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Runs(json::parse(ReadText(temp_ / "dev.json"))), 1u);
  EXPECT_FALSE(std::filesystem::exists(SavePath())) << "nothing was accepted";
}

TEST_F(LaunchQuestionsTest, TheBuiltInPlayerAnswersBothQuestionsAndPlaysRunAfterRun) {
  const auto autoplay = [&](int frames) {
    const testsupport::ChildResult r = testsupport::RunGameExe(
        {"--headless", "--autoplay", "--seed", "5", "--frames", std::to_string(frames), "--data-dir", data_,
         "--report", temp_ / "auto.json"},
        {std::string("DB_ASSETS_DIR=") + DB_ASSETS_DIR}, temp_.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return json::parse(ReadText(temp_ / "auto.json"));
  };
  // Long enough for one game to end and another to begin without a script, which is what two
  // entries in runs show.
  const json fresh = autoplay(6000);
  ASSERT_GE(Runs(fresh), 2u) << fresh.dump();
  EXPECT_EQ(fresh["runs"][0]["stages"][0]["frame"], 1)
      << "the game opens on the first frame, as before asking";
  EXPECT_EQ(Save().at("privacyPolicyAccepted"), true);
  // Too short to reach a score of 50: the counter the offer dropped stays down.
  WriteSave(true, 2);
  const json offered = autoplay(60);
  EXPECT_EQ(Runs(offered), 1u);
  EXPECT_EQ(Save().at("rateCount"), 0) << "answered later";
}

// The colour at a screen point of a saved screenshot.
SDL_Color PixelAt(const std::string& png, int x, int y) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return {};
  // In RGBA32 the bytes lie in memory as red, green, blue, alpha on any machine, so they can be
  // read by index whatever format the file was loaded in.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // pitch is the length of a row in bytes and may be more than width times 4, so rows are stepped
  // by it. x and y are not checked and must lie within the image.
  const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  const SDL_Color c{p[0], p[1], p[2], p[3]};
  SDL_FreeSurface(s);
  return c;
}
// The "on" images are blue or green, the "off" ones grey.
bool Coloured(SDL_Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 50; }

TEST_F(LaunchQuestionsTest, TheOptionsSwitchesSurviveARestartOfTheApplication) {
  WriteSave(true, 0);
  const Played off = Play(90, Tap(40, kOptions) + Tap(50, kSounds) + Tap(60, kMusic), 80);
  ASSERT_EQ(off.exitCode, 0) << off.err;
  EXPECT_TRUE(Active(off.dump, "Interface/Options"));
  EXPECT_EQ(Save().at("playSounds"), false);
  EXPECT_EQ(Save().at("playMusic"), false);

  // A point on the switches' ring, left of their centres.
  const std::string shot = temp_ / "options.png";
  // Taps options only, so the switches show what was loaded from the save, not a press of this
  // run.
  const Played again = Play(60, Tap(40, kOptions), 55, "55:" + shot);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(Active(again.dump, "Interface/Options"));
  const int y = static_cast<int>(360.0f - 23.25f * kPixelsPerUnit);
  for (float x : {-32.5f, -15.5f}) {
    // The point is 5.5 units left of the centre: for sounds 640 - 38 * 9.41 is cut to 282, for
    // music 640 - 21 * 9.41 to 442, with y at 141 for both.
    const SDL_Color c = PixelAt(shot, static_cast<int>(640.0f + (x - 5.5f) * kPixelsPerUnit), y);
    EXPECT_FALSE(Coloured(c)) << "switch at " << x << " shows on: " << int(c.r) << "," << int(c.g) << ","
                              << int(c.b);
  }

  // Switched back on in a third run, both show on the next time.
  Play(80, Tap(40, kOptions) + Tap(50, kSounds) + Tap(60, kMusic));
  EXPECT_EQ(Save().at("playSounds"), true);
  EXPECT_EQ(Save().at("playMusic"), true);
  // The 0 asks for no dump and is there to reach the screenshot argument. The picture goes to the
  // same path as the earlier one, whose pixels have been read by now.
  const Played on = Play(60, Tap(40, kOptions), 0, "55:" + shot);
  ASSERT_EQ(on.exitCode, 0) << on.err;
  for (float x : {-32.5f, -15.5f}) {
    const SDL_Color c = PixelAt(shot, static_cast<int>(640.0f + (x - 5.5f) * kPixelsPerUnit), y);
    EXPECT_TRUE(Coloured(c)) << "switch at " << x << " shows off: " << int(c.r) << "," << int(c.g) << ","
                             << int(c.b);
  }
}

}  // namespace
