/*
 * Loads a rewarded advert shortly after start and replaces it after each close. The reward is
 * noted in a flag while the advert is up and passed to AdsScript at closing, followed by the end
 * signal; an advert that is missing or cannot show sends the end signal alone.
 */
#include "services/AdsSecondaryScript.h"

#include "audio/MusicScript.h"
#include "core/Singleton.h"
#include "platform/Engine.h"
#include "platform/RewardedAd.h"
#include "platform/RewardedAdService.h"
#include "platform/Time.h"
#include "services/AdsScript.h"

namespace {
constexpr double kLancementRewarded = 0.25;
}  // namespace

AdsSecondaryScript::~AdsSecondaryScript() {
  if (instance == this) instance = nullptr;
}

void AdsSecondaryScript::OnCreate() {
  if (!ClaimInstance(instance, this)) return;
  Engine& engine = Engine::Get();
  engine.adverts.Initialise(engine.settings, gameId);
}

void AdsSecondaryScript::OnFrame() {
  if (instance != this || adsLaunched || Engine::Get().time.sceneTime <= kLancementRewarded) return;
  adsLaunched = true;
  LoadAds();
}

void AdsSecondaryScript::LoadAds() {
  rewardedAd = Engine::Get().adverts.CreateRewardedAd(rewardedPlacementId);
  if (!rewardedAd) return;
  // Cleared for the new advert, so an earlier reward is not counted twice.
  rewardedWatched = false;
  rewardedAd->onEarnedReward = [this] { rewardedWatched = true; };
  rewardedAd->onOpening = [] {
    if (MusicScript::instance) MusicScript::instance->PauseMusic();
  };
  rewardedAd->onClosed = [this] { AdvertFinished(); };
  rewardedAd->onFailedToShow = [] {
    if (AdsScript::instance) AdsScript::instance->SetAdsFinished(true);
  };
  rewardedAd->Load();
}

bool AdsSecondaryScript::IsRewardedReady() const { return rewardedAd && rewardedAd->IsLoaded(); }

void AdsSecondaryScript::ShowRewarded() {
  if (rewardedAd) {
    rewardedAd->Show();
  } else if (AdsScript::instance) {
    AdsScript::instance->SetAdsFinished(true);
  }
}

void AdsSecondaryScript::AdvertFinished() {
  if (MusicScript::instance) MusicScript::instance->PlayMusic();
  // Copied before LoadAds, which resets the flag; reading it afterwards would lose a reward just
  // earned.
  const bool watched = rewardedWatched;
  LoadAds();
  if (!AdsScript::instance) return;
  // The reward goes first because SetAdsFinished(true) clears the panel it is passed to.
  if (watched) AdsScript::instance->RewardedCompleted();
  AdsScript::instance->SetAdsFinished(true);
}
