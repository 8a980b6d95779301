/*
 * Runs the desktop engine against real SDL windows, mostly on the dummy video driver, and checks
 * what happens to pixels, input and stored settings. Open builds an engine in a temporary folder,
 * the helpers queue SDL events, and Frame lets the engine consume them, so an expectation holds
 * only after the frame that handles its cause. Presses travel from window coordinates through the
 * picture's fit into downs_, where the tests read them back. Separate tests without a window cover
 * the fit arithmetic, the settings file and pads sharing a button. Tests that open more than one
 * engine destroy the old one first.
 */
#include "EngineFixture.h"

#include "platform/AudioSystem.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/DesktopSettings.h"
#include "platform/Input.h"
#include "platform/PointerHandler.h"
#include "platform/Renderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/Storage.h"
#include "platform/UiImage.h"
#include "platform/WindowFit.h"

#include "app/AllocCounter.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "XServer.h"

namespace {

/// The game's own drawing into the window (the late-opening window's case), for a test.
struct SoftwareDrawing {
  // The hint belongs to the whole process and has to be set before the engine opens its window.
  // The destructor resets it so that later tests choose their own driver.
  SoftwareDrawing() { SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software"); }
  ~SoftwareDrawing() { SDL_ResetHint(SDL_HINT_RENDER_DRIVER); }
};

using namespace enginetest;
using enginetest::PrintTo;

// Three coordinate spaces meet here: picture is in drawable pixels, windowPoint in window points,
// and picturePoint in the pixels the game lays out for.
struct FitCase {
  const char* name;
  int pictureW, pictureH, drawableW, drawableH, windowW, windowH;
  PixelRect picture;
  Vec2 windowPoint;
  Vec2 picturePoint;
};

class WindowFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFitTest, ThePictureIsAsLargeAsFitsCentredAndPointsMapOntoIt) {
  const FitCase& c = GetParam();
  const WindowFit fit(c.pictureW, c.pictureH, c.drawableW, c.drawableH, c.windowW, c.windowH);
  EXPECT_EQ(fit.picture(), c.picture);
  // The placed picture is rounded to whole pixels, so a point mapped back may be off by a
  // fraction; one pixel is allowed.
  const Vec2 p = fit.ToPicture(c.windowPoint);
  EXPECT_NEAR(p.x, c.picturePoint.x, 1.0f);
  EXPECT_NEAR(p.y, c.picturePoint.y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowFitTest,
    ::testing::Values(
        FitCase{"Unchanged", 1280, 720, 1280, 720, 1280, 720, {0, 0, 1280, 720}, {100, 50}, {100, 50}},
        // Narrower: bars above and below; the window's top-left corner is above the picture.
        FitCase{"Resized900x600", 1280, 720, 900, 600, 900, 600, {0, 47, 900, 506}, {450, 300}, {640, 360}},
        FitCase{"TopBar", 1280, 720, 900, 600, 900, 600, {0, 47, 900, 506}, {0, 0}, {0, -66.8f}},
        FitCase{"Square", 1280, 720, 700, 700, 700, 700, {0, 153, 700, 394}, {700, 547}, {1280, 720}},
        // Wider: bars left and right.
        FitCase{"Fullscreen", 1280, 720, 1920, 1200, 1920, 1200, {0, 60, 1920, 1080}, {960, 600}, {640, 360}},
        FitCase{"Tall", 900, 600, 1600, 600, 1600, 600, {350, 0, 900, 600}, {350, 0}, {0, 0}},
        // A high-density display: twice as many pixels as window points.
        FitCase{
            "HighDensity", 2560, 1440, 1800, 1200, 900, 600, {0, 93, 1800, 1013}, {450, 300}, {1280, 720}}),
    [](const auto& info) { return std::string(info.param.name); });

/// A real window (the dummy video driver in tests) with a canvas and one full-screen handler
/// that records where each press lands.
class DesktopWindowTest : public ::testing::Test {
 protected:
  // Pass sizeGiven as false to let a remembered window size replace w and h. The flags
  // audioDevice_ and withArt_ are read here, so a test must set them before the call.
  void Open(int w = 1280, int h = 720, bool sizeGiven = true) {
    EngineConfig c;
    c.headless = false;
    c.render = true;
    c.width = w;
    c.height = h;
    c.sizeGiven = sizeGiven;
    c.audioDevice = audioDevice_;
    if (withArt_) c.assetsDir = DB_ASSETS_DIR;
    c.dataDir = temp_ / "data";
    // The new engine is constructed before the assignment destroys the old one, so a test that
    // reopens calls engine_.reset() first to keep two from living at once.
    engine_ = std::make_unique<Engine>(c);
    engine_->SetClock(std::make_unique<VirtualClock>(), true);
    // Scenes are registered with one engine, so this has to be repeated for each engine opened.
    engine_->RegisterScene("S", [this] {
      GameObject* canvas = GameObject::Create("Canvas");
      canvas->AddComponent<Canvas>();
      GameObject* g = GameObject::Create("All", canvas);
      auto* h = g->AddComponent<PointerHandler>();
      h->size = {1000.0f, 1000.0f};
      // Presses are appended and never cleared, even across scene loads, so the tests count them
      // cumulatively.
      h->onDown = [this](const PointerEvent& e) { downs_.push_back({e.x, e.y}); };
    });
    engine_->LoadSceneNow("S");
  }
  // Pumping first moves pending window events, such as a resize, into SDL's queue for the frame to
  // find.
  void Drain() {
    SDL_PumpEvents();
    engine_->Frame();
  }
  // Takes window coordinates, not picture ones. Press and release are both queued before a single
  // frame runs, and the release reuses the event with its button and position unchanged.
  void Click(int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = x;
    ev.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
    ev.type = SDL_MOUSEBUTTONUP;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
    engine_->Frame();
  }
  // Only queues the press and release; unlike Click it runs no frame, so the caller must follow it
  // with Drain.
  void Key(SDL_Keycode key, Uint16 mod) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = key;
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
    ev.type = SDL_KEYUP;
    SDL_PushEvent(&ev);
  }
  SDL_Window* Window() { return engine_->renderer.window(); }
  /// A scene of one camera's sky (sky_) with a red mark in the middle of the interface.
  void RegisterColours() {
    // Each load of this scene creates a new camera and points sky_ at it, so a background changed
    // by a test returns to this colour after a reload.
    engine_->RegisterScene("Colours", [this] {
      GameObject* eye = GameObject::Create("Camera");
      sky_ = eye->AddComponent<Camera>();
      sky_->clear = true;
      sky_->background = {0.2f, 0.4f, 0.6f, 1.0f};
      GameObject* canvas = GameObject::Create("Canvas");
      canvas->AddComponent<Canvas>();
      GameObject* mark = GameObject::Create("Mark", canvas);
      mark->AddComponent<UiImage>()->color = {1.0f, 0.0f, 0.0f, 1.0f};
    });
  }

