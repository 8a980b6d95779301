/*
 * Runs the rewarded advert service inside a test engine, from loading through showing to reward
 * and close, and checks which events come out and when. Start writes the settings and initialises
 * the service, MakeAd hooks the advert's callbacks to the shared log, and RunFrames moves time on
 * until a load or countdown ends. Take then hands over the log, so a check covers what came since
 * the last one. Events that follow a Show or a tap are expected in a later frame, so tests run at
 * least one before looking.
 */
#include "EngineFixture.h"

#include "platform/Canvas.h"
#include "platform/PointerHandler.h"
#include "platform/Renderer.h"
#include "platform/RewardedAd.h"
#include "platform/RewardedAdService.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/UiImage.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace enginetest;

constexpr float kLoadSeconds = 0.5f;
constexpr float kCountdownSeconds = 2.0f;

// Frames that cover the given time at 60 a second, plus two to spare: 0.5 s gives 32 and 2 s gives
// 122. Tests take four off to stop just short of the end, which is 28 frames or about 0.47 s for a
// load.
int FramesFor(float seconds) { return static_cast<int>(seconds * 60.0f) + 2; }

class AdvertServiceTest : public EngineTest {
 protected:
  RewardedAdService& service() { return engine().adverts; }

  bool Start(std::string_view mode) {
    Settings& s = engine().settings;
    s.Set("advertRewardedMode", std::string(mode));
    s.Set("advertLoadSeconds", kLoadSeconds);
    s.Set("advertCountdownSeconds", kCountdownSeconds);
    return service().Initialise(s);
  }

  /// Every event goes into the log; each notes whether it came on the test's own thread.
  std::shared_ptr<RewardedAd> MakeAd(const std::string& label = "") {
    std::shared_ptr<RewardedAd> ad = service().CreateRewardedAd("unit");
    if (!ad) return ad;
    auto note = [this, label](const char* what) {
      return [this, label, what] {
        // Compared in the callback itself, as only there is the delivering thread known; tests
        // read offThread_ at the end.
        if (std::this_thread::get_id() != testThread_) offThread_ = true;
        log_.push_back(label + what);
      };
    };
    ad->onLoaded = note("Loaded");
    ad->onFailedToLoad = note("FailedToLoad");
    ad->onOpening = note("Opening");
    ad->onFailedToShow = note("FailedToShow");
    ad->onEarnedReward = note("EarnedReward");
    ad->onClosed = note("Closed");
    return ad;
  }

  std::shared_ptr<RewardedAd> LoadedAd() {
    std::shared_ptr<RewardedAd> ad = MakeAd();
    ad->Load();
    RunFrames(FramesFor(kLoadSeconds));
    EXPECT_EQ(Take(), Log{"Loaded"});
    return ad;
  }

  GameObject* Overlay() const { return engine_->Find("AdvertOverlay"); }
  bool OverlayUp() const { return Overlay() && Overlay()->activeInHierarchy(); }

  /// A tap on the close button, in screen pixels as a finger would give it.
  void TapClose() {
    // Works only while the overlay is up, as the objects found are used without a check. The
    // overlay's own canvas turns the button's position into pixels, and the tap waits for the next
    // frame.
    const Vec3 p = engine().Find("AdvertClose")->transform.position();
    const Vec2 px = Overlay()->GetComponent<Canvas>()->CanvasToScreen({p.x, p.y}, engine().screenWidth(),
                                                                      engine().screenHeight());
    engine().input.PointerDown(3, px.x, px.y);
    engine().input.PointerUp(3, px.x, px.y);
  }

  std::thread::id testThread_ = std::this_thread::get_id();
  bool offThread_ = false;
};

struct ModeCase {
  const char* name;
  bool available;
  const char* loadEvent;
  const char* showEvent;
};

