/*
 * Plays the launch scene with the shipped settings and follows a rewarded advert from loading
 * through showing to closing, as the game-over panel would experience it. Launch opens the engine
 * and loads the scene, Seconds lets the load and the countdown pass, and TapClose ends the advert
 * through real pointer input. The results are read from the manager's answers and from the flags
 * it writes into a bare panel object. The failure cases swap in an advert mode by override and
 * check that a show still finishes.
 */
#include "core/CoreFixture.h"

#include "panels/EcranGameOverScript.h"
#include "platform/Canvas.h"
#include "platform/Input.h"
#include "platform/RewardedAd.h"
#include "platform/Settings.h"
#include "scenes/LaunchScene.h"
#include "services/AdsPrimaryScript.h"
#include "services/AdsScript.h"
#include "services/AdsSecondaryScript.h"

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using coretest::CoreTest;

// From assets/settings.json: the bridge wakes 0.5 s into the game scene, its advert takes 1 s
// to load and 5 s to earn.
constexpr float kUntilReady = 2.0f;
constexpr float kCountdown = 5.0f;

class AdsTest : public CoreTest {
 protected:
  /// The launch scene as the game opens it, with the shipped settings and these --set overrides.
  void Launch(std::initializer_list<std::string_view> sets = {}) {
    Engine& e = Open(1280, 720, DB_ASSETS_DIR);
    // The file comes first so that the overrides have the last word, and both come before the
    // scene whose objects depend on them.
    ASSERT_TRUE(e.settings.LoadFile(DB_SOURCE_DIR "/assets/settings.json"));
    for (std::string_view s : sets) ASSERT_TRUE(e.settings.Override(s));
    e.RegisterScene("LaunchScene", BuildLaunchScene);
    e.RegisterScene("GameScene", [] {});  // the adverts need nothing of the game scene
    // With the privacy policy already accepted, the launch scene moves on without waiting for an
    // answer.
    testsupport::WriteAcceptedSave(root_);
    e.LoadSceneNow("LaunchScene");
    ASSERT_NE(AdsScript::instance, nullptr);
  }
  AdsScript& ads() { return *AdsScript::instance; }
  // Whole frames at 60 a second plus two to spare, so a wait never ends just short: 1 s plays 62
  // frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f) + 2); }

  /// A finger on the advert's close button.
  void TapClose() {
    GameObject* close = engine().Find("AdvertClose");
    // Guards the dereference below. A failed ASSERT leaves only this helper; the calling test
    // carries on.
    ASSERT_TRUE(close && close->activeInHierarchy()) << "no advert up";
    const Vec3 p = close->transform.position();
    // The button's position is in canvas units while the pointer takes screen pixels, so the
    // advert's own canvas converts it.
    const Vec2 px = engine()
                        .Find("AdvertOverlay")
                        ->GetComponent<Canvas>()
                        ->CanvasToScreen({p.x, p.y}, engine().screenWidth(), engine().screenHeight());
    // Press and release both arrive before the frame runs, so that single frame must recognise a
    // complete tap.
    engine().input.PointerDown(0, px.x, px.y);
    engine().input.PointerUp(0, px.x, px.y);
    Frames(1);
  }

  // Not on an object: only the flags the advert side writes matter here.
  EcranGameOverScript panel;
};