  // Declared before engine_, so it is destroyed after it and the data folder outlives the engine
  // using it.
  TempFolder temp_;
  std::unique_ptr<Engine> engine_;
  bool audioDevice_ = false;
  bool withArt_ = false;
  std::vector<Vec2> downs_;
  // Owned by the scene, not by the fixture; it stays null until a scene with a camera has been
  // built.
  Camera* sky_ = nullptr;
};

TEST_F(DesktopWindowTest, AfterAResizeThePictureIsScaledAndCentredUntilTheNextSceneLoadRemeasures) {
  Open();
  ASSERT_NE(Window(), nullptr);
  // The resize alone changes only how the picture is placed. The game's layout size stays as it
  // was until a scene is loaded.
  SDL_SetWindowSize(Window(), 900, 600);
  Drain();
  // Still laid out for 1280x720, shown 900 wide and centred between bars.
  EXPECT_EQ(engine_->screenWidth(), 1280);
  EXPECT_EQ(engine_->renderer.fit().picture(), (PixelRect{0, 47, 900, 506}));
  // The window's middle maps to the picture's middle: 450 / 0.703 = 640 across, and (300 - 47) *
  // 720 / 506 = 360 down.
  Click(450, 300);
  ASSERT_EQ(downs_.size(), 1u);
  EXPECT_NEAR(downs_[0].x, 640.0f, 1.0f);
  EXPECT_NEAR(downs_[0].y, 360.0f, 1.0f);
  // The corner is the placed picture's far edge: 0 + 900 across and 47 + 506 = 553 down.
  Click(900, 553);
  ASSERT_EQ(downs_.size(), 2u);
  EXPECT_NEAR(downs_[1].x, 1280.0f, 2.0f) << "the picture's bottom-right corner";
  EXPECT_NEAR(downs_[1].y, 720.0f, 2.0f);

  engine_->LoadSceneNow("S");
  EXPECT_EQ(engine_->screenWidth(), 900);
  EXPECT_EQ(engine_->screenHeight(), 600);
  EXPECT_EQ(engine_->renderer.fit().picture(), (PixelRect{0, 0, 900, 600}));
  // Picture and window now have one size, so the press lands without scaling or offset.
  Click(10, 20);
  ASSERT_EQ(downs_.size(), 3u);
  EXPECT_NEAR(downs_[2].x, 10.0f, 0.5f);
  EXPECT_NEAR(downs_[2].y, 20.0f, 0.5f);
}

TEST_F(DesktopWindowTest, TheWindowShowsThePictureWholeAndScaled) {
  // The pixels are read back through SDL's window surface, which cannot be combined with a window
  // drawn through GL.
  if (!Renderer::DrawsFromMemory(false)) GTEST_SKIP() << "the window draws through the system's GL here";
  Open();
  RegisterColours();
  engine_->LoadSceneNow("Colours");
  auto shown = [this](int x, int y) {
    // The surface is fetched again for each read because a resize invalidates the earlier one. The
    // pitch is in bytes, so it is divided by 4 to step rows of 32-bit pixels.
    SDL_Surface* screen = SDL_GetWindowSurface(Window());
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(static_cast<const Uint32*>(screen->pixels)[y * (screen->pitch / 4) + x], screen->format, &r,
               &g, &b);
    return std::array<int, 3>{r, g, b};
  };
  // The sky is the camera's background times 255: 0.2, 0.4 and 0.6 give 51, 102 and 153.
  const std::array<int, 3> sky{51, 102, 153}, red{255, 0, 0};
  engine_->Frame();
  EXPECT_EQ(shown(640, 360), red);
  EXPECT_EQ(shown(2, 2), sky);
  EXPECT_EQ(shown(1277, 717), sky);

  SDL_SetWindowSize(Window(), 900, 600);
  Drain();
  const PixelRect r = engine_->renderer.fit().picture();
  ASSERT_EQ(r, (PixelRect{0, 47, 900, 506}));
  EXPECT_EQ(shown(450, 300), red);
  EXPECT_EQ(shown(450, 60), sky);
  EXPECT_EQ(shown(450, 10), (std::array<int, 3>{0, 0, 0})) << "the bar above the picture";

  // Laid out again for the window's size, the picture is drawn in the window's surface itself;
  // made larger again, the window shows it scaled from the game's own picture once more.
  engine_->LoadSceneNow("Colours");
  // Loading builds the scene but the window keeps its old pixels until a frame has drawn.
  engine_->Frame();
  EXPECT_EQ(shown(450, 300), red);
  EXPECT_EQ(shown(2, 2), sky);
  EXPECT_EQ(shown(897, 597), sky);
  SDL_SetWindowSize(Window(), 1280, 720);
  Drain();
  // The height limits the scale this time: 720/600 = 1.2 against 1280/900 = 1.42. The picture
  // becomes 1080 wide, leaving (1280 - 1080) / 2 = 100 on each side.
  ASSERT_EQ(engine_->renderer.fit().picture(), (PixelRect{100, 0, 1080, 720}));
  EXPECT_EQ(shown(640, 360), red);
  EXPECT_EQ(shown(150, 10), sky);
  EXPECT_EQ(shown(50, 360), (std::array<int, 3>{0, 0, 0})) << "the bar left of the picture";
}

TEST_F(DesktopWindowTest, FullscreenFillsTheDesktopAndPointsStillLandOnThePicture) {
  Open();
  SDL_DisplayMode mode{};
  // The desktop's size depends on the video driver, so the expected values are taken from SDL
  // instead of being written out.
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  Key(SDLK_F11, KMOD_NONE);
  Drain();
  EXPECT_TRUE(engine_->renderer.fullscreen()) << "F11 goes fullscreen";
  int w = 0, h = 0;
  engine_->renderer.WindowSize(w, h);
  ASSERT_EQ(w, mode.w);
  ASSERT_EQ(h, mode.h);
  // The window size is passed for both drawable and window, which assumes one pixel for each
  // window point here.
  const WindowFit fit(1280, 720, w, h, w, h);
  EXPECT_EQ(engine_->renderer.fit().picture(), fit.picture());
  const PixelRect r = fit.picture();
  // A quarter across and half way down the picture is 1280 / 4 = 320 and 720 / 2 = 360 at whatever
  // scale the desktop gives.
  Click(r.x + r.w / 4, r.y + r.h / 2);
  ASSERT_EQ(downs_.size(), 1u);
  EXPECT_NEAR(downs_[0].x, 320.0f, 2.0f);
  EXPECT_NEAR(downs_[0].y, 360.0f, 2.0f);

  // Return with Alt held is taken as the fullscreen toggle, and the check below makes sure that it
  // does not also reach the game's input.
  Key(SDLK_RETURN, KMOD_LALT);
  Drain();
  EXPECT_FALSE(engine_->renderer.fullscreen()) << "Alt+Enter comes back";
  EXPECT_FALSE(engine_->input.GetKey(Input::Key::Enter)) << "and is not the game's Enter";
  engine_->renderer.WindowSize(w, h);
  EXPECT_EQ(w, 1280) << "back to the window's own size";
}

TEST_F(DesktopWindowTest, TheWindowSizeAndFullscreenAreRememberedBesideTheSaveNotInIt) {
  Open(1280, 720, false);
  SDL_SetWindowSize(Window(), 1000, 640);
  Drain();
  // Going fullscreen after the resize checks that the windowed size is what gets remembered, not
  // the desktop's.
  engine_->renderer.SetFullscreen(true);
  Drain();
  // The engine has to be gone before its settings file is read. In the path below, the first
  // folder is the dataDir given in Open and the second lies inside the engine's storage.
  engine_.reset();
  const auto file = ReadText(temp_.path() / "data" / "data" / "desktop.json");
  EXPECT_NE(file.find("1000"), std::string::npos) << file;
  EXPECT_FALSE(fs::exists(temp_.path() / "data" / "data" / "com.morvel.dashbrawlers.txt"));

  // Reopened without a size asked for: the remembered window, fullscreen again.
  Open(1280, 720, false);
  EXPECT_TRUE(engine_->renderer.fullscreen());
  // Leaving fullscreen brings out the remembered windowed size, which the fullscreen window hid.
  engine_->renderer.SetFullscreen(false);
  Drain();
  int w = 0, h = 0;
  engine_->renderer.WindowSize(w, h);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 640);
  engine_.reset();