// GoogleTest finds this by argument type and prints the mode's name instead of the struct's raw
// bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class AdvertModeTest : public AdvertServiceTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(AdvertModeTest, EachModeReachesItsBranch) {
  const ModeCase& c = GetParam();
  ASSERT_EQ(Start(c.name), c.available);
  std::shared_ptr<RewardedAd> ad = MakeAd();
  if (!c.available) {
    EXPECT_EQ(ad, nullptr) << "an absent service makes no advert";
    return;
  }
  ad->Load();
  RunFrames(FramesFor(kLoadSeconds) - 4);
  EXPECT_EQ(Take(), Log{}) << "the advert takes its time to load";
  RunFrames(4);
  EXPECT_EQ(Take(), Log{c.loadEvent});
  EXPECT_EQ(ad->IsLoaded(), std::string_view(c.loadEvent) == "Loaded");

  ad->Show();
  EXPECT_EQ(Take(), Log{}) << "nothing is reported from inside Show";
  RunFrames(1);
  EXPECT_EQ(Take(), Log{c.showEvent});
  EXPECT_EQ(OverlayUp(), std::string_view(c.showEvent) == "Opening");
  EXPECT_EQ(service().showing(), OverlayUp());
}

// An absent service ends the test before its event strings are read, so they stay empty. After
// loadFails there is no loaded advert, so Show ends in FailedToShow as well.
INSTANTIATE_TEST_SUITE_P(Modes, AdvertModeTest,
                         ::testing::Values(ModeCase{"works", true, "Loaded", "Opening"},
                                           ModeCase{"absent", false, "", ""},
                                           ModeCase{"loadFails", true, "FailedToLoad", "FailedToShow"},
                                           ModeCase{"showFails", true, "Loaded", "FailedToShow"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvertServiceTest, WatchedToTheEndPaysOnceEvenWithTheGameStopped) {
  ASSERT_TRUE(Start("works"));
  std::shared_ptr<RewardedAd> ad = LoadedAd();
  engine().time.timeScale = 0.0f;  // paused behind the advert; the countdown runs on real time
  ad->Show();
  RunFrames(1);
  EXPECT_EQ(Take(), Log{"Opening"});
  // With the frame that opened it, 119 frames or about 1.98 s have passed, just under the 2 s
  // countdown.
  RunFrames(FramesFor(kCountdownSeconds) - 4);
  EXPECT_EQ(Take(), Log{}) << "no reward before the countdown ends";
  EXPECT_GT(service().countdownLeft(), 0.0f);
  RunFrames(4);
  EXPECT_EQ(Take(), Log{"EarnedReward"});
  RunFrames(FramesFor(kCountdownSeconds));
  EXPECT_EQ(Take(), Log{}) << "the reward comes once";
  EXPECT_TRUE(OverlayUp()) << "the advert waits to be closed";

  TapClose();
  RunFrames(1);
  EXPECT_EQ(Take(), Log{"Closed"});
  EXPECT_FALSE(OverlayUp());
  EXPECT_FALSE(ad->IsLoaded()) << "a shown advert is spent";
  ad->Show();
  RunFrames(1);
  EXPECT_EQ(Take(), Log{"FailedToShow"});
  EXPECT_FALSE(offThread_);
}

TEST_F(AdvertServiceTest, ClosedEarlyPaysNothing) {
  ASSERT_TRUE(Start("works"));
  std::shared_ptr<RewardedAd> ad = LoadedAd();
  ad->Show();
  // 112 frames are about 1.87 s, so the tap comes before the reward is due. The log is first taken
  // after 122 more frames, so a reward arriving late would show up in it.
  RunFrames(FramesFor(kCountdownSeconds) - 10);
  TapClose();
  RunFrames(1);
  RunFrames(FramesFor(kCountdownSeconds));
  EXPECT_EQ(Take(), (Log{"Opening", "Closed"}));
  EXPECT_EQ(service().countdownLeft(), 0.0f);
}

// Notes, each frame step, what the game would see of the input.
class InputWatcher : public Behaviour {
 public:
  explicit InputWatcher(Log* log) : log_(log) {}
  // Pointer handlers run before this step, which is why game:pad precedes game:pointer in the test
  // below.
  void OnFrame() override {
    const Input& in = Engine::Get().input;
    if (in.backPressed()) log_->push_back("game:back");
    if (!in.pointerEvents().empty()) log_->push_back("game:pointer");
  }

 private:
  Log* log_;
};

TEST_F(AdvertServiceTest, WhileUpItOwnsTheInputAndTheBackKeyClosesIt) {
  ASSERT_TRUE(Start("works"));
  engine().Build([&] {
    GameObject* canvas = GameObject::Create("GameCanvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<InputWatcher>(&log_);
    GameObject* pad = GameObject::Create("Pad", canvas);
    // At 500 units the pad reaches far past the screen, so the tap at (100, 600) would hit it if
    // the advert let it through.
    pad->AddComponent<UiImage>()->size = {500.0f, 500.0f};
    pad->AddComponent<PointerHandler>()->onDown = [this](const PointerEvent&) { log_.push_back("game:pad"); };
  });
  std::shared_ptr<RewardedAd> ad = LoadedAd();
  ad->Show();
  RunFrames(1);
  EXPECT_EQ(Take(), Log{"Opening"});

  engine().input.PointerDown(1, 100.0f, 600.0f);
  engine().input.PointerUp(1, 100.0f, 600.0f);
  RunFrames(1);
  EXPECT_EQ(Take(), Log{}) << "a tap on the advert reaches neither the game's buttons nor its frame step";
  EXPECT_TRUE(OverlayUp());

  engine().input.KeyDown(Input::Key::Escape);
  RunFrames(1);
  engine().input.KeyUp(Input::Key::Escape);
  EXPECT_EQ(Take(), Log{"Closed"}) << "the back key closes the advert and only the advert";
  EXPECT_FALSE(OverlayUp());

  // The same spot now reaches the pad, which proves that the earlier silence came from the advert
  // and not from a tap that missed.
  engine().input.PointerDown(1, 100.0f, 600.0f);
  RunFrames(1);
  EXPECT_EQ(Take(), (Log{"game:pad", "game:pointer"}));
}

// Shows its advert from inside a frame step, as the game-over panel's button does.
class ShowsInFrame : public Behaviour {
 public:
  // Keeps a pointer to the test's own shared_ptr, so it adds no owner and uses whichever advert
  // the test holds at that moment. That variable has to outlive the frames run.
  ShowsInFrame(Log* log, std::shared_ptr<RewardedAd>* ad) : log_(log), ad_(ad) {}
  int showAtFrame = -1;
  void OnFrame() override {
    const int frame = Engine::Get().time.frameCount;
    log_->push_back("frame " + std::to_string(frame));
    if (frame == showAtFrame) {
      (*ad_)->Show();
      // Written after Show returns: an event raised inside Show would land before this entry.
      log_->push_back("shown");
    }
  }

 private:
  Log* log_;
  std::shared_ptr<RewardedAd>* ad_;
};

TEST_F(AdvertServiceTest, EventsArriveOnTheGameThreadBetweenFrameSteps) {
  ASSERT_TRUE(Start("works"));
  std::shared_ptr<RewardedAd> ad = MakeAd();
  ShowsInFrame* shower = nullptr;
  engine().Build([&] { shower = GameObject::Create("Shower")->AddComponent<ShowsInFrame>(&log_, &ad); });
  ad->Load();
  RunFrames(FramesFor(kLoadSeconds));
  const Log loading = Take();
  const auto loaded = std::find(loading.begin(), loading.end(), "Loaded");
  ASSERT_NE(loaded, loading.end());
  ASSERT_NE(loaded, loading.begin());
  EXPECT_EQ(loaded[-1].rfind("frame ", 0), 0u) << "after a frame step";
  ASSERT_NE(loaded + 1, loading.end());
  EXPECT_EQ(loaded[1].rfind("frame ", 0), 0u) << "before the next one";

  const int f = engine().time.frameCount + 1;
  shower->showAtFrame = f;
  RunFrames(2);
  EXPECT_EQ(Take(),
            (Log{"frame " + std::to_string(f), "shown", "Opening", "frame " + std::to_string(f + 1)}));
  EXPECT_FALSE(offThread_);
}

TEST_F(AdvertServiceTest, OneAdvertUpAtATimeAndOnlyOnceLoaded) {
  ASSERT_TRUE(Start("works"));
  std::shared_ptr<RewardedAd> first = LoadedAd();
  std::shared_ptr<RewardedAd> early = MakeAd("early:");
  early->Show();
  RunFrames(1);
  EXPECT_EQ(Take(), Log{"early:FailedToShow"}) << "not loaded yet";
  early->Load();
  RunFrames(FramesFor(kLoadSeconds));
  EXPECT_EQ(Take(), Log{"early:Loaded"});

  first->Show();
  // Both calls come before the next frame, so this one is refused because the first advert already
  // has the screen.
  early->Show();
  RunFrames(1);
  EXPECT_EQ(Take(), (Log{"Opening", "early:FailedToShow"}));
  EXPECT_TRUE(early->IsLoaded()) << "a refused advert can still be shown later";
}

TEST_F(AdvertServiceTest, AHandlerMayReplaceItsOwnAdvertAndDroppedAdvertsHearNothing) {
  ASSERT_TRUE(Start("works"));
  std::shared_ptr<RewardedAd> ad = LoadedAd();
  RewardedAd* old = ad.get();
  ad->onClosed = [&] {
    log_.push_back("Closed");
    // The assignment lets go of the test's reference while the old advert's onClosed is still
    // running, and the next line reads a capture stored in that handler, so the advert has to live
    // until the call returns.
    ad = MakeAd("next:");  // drops the advert whose handler is running
    ad->Load();
  };
  ad->Show();
  RunFrames(1);
  service().Close();
  RunFrames(1);
  EXPECT_EQ(Take(), (Log{"Opening", "Closed"}));
  // The new advert is made while the old one still exists, so equal addresses would mean that the
  // handler never replaced it.
  ASSERT_NE(ad.get(), old);
  RunFrames(FramesFor(kLoadSeconds));
  EXPECT_EQ(Take(), Log{"next:Loaded"});

  ad->Show();
  RunFrames(1);
  EXPECT_EQ(Take(), Log{"next:Opening"});
  ad.reset();
  RunFrames(FramesFor(kCountdownSeconds));
  EXPECT_EQ(Take(), Log{}) << "no reward for an advert its owner let go";
  EXPECT_FALSE(OverlayUp()) << "and its overlay goes with it";

  std::shared_ptr<RewardedAd> loading = MakeAd("gone:");
  loading->Load();
  loading.reset();
  RunFrames(FramesFor(kLoadSeconds));
  EXPECT_EQ(Take(), Log{});
}

class AdvertOverlayDrawingTest : public DrawingTest {};

TEST_F(AdvertOverlayDrawingTest, CoversTheGameAboveCanvasesMadeAfterIt) {
  Settings& s = engine().settings;
  engine().renderer.SetFonts(s.GetString("fontPath"), s.GetString("fontPathBold"));
  // With no load time one frame is enough. The callbacks are left unset here, so the state is read
  // from IsLoaded instead of the log.
  s.Set("advertLoadSeconds", 0.0f);
  ASSERT_TRUE(engine().adverts.Initialise(s));
  std::shared_ptr<RewardedAd> ad = engine().adverts.CreateRewardedAd("unit");
  ad->Load();
  RunFrames(1);
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  engine().Build([&] {
    // Made after Show and filled past the screen's edges, so an overlay ordered by creation alone
    // would end up beneath it.
    GameObject* canvas = GameObject::Create("GameCanvas");
    canvas->AddComponent<Canvas>();
    GameObject* fill = GameObject::Create("Fill", canvas);
    auto* img = fill->AddComponent<UiImage>();
    img->size = {500.0f, 500.0f};
    img->color = kGreen;
  });
  const Picture p = Draw();
  // These points lie within two pixels of an edge, where an overlay that fell short of the screen
  // would let the green through.
  for (const auto& [x, y] :
       {std::pair{1, kHeight / 2}, std::pair{1, kHeight - 2}, std::pair{kWidth - 2, kHeight - 2}}) {
    const Rgb c = p.At(x, y);
    EXPECT_LT(c.g, 60) << "the game's green shows through at " << x << "," << y << ": " << c;
  }
}

}  // namespace
