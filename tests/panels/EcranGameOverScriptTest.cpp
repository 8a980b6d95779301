#include "world/WorldFixture.h"

#include "app/AllocCounter.h"
#include "panels/EcranGameOverScript.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/RewardedAdService.h"
#include "platform/Sprite.h"
#include "platform/Storage.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "services/AdsScript.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

using worldtest::WorldTest;

// The advert bridge wakes 0.5 s into the game scene and its advert loads in 1 s.
constexpr int kUntilAdvertReady = 120;

class EcranGameOverTest : public WorldTest {
 protected:
  /// A run in the game scene, ended at once; the advert has had time to load, unless told not to.
  void GameOverAfter(const std::vector<std::string>& settings, int framesBefore = kUntilAdvertReady) {
    // Past the main menu, whose start area would lie over the panel's buttons.
    std::vector<std::string> all{"ecranUILancement=Restart"};
    all.insert(all.end(), settings.begin(), settings.end());
    StartGame(all);
    Frames(framesBefore);
    controller().SetGameOver();
    ASSERT_NE(Panel(), nullptr);
  }
  static EcranGameOverScript* Panel() {
    GameObject* g = Engine::Get().Find("EcranGameOver");
    return g ? g->GetComponent<EcranGameOverScript>() : nullptr;
  }
  EcranGameOverScript& panel() { return *Panel(); }
  AdsScript& ads() { return *AdsScript::instance; }
  /// Steps until the panel reaches the state, or fails after a limit.
  bool Until(int state, int limit = 900) {
    for (int i = 0; i < limit && panel().state != state; ++i) Frames(1);
    return panel().state == state;
  }
  Vec2 At(const GameObject* g) const {
    const Vec3 p = g->transform.position();
    return {p.x, p.y};
  }
  /// A finger pressed and lifted on the object, through the interface canvas.
  void Tap(const GameObject* g) {
    const Canvas* canvas = Engine::Get().Find("Interface")->GetComponent<Canvas>();
    const Vec2 px = canvas->CanvasToScreen(At(g), engine().screenWidth(), engine().screenHeight());
    engine().input.PointerDown(5, px.x, px.y);
    engine().input.PointerUp(5, px.x, px.y);
    Frames(1);
  }
  std::uint64_t SceneSequence() const { return GameController::instance->gameObject()->sequence(); }
};

TEST_F(EcranGameOverTest, TheSkullSlidesInLaughsTenStepsAndLeavesBeforeAnyButton) {
  GameOverAfter({});
  EcranGameOverScript& p = panel();
  const PanelFrame& f = p.frame();
  EXPECT_EQ(p.state, 0);
  EXPECT_FLOAT_EQ(p.fond->color.a, 0.0f);
  EXPECT_FLOAT_EQ(At(p.skullHead->gameObject()).x, f.R + 12.0f);
  EXPECT_FLOAT_EQ(At(p.skullHead->gameObject()).y, f.O.y + 6.0f);

  // 0.5 s of scaled time at the game-over scale of 0.5: a real second.
  Frames(58);
  EXPECT_EQ(p.state, 0);
  Frames(4);
  ASSERT_EQ(p.state, 1);

  // The darkening follows the skull in, from 0 to 0.75.
  float lastAlpha = p.fond->color.a;
  while (p.state == 1) {
    Frames(1);
    EXPECT_GE(p.fond->color.a, lastAlpha - 1e-6f);
    lastAlpha = p.fond->color.a;
  }
  ASSERT_EQ(p.state, 2);
  EXPECT_FLOAT_EQ(At(p.skullHead->gameObject()).x, f.O.x);
  EXPECT_FLOAT_EQ(p.fond->color.a, 0.75f);

  // Record every change of the laugh's images until the skull leaves.
  const Sprite* skull0 = p.spriteSheet.at("skullHead-0");
  const Sprite* skull1 = p.spriteSheet.at("skullHead-1");
  const Sprite* ah0 = p.spriteSheet.at("ah-0");
  const Sprite* ah1 = p.spriteSheet.at("ah-1");
  using Look = std::tuple<int, const Sprite*, const Sprite*, bool>;
  std::vector<Look> looks;
  int lastCount = 0;
  while (p.state == 2) {
    Frames(1);
    EXPECT_FALSE(p.buttonRestart->activeSelf());
    EXPECT_FALSE(p.buttonQuit->activeSelf());
    EXPECT_FALSE(p.buttonContinue->activeSelf());
    if (p.ahahCount != lastCount) {
      EXPECT_EQ(p.ahahCount, lastCount + 1) << "one step at a time";
      lastCount = p.ahahCount;
      looks.emplace_back(lastCount, p.skullHead->sprite, p.ahahah->sprite,
                         p.ahahah->gameObject()->activeSelf());
    }
  }
  const std::vector<Look> want = {{1, skull1, ah1, true},  {2, skull0, ah0, true}, {3, skull1, ah1, true},
                                  {4, skull0, ah0, true},  {5, skull1, ah1, true}, {6, skull0, ah0, true},
                                  {7, skull1, ah1, true},  {8, skull0, ah0, true}, {9, skull0, ah0, false},
                                  {10, skull0, ah0, false}};
  EXPECT_EQ(looks, want);
  EXPECT_EQ(p.ahahCount, 10);

  ASSERT_TRUE(Until(5));
  EXPECT_FALSE(p.skullHead->gameObject()->activeSelf());
  EXPECT_LE(p.posX, f.L - 8.0f);
}