  // A size asked for on the command line wins over the remembered one.
  Open(800, 500, true);
  engine_->renderer.WindowSize(w, h);
  EXPECT_EQ(w, 800);
}

// The texts cover malformed JSON, an array in place of an object, a size too small with a flag of
// the wrong type, a width too large, and a string in place of a pair. Each must leave width 0,
// fullscreen off and rumble on.
TEST(DesktopSettings, ABrokenOrOutOfRangeFileKeepsTheDefaults) {
  TempFolder temp;
  Storage storage(temp / "d");
  for (const char* text : {"not json", "[1,2]", R"({"window": [10, 10], "fullscreen": "yes"})",
                           R"({"window": [1e9, 700]})", R"({"window": "800x600"})"}) {
    ASSERT_TRUE(storage.CreateFolder("data"));
    ASSERT_TRUE(storage.WriteReplace(DesktopSettings::kPath, text));
    DesktopSettings d;
    d.Load(storage);
    EXPECT_EQ(d.windowWidth, 0) << text;
    EXPECT_FALSE(d.fullscreen) << text;
    EXPECT_TRUE(d.rumble) << text;
  }
  // The round trip uses values that differ from the defaults, such as rumble off, so that a field
  // which was not saved or read would show.
  DesktopSettings saved;
  saved.windowWidth = 900;
  saved.windowHeight = 700;
  saved.maximised = true;
  saved.rumble = false;
  std::string error;
  ASSERT_TRUE(saved.Save(storage, error)) << error;
  DesktopSettings read;
  read.Load(storage);
  EXPECT_EQ(read.windowWidth, 900);
  EXPECT_EQ(read.windowHeight, 700);
  EXPECT_TRUE(read.maximised);
  EXPECT_FALSE(read.rumble);
}

