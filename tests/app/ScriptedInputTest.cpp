/*
 * Checks the scripts that stand in for a player's input: lines of a frame, a verb and a target
 * become events, and BeforeFrame hands one frame's events to an Input. The tests call BeforeFrame
 * and then BeginFrame, in that order, before they read the pointers or keys of that frame. Some
 * look only at the parsed events or the error text. One starts the game itself with a bad script
 * and with a missing one.
 */
#include "platform/EngineFixture.h"

#include "app/ScriptedInput.h"
#include "platform/Input.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace enginetest;
using enginetest::PrintTo;
using Target = ScriptedInput::Target;

TEST(ScriptedInput, ReadsPressesAndReleasesWithCommentsAndGivesEachFingerItsId) {
  ScriptedInput s;
  std::string error;
  ASSERT_TRUE(
      s.Parse("# the menu\n"
              "\n"
              "10 press 640 360   # start\n"
              "12 release 640 360\n"
              "  20 press jump\n"
              "20 press fire\n"
              "21 press 10.5 20\n"
              "22 press 100 200\n"
              "23 release 10.5 20\n"
              "24 press 5 5\n"
              "30 release jump\r\n"
              "30 release fire",
              "s.txt", error))
      << error;
  const std::vector<ScriptedInput::Event>& e = s.events();
  // Twelve lines give ten events, as the comment line and the blank one give none.
  ASSERT_EQ(e.size(), 10u);
  EXPECT_EQ(e[0].frame, 10);
  EXPECT_TRUE(e[0].press);
  EXPECT_EQ(e[0].target, Target::Point);
  EXPECT_FLOAT_EQ(e[0].x, 640.0f);
  EXPECT_FLOAT_EQ(e[0].y, 360.0f);
  // A release names a place, not an id, so the parser has to find the finger held at 640 360.
  EXPECT_EQ(e[1].finger, e[0].finger) << "the release lifts the finger pressed there";
  EXPECT_FALSE(e[1].press);
  EXPECT_EQ(e[2].finger, ScriptedInput::kFingerJump);
  EXPECT_EQ(e[3].finger, ScriptedInput::kFingerFire);
  // Held together, every finger is a different one; a lifted finger's id is free again.
  EXPECT_NE(e[4].finger, e[5].finger);
  EXPECT_NE(e[4].finger, ScriptedInput::kFingerJump);
  EXPECT_NE(e[4].finger, ScriptedInput::kFingerFire);
  // Event 6 lifts the finger at 10.5 20. Event 7 then presses 5 5 while 100 200 is still held, so
  // it takes the id just freed and not the other one.
  EXPECT_EQ(e[6].finger, e[4].finger);
  EXPECT_EQ(e[7].finger, e[4].finger);
  EXPECT_FLOAT_EQ(e[4].x, 10.5f);
  // The last event follows a line ending in CR LF and has no line break of its own; neither may
  // lose it.
  EXPECT_EQ(e[9].frame, 30);
  EXPECT_EQ(e[9].target, Target::Fire);
}

// One faulty script: line is the number the error must give, counted from 1, and says is a piece
// of text the message must hold.
struct BadScript {
  const char* name;
  const char* text;
  int line;
  const char* says;
};