TEST_F(AdsTest, BridgeWakesIntoTheGameSceneLoadsAndSurvivesLoads) {
  Launch();
  Frames(1);  // the launch scene hands over to the game scene
  // This plays 29 frames, one short of the 30 that make 0.5 s. The 8 frames of the next wait cross
  // the wake-up but leave the 1 s load unfinished, which is why the advert exists and is not
  // ready.
  Seconds(0.45f);
  EXPECT_FALSE(ads().adsPrimary->activeSelf());
  EXPECT_EQ(AdsPrimaryScript::instance, nullptr);
  EXPECT_FALSE(ads().IsRewardedReady());
  Seconds(0.1f);
  ASSERT_NE(AdsPrimaryScript::instance, nullptr);
  ASSERT_NE(AdsPrimaryScript::instance->rewardedAd, nullptr);
  EXPECT_FALSE(ads().IsRewardedReady()) << "still loading";
  Seconds(1.0f);
  EXPECT_TRUE(ads().IsRewardedReady());
  EXPECT_TRUE(ads().rewardedReady);

  engine().LoadScene("GameScene");
  Seconds(1.0f);
  EXPECT_TRUE(ads().IsRewardedReady()) << "the manager, its bridge and the advert outlive the load";
  EXPECT_FALSE(ads().adsSecondary->activeSelf()) << "nothing switches the second bridge on";
}

TEST_F(AdsTest, ASecondManagerRemovesItselfAndLeavesTheFirstAlone) {
  Launch();
  Seconds(kUntilReady);  // past the wake-up time, so the newcomer's first frame step would act
  AdsScript* first = AdsScript::instance;
  engine().Build([] {
    GameObject* again = GameObject::Create("Ads");
    again->AddComponent<AdsScript>();
    // The newcomer's first bridge is active, unlike its second, so it would start work of its own
    // if the duplicate were not removed in time.
    GameObject::Create("AdsPrimary", again)->AddComponent<AdsPrimaryScript>();
    GameObject::Create("AdsSecondary", again)->SetActive(false);
  });
  Frames(2);
  EXPECT_EQ(AdsScript::instance, first);
  int managers = 0;
  // Counts the roots by name, because the instance pointer alone would not show a duplicate still
  // lying in the scene.
  for (const GameObject* g : engine().Roots()) managers += g->name == "Ads" ? 1 : 0;
  EXPECT_EQ(managers, 1);
  EXPECT_TRUE(first->IsRewardedReady());
}

TEST_F(AdsTest, WatchedToTheEndPaysTheRewardOnceAndAllowsOneContinuePerRun) {
  Launch();
  Seconds(kUntilReady);
  ASSERT_TRUE(ads().IsRewardedReady());
  ads().ShowRewarded(&panel);
  Frames(1);
  // The continue counts as used as soon as the advert is shown, before any reward is earned.
  EXPECT_TRUE(ads().rewardedViewed);
  EXPECT_FALSE(ads().IsAdsFinished());

  Seconds(kCountdown);
  EXPECT_TRUE(panel.rewardedOk);
  EXPECT_FALSE(ads().IsAdsFinished()) << "the advert stays until it is closed";
  TapClose();
  EXPECT_TRUE(ads().IsAdsFinished());

  // The panel leaves; the next run's game over asks again.
  ads().SetAdsFinished(false);
  // Lowered by hand so that a second payout from the same advert would show up below.
  panel.rewardedOk = false;
  Seconds(kUntilReady);
  // The bridge answers for the advert alone; the manager also refuses while rewardedViewed is set,
  // so the two differ until the reset.
  EXPECT_TRUE(AdsPrimaryScript::instance->IsRewardedReady()) << "a new advert loads after the close";
  EXPECT_FALSE(ads().IsRewardedReady()) << "no second continue in a continued run";
  EXPECT_FALSE(panel.rewardedOk);
  ads().ResetRewardedViewed();
  EXPECT_TRUE(ads().IsRewardedReady()) << "a restart offers continue again";
}

TEST_F(AdsTest, ClosedEarlyFinishesWithoutReward) {
  Launch();
  Seconds(kUntilReady);
  ads().ShowRewarded(&panel);
  // Four of the five seconds, leaving the reward unearned when the advert closes.
  Seconds(kCountdown - 1.0f);
  TapClose();
  EXPECT_TRUE(ads().IsAdsFinished());
  // Plays past the moment the countdown would have ended, so a reward paid late would be caught.
  Seconds(kCountdown);
  EXPECT_FALSE(panel.rewardedOk);
  EXPECT_FALSE(ads().IsRewardedReady()) << "the continue is spent for this game over";
}