// Events carry pad id 7 without a real pad being plugged in, so this tests the event handling
// alone.
TEST_F(DesktopWindowTest, PadEventsHoldKeysAndAnUnpluggedPadLetsGoOfThem) {
  Open();
  auto push = [](Uint32 type, int pad, Uint8 button) {
    SDL_Event ev{};
    ev.type = type;
    ev.cbutton.which = pad;
    ev.cbutton.button = button;
    SDL_PushEvent(&ev);
  };
  push(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_A);
  push(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_BACK);
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.which = 7;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  // A trigger axis runs from 0 to 32767, so 30000 is well past the half at about 16384.
  axis.caxis.value = 30000;
  SDL_PushEvent(&axis);
  engine_->Frame();
  const Input& in = engine_->input;
  EXPECT_TRUE(in.GetKeyDown(Input::Key::PadA));
  EXPECT_TRUE(in.backPressed()) << "the pad's Back is the back key";
  EXPECT_TRUE(in.GetKey(Input::Key::PadRightTrigger)) << "the trigger pressed past half way";

  // No button or axis release is sent. The removal by itself must let go of what pad 7 held, with
  // the key-up edges showing in the very next frame.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 7;
  SDL_PushEvent(&removed);
  engine_->Frame();
  EXPECT_TRUE(in.GetKeyUp(Input::Key::PadA));
  EXPECT_TRUE(in.GetKeyUp(Input::Key::PadRightTrigger));
  EXPECT_FALSE(in.GetKey(Input::Key::Back));
}