class ScriptedInputBad : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptedInputBad, NamesTheFileAndTheLine) {
  const BadScript& c = GetParam();
  ScriptedInput s;
  std::string error;
  EXPECT_FALSE(s.Parse(c.text, "dir/s.txt", error));
  // Searching backwards from position 0 can match only at the start, so the message has to begin
  // with, say, "dir/s.txt:2: ".
  EXPECT_EQ(error.rfind("dir/s.txt:" + std::to_string(c.line) + ": ", 0), 0u) << error;
  EXPECT_NE(error.find(c.says), std::string::npos) << error;
  EXPECT_TRUE(s.events().empty()) << "nothing of a bad script is played";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ScriptedInputBad,
    ::testing::Values(BadScript{"FrameZero", "0 press jump", 1, "frame"},
                      BadScript{"FrameNotANumber", "# c\nx press jump", 2, "\"x\""},
                      BadScript{"FramesGoBack", "5 press jump\n4 release jump", 2, "after frame 5"},
                      BadScript{"UnknownVerb", "1 push jump", 1, "\"push\""},
                      BadScript{"UnknownTarget", "1 press duck", 1, "\"duck\""},
                      BadScript{"ReleaseNotHeld", "1 release fire", 1, "not held"},
                      BadScript{"PressTwice", "1 press jump\n2 press jump", 2, "already held"},
                      BadScript{"PointNotHeld", "1 press 5 5\n2 release 6 5", 2, "no finger"},
                      BadScript{"PointTwice", "1 press 5 5\n2 press 5 5", 2, "already held"},
                      BadScript{"NegativePoint", "1 press -5 5", 1, "-5 5"},
                      BadScript{"TooManyWords", "1 press 5 5 5", 1, "want"},
                      BadScript{"TooFewWords", "\n\n1 press", 3, "want"},
                      BadScript{"MoveNothingHeld", "1 press 5 5\n2 release 5 5\n3 move 9 9", 3, "no finger"},
                      BadScript{"MoveNegative", "1 press jump\n2 move -1 5", 2, "move X Y"},
                      BadScript{"MouseWithoutPoint", "1 press mouse", 1, "press mouse X Y"},
                      BadScript{"MouseNotHeld", "1 release mouse", 1, "not held"},
                      BadScript{"UnknownPadButton", "1 press pad z", 1, "a|b|x"},
                      BadScript{"PadTwice", "1 press pad a\n2 press pad a", 2, "already held"},
                      BadScript{"TooManyFingers",
                                "1 press 1 1\n1 press 2 2\n1 press 3 3\n1 press 4 4\n1 press 5 5\n"
                                "1 press 6 6\n1 press 7 7\n1 press 8 8\n1 press 9 9",
                                9, "more than 8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedInput, FeedsEachFrameItsEventsAtTheHalvesCentresForJumpAndFire) {
  ScriptedInput s;
  std::string error;
  ASSERT_TRUE(s.Parse("3 press jump\n3 press fire\n4 press 7 9\n5 release jump\n5 release 7 9", "s", error));
  Input input;
  // No line names frame 2, so nothing may be sent early.
  s.BeforeFrame(2, input, 1280, 720);
  input.BeginFrame();
  EXPECT_TRUE(input.pointerEvents().empty());

  s.BeforeFrame(3, input, 1280, 720);
  input.BeginFrame();
  ASSERT_EQ(input.pointerEvents().size(), 2u);
  const PointerEvent& jump = input.pointerEvents()[0];
  const PointerEvent& fire = input.pointerEvents()[1];
  EXPECT_EQ(jump.kind, PointerEvent::Kind::Down);
  // Jump lands in the middle of the left half, 1280 / 4 = 320, and fire in the middle of the right
  // half, 3 * 1280 / 4 = 960, both at half the height, 720 / 2 = 360.
  EXPECT_FLOAT_EQ(jump.x, 320.0f);
  EXPECT_FLOAT_EQ(jump.y, 360.0f);
  EXPECT_FLOAT_EQ(fire.x, 960.0f);
  EXPECT_FLOAT_EQ(fire.y, 360.0f);
  EXPECT_TRUE(jump.touch);
  EXPECT_EQ(input.pointersDown(), 2) << "jump and fire are held at once";

  s.BeforeFrame(4, input, 1280, 720);
  input.BeginFrame();
  EXPECT_EQ(input.pointersDown(), 3);
  s.BeforeFrame(5, input, 1280, 720);
  input.BeginFrame();
  // Both releases of frame 5 arrive in script order: jump first, then the point at 7 9. Of the
  // three fingers held in frame 4 only fire is left.
  ASSERT_EQ(input.pointerEvents().size(), 2u);
  EXPECT_EQ(input.pointerEvents()[0].kind, PointerEvent::Kind::Up);
  EXPECT_EQ(input.pointerEvents()[0].pointerId, ScriptedInput::kFingerJump);
  EXPECT_FLOAT_EQ(input.pointerEvents()[1].x, 7.0f);
  EXPECT_EQ(input.pointersDown(), 1) << "fire is still held";
}

TEST(ScriptedInput, SlidesTheLastHeldFingerOrMouseAndPressesPadButtons) {
  ScriptedInput s;
  std::string error;
  // A move names no finger, so the script checks which one it takes: the latest press still held.
  // Jump is alone in frame 2, the point wins over the mouse in frame 6, and the mouse is what
  // remains in frame 8.
  ASSERT_TRUE(
      s.Parse("1 press jump\n"
              "2 move 1000 300\n"
              "3 release jump\n"
              "4 press mouse 100 200\n"
              "5 press 50 60\n"
              "6 move 70 80\n"
              "7 release 70 80\n"
              "8 move 900 400\n"
              "9 release mouse\n"
              "10 press pad a\n"
              "10 press pad righttrigger\n"
              "11 release pad a\n"
              "12 unplug pad",
              "s", error))
      << error;
  Input input;
  // Plays one frame and returns a copy of its pointer events, so the result stays valid when the
  // next frame replaces the list.
  auto frame = [&](int f) {
    s.BeforeFrame(f, input, 1280, 720);
    input.BeginFrame();
    return input.pointerEvents();
  };
  frame(1);
  std::vector<PointerEvent> e = frame(2);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, PointerEvent::Kind::Move);
  EXPECT_EQ(e[0].pointerId, ScriptedInput::kFingerJump);
  EXPECT_FLOAT_EQ(e[0].x, 1000.0f);
  e = frame(3);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_FLOAT_EQ(e[0].x, 1000.0f) << "the slid finger lifts where it went";
  e = frame(4);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].pointerId, Input::kMouse);
  EXPECT_TRUE(input.mouseHeld());
  frame(5);
  e = frame(6);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_NE(e[0].pointerId, Input::kMouse) << "the point pressed last slides";
  // The point was pressed at 50 60 but is released at 70 80, where the move took it; a release by
  // place must follow the slide.
  frame(7);
  e = frame(8);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].pointerId, Input::kMouse) << "then the mouse, still held";
  EXPECT_TRUE(e[0].touch) << "a held mouse slides pressed";
  e = frame(9);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, PointerEvent::Kind::Up);
  EXPECT_FLOAT_EQ(e[0].x, 900.0f);
  EXPECT_EQ(input.pointersDown(), 0);

  // Both buttons go down in the same frame, but only A has a release line. The trigger is still
  // held when the pad is unplugged in frame 12.
  frame(10);
  EXPECT_TRUE(input.GetKeyDown(Input::Key::PadA));
  EXPECT_TRUE(input.GetKey(Input::Key::PadRightTrigger));
  frame(11);
  EXPECT_TRUE(input.GetKeyUp(Input::Key::PadA));
  frame(12);
  EXPECT_TRUE(input.GetKeyUp(Input::Key::PadRightTrigger)) << "an unplugged pad lets go";
}