struct FailureCase {
  const char* name;
  const char* set;
  // True only for showFails: its advert loads normally and breaks when shown, while the other two
  // modes never get one ready.
  bool readyOffered;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class AdsFailureTest : public AdsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AdsFailureTest, ShowingWithoutAnAdvertFinishesWithoutReward) {
  const FailureCase& c = GetParam();
  Launch({c.set});
  Seconds(kUntilReady);
  EXPECT_EQ(ads().IsRewardedReady(), c.readyOffered);
  // The panel only shows when ready; a show regardless must still end, or the panel would wait for ever.
  ads().ShowRewarded(&panel);
  Frames(1);
  EXPECT_TRUE(ads().IsAdsFinished());
  EXPECT_EQ(engine().Find("AdvertOverlay"), nullptr) << "nothing was drawn";
  Seconds(kCountdown + 1.0f);
  EXPECT_FALSE(panel.rewardedOk);
  EXPECT_FALSE(ads().IsRewardedReady());
}

INSTANTIATE_TEST_SUITE_P(Modes, AdsFailureTest,
                         ::testing::Values(FailureCase{"absent", "advertRewardedMode=absent", false},
                                           FailureCase{"loadFails", "advertRewardedMode=loadFails", false},
                                           FailureCase{"showFails", "advertRewardedMode=showFails", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, DevelopmentPicksTheDevelopmentUnit) {
  const struct {
    const char* set;
    const char* unitKey;
  } cases[] = {{"development=false", "advertRewardedUnitId"},
               {"development=true", "advertRewardedUnitIdDevelopment"}};
  for (const auto& c : cases) {
    Launch({c.set});
    // Long enough for the bridge to wake at 0.5 s and create its advert; the unit id can be read
    // before loading ends.
    Seconds(1.0f);
    ASSERT_NE(AdsPrimaryScript::instance, nullptr);
    ASSERT_NE(AdsPrimaryScript::instance->rewardedAd, nullptr);
    EXPECT_EQ(AdsPrimaryScript::instance->rewardedAd->unitId(), engine().settings.GetString(c.unitKey))
        << c.set;
  }
  // If both settings held the same id, the loop would pass whichever unit was picked.
  EXPECT_NE(engine().settings.GetString("advertRewardedUnitId"),
            engine().settings.GetString("advertRewardedUnitIdDevelopment"));
}

TEST_F(AdsTest, SecondBridgeHandsOnOnlyAWatchedReward) {
  const struct {
    float watched;
    bool rewarded;
  } cases[] = {{kCountdown + 0.5f, true}, {1.0f, false}};
  for (const auto& c : cases) {
    Launch();
    // The panel belongs to the fixture and outlives the relaunch, so the reward from the first
    // case must be cleared before the second.
    panel.rewardedOk = false;
    // Nothing in the game activates this bridge, so the test does it before waiting for the load.
    ads().adsSecondary->SetActive(true);
    Seconds(kUntilReady);
    AdsSecondaryScript& secondary = *AdsSecondaryScript::instance;
    ASSERT_TRUE(secondary.IsRewardedReady());
    // Kept for its address alone: after the close the bridge must hold a different advert object.
    const RewardedAd* shown = secondary.rewardedAd.get();
    // This bridge's ShowRewarded takes no panel; the reward reaches it through the manager's
    // field.
    ads().ecranGameOverScript = &panel;
    secondary.ShowRewarded();
    Seconds(c.watched);
    TapClose();
    EXPECT_EQ(panel.rewardedOk, c.rewarded) << "watched " << c.watched << " s";
    EXPECT_TRUE(ads().IsAdsFinished());
    EXPECT_NE(secondary.rewardedAd.get(), shown) << "it loads again";
  }
}

}  // namespace