TEST_F(DesktopWindowTest, TheVideoStartPutsTheComposeSettingBackAndPadsAndSoundWaitForTheFirstFrame) {
  // SDL's dummy driver lets the sound device open on a machine without sound hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  audioDevice_ = true;
  // The video starts with an empty compose table; the player's own setting, or none, comes back.
  for (const char* before : {static_cast<const char*>(nullptr), "/home/player/.XCompose"}) {
    if (before)
      setenv("XCOMPOSEFILE", before, 1);
    else
      unsetenv("XCOMPOSEFILE");
    engine_.reset();
    Open();
    const char* after = std::getenv("XCOMPOSEFILE");
    if (before) {
      ASSERT_NE(after, nullptr);
      EXPECT_STREQ(after, before);
    } else {
      EXPECT_EQ(after, nullptr) << after;
    }
  }
  unsetenv("XCOMPOSEFILE");
  // The last engine opened in the loop has run no frame yet, which is what makes these checks for
  // zero meaningful.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "the pads wait for the first frame";
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "so does the sound device";
  // The device already counts as present before SDL's audio has started, and still does after the
  // frame that starts it.
  EXPECT_TRUE(engine_->audio.hasDevice());
  engine_->Frame();
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_TRUE(engine_->audio.hasDevice());
  engine_.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// The start-up is spread over frames: the first starts the video, the second opens the window, the
// third shows a picture, and the fourth starts pads and sound. Adding or removing a Frame call
// shifts the checks that follow.
TEST_F(DesktopWindowTest, AWindowTheGameDrawsOpensInTheFirstFramesOneSlowStepAFrame) {
  // Has to come before Open, since the choice of driver decides whether the window opens at once
  // or late.
  const SoftwareDrawing software;
  withArt_ = true;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  audioDevice_ = true;
  // Nothing before the first frame needs it: the first scene lays out for the size asked for.
  Open(800, 500, false);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_FALSE(engine_->renderer.isOpen());
  EXPECT_EQ(engine_->screenWidth(), 800);
  EXPECT_EQ(engine_->screenHeight(), 500);
  engine_->Frame();
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the video starts at the first frame's end";
  EXPECT_EQ(Window(), nullptr) << "the window waits for the next";
  engine_->Frame();
  ASSERT_NE(Window(), nullptr);
  int w = 0, h = 0;
  engine_->renderer.WindowSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 500);
  EXPECT_FALSE(engine_->renderer.shown()) << "nothing is drawn in the frame the window opens";
  engine_->Frame();
  EXPECT_TRUE(engine_->renderer.shown()) << "its first picture comes in the frame after";
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "the pads wait one frame more";
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "so does the sound device";
  engine_->Frame();
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  Click(400, 250);
  Drain();
  ASSERT_EQ(downs_.size(), 1u);
  EXPECT_NEAR(downs_[0].x, 400.0f, 1.0f);

  // A window remembered fullscreen opens before the first scene, which lays out for its size.
  engine_->renderer.SetFullscreen(true);
  Drain();
  engine_.reset();
  Open(800, 500, false);
  // No frame has run since Open, so the window must have been opened by Open itself.
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(engine_->renderer.fullscreen());
  engine_->renderer.WindowSize(w, h);
  EXPECT_EQ(engine_->screenWidth(), w);
  EXPECT_EQ(engine_->screenHeight(), h);
}