// Left-handed play: "jump" still means the jump area, now on the right half; points stay put.
TEST(ScriptedInput, WithTheSidesSwappedJumpAndFirePressTheOtherHalves) {
  ScriptedInput s;
  std::string error;
  ASSERT_TRUE(s.Parse("1 press jump\n1 press fire\n1 press 7 9", "s", error));
  // Set after Parse and still obeyed, since the half is chosen when the frame is fed and not when
  // the text is read.
  s.sidesSwapped = true;
  Input input;
  s.BeforeFrame(1, input, 1280, 720);
  input.BeginFrame();
  ASSERT_EQ(input.pointerEvents().size(), 3u);
  EXPECT_FLOAT_EQ(input.pointerEvents()[0].x, 960.0f);
  EXPECT_FLOAT_EQ(input.pointerEvents()[1].x, 320.0f);
  EXPECT_FLOAT_EQ(input.pointerEvents()[2].x, 7.0f);
}

TEST(ScriptedInputRun, ABadOrMissingFileStopsTheGameWithTwoAndSaysWhere) {
  TempFolder temp;
  const std::string bad = temp / "bad.txt";
  std::ofstream(bad) << "10 press jump\n11 press jump\n";
  for (const std::string& file : {bad, temp / "missing.txt"}) {
    const ProcessResult r =
        RunGameExe({"--headless", "--frames", "5", "--data-dir", temp / "data", "--input", file},
                   {std::string("DB_ASSETS_DIR=") + DB_ASSETS_DIR}, temp.path());
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    // A missing file has no line to blame, so only the bad script must give a line number.
    if (file == bad) {
      EXPECT_NE(r.err.find(":2: "), std::string::npos) << r.err;
    }
  }
}

}  // namespace

namespace {

TEST(ScriptedInput, PressesAndReleasesTheNamedKeysOnTheirFrames) {
  ScriptedInput s;
  std::string error;
  ASSERT_TRUE(
      s.Parse("2 press back\n2 press enter\n3 release back\n3 release enter\n"
              "4 press escape\n4 press left\n4 press right\n4 press up",
              "s", error))
      << error;
  Input input;
  s.BeforeFrame(2, input, 1280, 720);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown(Input::Key::Back));
  EXPECT_TRUE(input.GetKeyDown(Input::Key::Enter));
  EXPECT_TRUE(input.backPressed());
  EXPECT_TRUE(input.pointerEvents().empty()) << "a key is no finger";
  s.BeforeFrame(3, input, 1280, 720);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyUp(Input::Key::Back));
  // GetKeyUp tells of the release in this frame, GetKey of being held; a key released now must
  // already read as not held.
  EXPECT_FALSE(input.GetKey(Input::Key::Enter));
  s.BeforeFrame(4, input, 1280, 720);
  input.BeginFrame();
  for (Input::Key k : {Input::Key::Escape, Input::Key::Left, Input::Key::Right, Input::Key::Up})
    EXPECT_TRUE(input.GetKeyDown(k)) << static_cast<int>(k);
  EXPECT_TRUE(input.backPressed()) << "escape is the desktop's back key";

  EXPECT_FALSE(s.Parse("1 press home", "s", error));
  // The message must quote the unknown word as well as offer the known ones.
  EXPECT_NE(error.find("\"home\""), std::string::npos) << error;
  EXPECT_NE(error.find("back"), std::string::npos) << "the message names the keys: " << error;
}

}  // namespace