struct EndCase {
  const char* name;
  const char* mode;
  bool continueShown;
  float restartY;  // design units from O.y
};

class EcranGameOverButtonsTest : public EcranGameOverTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EcranGameOverButtonsTest, ButtonsSlideInToTheirPlaces) {
  const EndCase& c = GetParam();
  GameOverAfter({std::string("advertRewardedMode=") + c.mode});
  EcranGameOverScript& p = panel();
  ASSERT_TRUE(Until(6));
  const PanelFrame& f = p.frame();
  EXPECT_FLOAT_EQ(At(p.buttonQuit).x, f.L - 15.5f) << "the quit button starts outside the left edge";
  EXPECT_FLOAT_EQ(At(p.buttonRestart).x, f.O.x + f.W);
  EXPECT_EQ(p.buttonContinue->activeSelf(), c.continueShown);
  ASSERT_TRUE(Until(7));
  Frames(30);
  // The slide stops once restart is within 0.02 of its place; the others are nearer theirs.
  EXPECT_NEAR(At(p.buttonQuit).x, f.L + 15.5f, 0.02f);
  EXPECT_NEAR(At(p.buttonQuit).y, f.T - 16.0f, 1e-4f);
  EXPECT_NEAR(At(p.buttonRestart).x, f.O.x, 0.02f);
  EXPECT_NEAR(At(p.buttonRestart).y, f.O.y + c.restartY, 1e-4f);
  if (c.continueShown) {
    EXPECT_NEAR(At(p.buttonContinue).x, f.O.x, 0.02f);
    EXPECT_NEAR(At(p.buttonContinue).y, f.O.y + 12.0f, 1e-4f);
  }
  EXPECT_TRUE(p.scoreProgression->activeSelf());
  EXPECT_FLOAT_EQ(At(p.scoreProgression).x, f.O.x);
}