// A window manager that gives the window another size as it shows it: the scene built before
// the window opened is built again for the window's size.
TEST_F(DesktopWindowTest, AWindowOpenedAtAnotherSizeThanAskedHasTheSceneBuiltAgainForIt) {
  const SoftwareDrawing software;
  withArt_ = true;
  for (const bool managerResizes : {false, true}) {
    SCOPED_TRACE(managerResizes ? "the window manager resizes it" : "it opens as asked");
    engine_.reset();
    Open(800, 500, false);
    // Each build of the scene adds the width it was laid out for, so both the number of builds and
    // their sizes can be checked.
    std::vector<int> builtForWidth;
    engine_->RegisterScene("T", [&] { builtForWidth.push_back(engine_->screenWidth()); });
    engine_->LoadSceneNow("T");
    engine_->Frame();  // the video starts
    // SDL calls an event watch as the event is queued, so the resize happens inside the frame that
    // opens the window. The lambda captures nothing, as SDL needs a plain function pointer, and
    // gets its flag through the user data.
    const auto manager = [](void* resize, SDL_Event* e) {
      if (*static_cast<bool*>(resize) && e->type == SDL_WINDOWEVENT &&
          e->window.event == SDL_WINDOWEVENT_SHOWN)
        SDL_SetWindowSize(SDL_GetWindowFromID(e->window.windowID), 640, 480);
      return 0;
    };
    bool resize = managerResizes;
    SDL_AddEventWatch(manager, &resize);
    engine_->Frame();  // the window opens
    // SDL finds a watch by callback and user data together, so both must match those given when it
    // was added; it must also go before the local flag does.
    SDL_DelEventWatch(manager, &resize);
    ASSERT_NE(Window(), nullptr);
    if (managerResizes) {
      // The first build used the 800 asked for, and the second the 640 set while the window was
      // being shown.
      EXPECT_EQ(builtForWidth, (std::vector<int>{800, 640}));
      EXPECT_EQ(engine_->screenWidth(), 640);
      EXPECT_EQ(engine_->screenHeight(), 480);
    } else {
      EXPECT_EQ(builtForWidth, (std::vector<int>{800})) << "built once";
      EXPECT_EQ(engine_->screenWidth(), 800);
    }
  }
}

#ifdef DB_TEST_X11
// On an X server the window is shown from two images shared with the server, in turn, without a
// round trip a frame: each frame's picture reaches the window, a frame allocates nothing, and a
// window not the picture's size still shows it scaled.
TEST_F(DesktopWindowTest, OnAnXServerEachFrameReachesTheWindowFromSharedMemoryWithoutAllocating) {
  // Declared first so that the server is up before the engine opens its window.
  const XServer server;
  if (!server.up()) GTEST_SKIP() << "no X server to start here";
  const SoftwareDrawing software;
  Open(640, 360);
  RegisterColours();
  engine_->LoadSceneNow("Colours");
  // The window opens late, so frames run until it has shown a picture, with ten as the limit in
  // case it never does.
  for (int i = 0; i < 10 && !engine_->renderer.shown(); ++i) engine_->Frame();
  ASSERT_TRUE(engine_->renderer.shown());
  ASSERT_NE(Window(), nullptr);
  // The window's first events (mapping, focus) come and go in the first frames.
  for (int i = 0; i < 30; ++i) engine_->Frame();
  const std::array<int, 3> red{255, 0, 0}, black{0, 0, 0};
  // Three colours over two alternating images put a different pairing in the second round: the
  // images take colours 1, 2, 1, then 2, 1, 2 of the turn order, so each colour passes through
  // both. A stale image would show an earlier colour.
  const std::array<std::array<int, 3>, 3> skies{{{51, 102, 153}, {204, 51, 0}, {0, 153, 51}}};
  for (int round = 0; round < 2; ++round)
    for (const std::array<int, 3>& c : skies) {
      sky_->background = {static_cast<float>(c[0]) / 255.0f, static_cast<float>(c[1]) / 255.0f,
                          static_cast<float>(c[2]) / 255.0f, 1.0f};
      // The counter is read right around the frame, so allocations by the checks and by the read
      // back from the server are not counted.
      const std::size_t before = MallocCalls();
      engine_->Frame();
      const std::size_t made = MallocCalls() - before;
      EXPECT_EQ(ShownByTheServer(Window(), 2, 2), c);
      EXPECT_EQ(ShownByTheServer(Window(), 637, 357), c);
      EXPECT_EQ(ShownByTheServer(Window(), 320, 180), red);
      EXPECT_EQ(made, 0u) << "frames that only draw and show allocate nothing";
    }

  SDL_SetWindowSize(Window(), 480, 400);
  Drain();
  // The scale is 480/640 = 0.75, so 360 rows become 270 and (400 - 270) / 2 = 65 are left above.
  // Row 75 is therefore sky and row 20 is bar.
  ASSERT_EQ(engine_->renderer.fit().picture(), (PixelRect{0, 65, 480, 270}));
  EXPECT_EQ(ShownByTheServer(Window(), 240, 200), red);
  EXPECT_EQ(ShownByTheServer(Window(), 240, 75), skies.back());
  EXPECT_EQ(ShownByTheServer(Window(), 240, 20), black) << "the bar above the picture";

  // Laid out again for the window's size, the picture is drawn into shared images of that size.
  engine_->LoadSceneNow("Colours");
  engine_->Frame();
  engine_->Frame();
  EXPECT_EQ(ShownByTheServer(Window(), 240, 200), red);
  // The reload made a new camera with the scene's own background, which equals the first colour,
  // not the last one set in the loop.
  EXPECT_EQ(ShownByTheServer(Window(), 2, 2), skies.front());
  EXPECT_EQ(ShownByTheServer(Window(), 477, 397), skies.front());
  // The server is a local and would go before the fixture's engine_, so the engine is closed here
  // while its server still runs.
  engine_.reset();
}
#endif