INSTANTIATE_TEST_SUITE_P(Adverts, EcranGameOverButtonsTest,
                         ::testing::Values(EndCase{"AdvertReady", "works", true, -7.0f},
                                           EndCase{"NoAdvert", "absent", false, 2.0f},
                                           EndCase{"AdvertFailedToLoad", "loadFails", false, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EcranGameOverTest, TheOfferIsDecidedWhenTheButtonsComeAndTheContinueImageFlashes) {
  // Game over before the advert has loaded; by the time the buttons come it has.
  GameOverAfter({}, 1);
  ASSERT_FALSE(ads().IsRewardedReady());
  ASSERT_TRUE(Until(7));
  ASSERT_TRUE(ads().IsRewardedReady()) << "the advert should be loaded by now";
  EXPECT_TRUE(panel().buttonContinue->activeSelf());

  // The pair swaps every 0.12 s of scaled time: 0.24 s real, about 14 frames.
  const Sprite* first = panel().imageButtonContinue->sprite;
  int swaps = 0;
  const Sprite* last = first;
  for (int i = 0; i < 144; ++i) {
    Frames(1);
    if (panel().imageButtonContinue->sprite != last) {
      ++swaps;
      last = panel().imageButtonContinue->sprite;
      EXPECT_TRUE(last == panel().spritesContinue[0] || last == panel().spritesContinue[1]);
    }
  }
  EXPECT_GE(swaps, 9);
  EXPECT_LE(swaps, 11);
  EXPECT_EQ(panel().state, 7) << "pressing nothing leaves the panel waiting";
}

// An advert that is offered but cannot open, or one closed before its reward: the panel stays, the
// continue button goes (the run has spent its continue) and a line in its place says why; restart
// still reloads the run.
TEST_F(EcranGameOverTest, AContinueWithoutItsRewardDropsTheButtonAndSaysWhy) {
  const struct {
    const char* mode;
    const char* message;
  } cases[] = {{"showFails", "THE ADVERT COULD NOT BE SHOWN"}, {"works", "NO REWARD: THE ADVERT WAS CLOSED"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    GameOverAfter({std::string("advertRewardedMode=") + c.mode, "advertCountdownSeconds=5"});
    ASSERT_TRUE(Until(7));
    ASSERT_TRUE(panel().buttonContinue->activeSelf()) << "the advert loads in every mode here";
    ASSERT_FALSE(panel().messageAdvert->gameObject()->activeSelf());
    const std::uint64_t scene = SceneSequence();
    Tap(panel().buttonContinue);
    Frames(10);
    // In the working mode the advert is up: close it long before its reward.
    if (GameObject* overlay = Engine::Get().Find("AdvertOverlay"); overlay && overlay->activeSelf())
      engine().adverts.Close();
    Frames(10);
    ASSERT_EQ(SceneSequence(), scene) << "no reward, so no continue";
    EXPECT_FALSE(panel().buttonContinue->activeSelf());
    const GameObject* message = panel().messageAdvert->gameObject();
    EXPECT_TRUE(message->activeInHierarchy());
    EXPECT_EQ(panel().messageAdvert->text(), c.message);
    EXPECT_NEAR(At(message).y, panel().posUI.y + 12.0f * panel().scale, 1e-3) << "where continue was";
    EXPECT_TRUE(panel().buttonRestart->activeSelf());
    Tap(panel().buttonRestart);
    Frames(1);
    ASSERT_NE(SceneSequence(), scene);
    EXPECT_EQ(variables().ecranUILancement, "Restart");
  }
}

TEST_F(EcranGameOverTest, RestartAndQuitReloadInTheirModesAndReArmTheContinue) {
  for (const auto& [button, mode] : {std::pair{"restart", "Restart"}, std::pair{"quit", "Play"}}) {
    SCOPED_TRACE(button);
    GameOverAfter({});
    ads().rewardedViewed = true;  // as after a continue in this run
    variables().score = 70;
    ASSERT_TRUE(Until(6)) << "pressed while the buttons slide in";
    const std::uint64_t scene = SceneSequence();
    Tap(std::string(button) == "restart" ? panel().buttonRestart : panel().buttonQuit);
    Frames(1);
    ASSERT_NE(SceneSequence(), scene) << "the game scene was not reloaded";
    EXPECT_EQ(variables().ecranUILancement, mode);
    EXPECT_EQ(variables().score, 0);
    EXPECT_FALSE(ads().rewardedViewed);
    EXPECT_FALSE(ads().IsAdsFinished()) << "the panel clears the flag as it leaves";
  }
}

TEST_F(EcranGameOverTest, AContinueWithTheRewardReloadsOnceAndTheNextGameOverOffersNone) {
  GameOverAfter({"advertCountdownSeconds=0.2"});
  variables().score = 70;
  ASSERT_TRUE(Until(7));
  const std::uint64_t scene = SceneSequence();
  Tap(panel().buttonContinue);
  ASSERT_TRUE(engine().adverts.showing());
  EXPECT_TRUE(ads().rewardedViewed);
  EXPECT_EQ(panel().quelleSuite, "Continue");
  // The countdown runs in real time; then the player closes the advert.
  Frames(30);
  EXPECT_TRUE(panel().rewardedOk);
  EXPECT_EQ(SceneSequence(), scene) << "the panel waits for the advert to close";
  engine().adverts.Close();
  Frames(2);
  ASSERT_NE(SceneSequence(), scene);
  EXPECT_EQ(variables().ecranUILancement, "Continue");
  EXPECT_EQ(variables().score, 70) << "a continue keeps the score";

  // The continued run ends too: no second continue, whatever advert is loaded.
  Frames(kUntilAdvertReady);
  controller().SetGameOver();
  ASSERT_TRUE(Until(7));
  EXPECT_FALSE(panel().buttonContinue->activeSelf());
  EXPECT_NEAR(At(panel().buttonRestart).y, panel().frame().O.y + 2.0f, 1e-4f);

  // Restart re-arms it for the run after.
  Tap(panel().buttonRestart);
  Frames(kUntilAdvertReady);
  controller().SetGameOver();
  ASSERT_TRUE(Until(7));
  EXPECT_TRUE(panel().buttonContinue->activeSelf());
}

struct AdvertEnd {
  const char* name;
  std::vector<std::string> settings;
  bool closeEarly;
};

class EcranGameOverAdvertTest : public EcranGameOverTest, public ::testing::WithParamInterface<AdvertEnd> {};

TEST_P(EcranGameOverAdvertTest, AContinueWithoutTheRewardKeepsThePanelWithRestartAndQuit) {
  const AdvertEnd& c = GetParam();
  GameOverAfter(c.settings);
  ASSERT_TRUE(Until(7));
  ASSERT_TRUE(panel().buttonContinue->activeSelf());
  const std::uint64_t scene = SceneSequence();
  Tap(panel().buttonContinue);
  if (c.closeEarly) {
    ASSERT_TRUE(engine().adverts.showing());
    Frames(10);
    engine().adverts.Close();
  }
  Frames(5);
  EXPECT_FALSE(engine().adverts.showing());
  EXPECT_FALSE(panel().rewardedOk);
  EXPECT_EQ(SceneSequence(), scene) << "no reward, no continue";
  EXPECT_EQ(panel().state, 7);
  EXPECT_FALSE(ads().IsAdsFinished()) << "the leave rule has taken the flag";

  // A second press finds the advert viewed: nothing is shown and the panel still waits.
  Tap(panel().buttonContinue);
  Frames(5);
  EXPECT_FALSE(engine().adverts.showing());
  EXPECT_EQ(SceneSequence(), scene);

  Tap(panel().buttonQuit);
  Frames(1);
  EXPECT_NE(SceneSequence(), scene);
  EXPECT_EQ(variables().ecranUILancement, "Play");
}

INSTANTIATE_TEST_SUITE_P(Ends, EcranGameOverAdvertTest,
                         ::testing::Values(AdvertEnd{"ClosedEarly", {}, true},
                                           AdvertEnd{"ShowFails", {"advertRewardedMode=showFails"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EcranGameOverTest, FromTheSkullToTheFlashingButtonsNothingIsAllocated) {
  GameOverAfter({});
  Frames(1);  // the controller's save at the game over writes a file
  Engine::Get().storage.Flush();
  const std::size_t before = HeapAllocations();
  ASSERT_TRUE(Until(7));
  Frames(60);
  Engine::Get().storage.Flush();
  EXPECT_EQ(HeapAllocations() - before, 0u);
}

TEST_F(EcranGameOverTest, TheGameOverLaunchModeShowsTheButtonsInPlaceAndNeverLeaves) {
  GameOverAfter({"ecranUILancement=GameOver"});
  EcranGameOverScript& p = panel();
  const PanelFrame& f = p.frame();
  EXPECT_FLOAT_EQ(p.fond->color.a, 0.75f);
  EXPECT_EQ(At(p.buttonContinue), (Vec2{f.O.x, f.O.y + 12.0f}));
  EXPECT_EQ(At(p.buttonRestart), (Vec2{f.O.x, f.O.y - 7.0f}));
  EXPECT_EQ(At(p.buttonQuit), (Vec2{f.L + 15.5f, f.T - 16.0f}));
  EXPECT_FLOAT_EQ(At(p.scoreProgression).x, f.L + f.W / 3.0f * 2.0f);
  const std::uint64_t scene = SceneSequence();
  Tap(p.buttonRestart);
  Frames(60);
  EXPECT_EQ(p.state, 0);
  EXPECT_EQ(SceneSequence(), scene);
}

}  // namespace