// A menu under an opaque backdrop clears nothing for a while; the first frames that clear after
// it, one into each image the window is shown from, find SDL's drawer ready for the fill.
TEST_F(DesktopWindowTest, TheFirstFramesThatClearAfterCoveredOnesAllocateNothing) {
  // The same steps run once for each way of showing the window. An ASSERT that fails inside leaves
  // only this lambda, not the test.
  auto run = [this] {
    const SoftwareDrawing software;
    withArt_ = true;
    Open(640, 360);
    SpriteRenderer* backdrop = nullptr;
    engine_->RegisterScene("Backdrop", [&] {
      GameObject* eye = GameObject::Create("Camera");
      sky_ = eye->AddComponent<Camera>();
      sky_->clear = true;
      sky_->orthographicSize = 8.0f;
      sky_->background = {0.2f, 0.4f, 0.6f, 1.0f};
      backdrop = GameObject::Create("Backdrop")->AddComponent<SpriteRenderer>(&engine_->atlas.Get("white"));
      backdrop->color = {1.0f, 0.0f, 0.0f, 1.0f};
      backdrop->SetDrawnSize({100.0f, 100.0f});
    });
    engine_->LoadSceneNow("Backdrop");
    for (int i = 0; i < 10 && !engine_->renderer.shown(); ++i) engine_->Frame();
    ASSERT_TRUE(engine_->renderer.shown());
    for (int i = 0; i < 30; ++i) engine_->Frame();
    // With the backdrop gone the sky shows again, so the next frames have to clear. Two are
    // measured because the images are used in turn.
    backdrop->SetEnabled(false);
    for (int i = 0; i < 2; ++i) {
      const std::size_t before = MallocCalls();
      engine_->Frame();
      EXPECT_EQ(MallocCalls() - before, 0u) << "frame " << i;
    }
    // Closes the window while the software hint, and in the second run the server, are still in
    // place.
    engine_.reset();
  };
  {
    SCOPED_TRACE("the window's own surface");
    run();
  }
#ifdef DB_TEST_X11
  // Started only after the first run, which therefore uses the window's own surface.
  const XServer server;
  if (!server.up()) GTEST_SKIP() << "no X server to start here";
  SCOPED_TRACE("images shared with an X server");
  run();
#endif
}

// A key stays down while at least one pad holds it: holders go from pads 1 and 2, to pad 2, to
// none, and the key-up comes only at the last step. Changes become visible to the getters at
// BeginFrame.
TEST(PadInput, TwoPadsHoldingOneButtonReleaseItWhenBothLetGo) {
  Input in;
  in.PadButtonDown(1, Input::PadButton::B);
  in.PadButtonDown(2, Input::PadButton::B);
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyDown(Input::Key::PadB));
  in.PadRemoved(1);
  in.BeginFrame();
  EXPECT_TRUE(in.GetKey(Input::Key::PadB)) << "the other pad still holds it";
  in.PadButtonUp(2, Input::PadButton::B);
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyUp(Input::Key::PadB));
  EXPECT_FALSE(in.GetKey(Input::Key::PadB));
}

}  // namespace
