/*
 * Runs a rewarded advert through its life: service set-up on creation, first load after a short
 * delay, show on request, and a fresh load after each close. The advert's callbacks go through
 * this object to AdsScript, which holds the waiting panel, while music pauses at opening and
 * resumes at closing. The music and manager singletons may be missing, so each use tests them
 * first.
 */
#include "services/AdsPrimaryScript.h"

#include "audio/MusicScript.h"
#include "core/Singleton.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/RewardedAd.h"
#include "platform/RewardedAdService.h"
#include "platform/Time.h"
#include "services/AdsScript.h"

namespace {
constexpr double kLancementRewarded = 0.25;
}  // namespace

AdsPrimaryScript::~AdsPrimaryScript() {
  if (instance == this) instance = nullptr;
}

void AdsPrimaryScript::OnCreate() {
  if (!ClaimInstance(instance, this)) return;
  // The manager's object carries this one across scene loads.
  Engine& engine = Engine::Get();
  engine.adverts.Initialise(engine.settings);
}

void AdsPrimaryScript::OnFrame() {
  // AdsScript turns its primary on once scene time passes 0.5, so in that same scene the 0.25 wait
  // is already over.
  if (instance != this || adsLaunched || Engine::Get().time.sceneTime <= kLancementRewarded) return;
  adsLaunched = true;
  CreateLoadRewardedAd();
}

void AdsPrimaryScript::CreateLoadRewardedAd() {
  const bool development = Variables::instance && Variables::instance->IsDevelopment();
  rewardedAd =
      Engine::Get().adverts.CreateRewardedAd(development ? rewardedUnitIdDevelopment : rewardedUnitId);
  // With no advert, IsRewardedReady answers false and ShowRewarded takes the failure path.
  if (!rewardedAd) return;
  // Loaded and failed-to-load need no handler: readiness is asked for when the panel needs it,
  // and a failed advert is not retried, so continue stays off until an advert closes.
  rewardedAd->onOpening = [] {
    if (MusicScript::instance) MusicScript::instance->PauseMusic();
  };
  rewardedAd->onFailedToShow = [this] { HandleRewardedFailedToShow(); };
  rewardedAd->onEarnedReward = [this] { HandleUserEarnedReward(); };
  rewardedAd->onClosed = [this] { HandleRewardedClosed(); };
  rewardedAd->Load();
}

bool AdsPrimaryScript::IsRewardedReady() const { return rewardedAd && rewardedAd->IsLoaded(); }

void AdsPrimaryScript::ShowRewarded() {
  if (rewardedAd) {
    rewardedAd->Show();
  } else {
    HandleRewardedFailedToShow();
  }
}

void AdsPrimaryScript::HandleRewardedFailedToShow() {
  if (AdsScript::instance) AdsScript::instance->RewardedFailedToShow();
}

void AdsPrimaryScript::HandleUserEarnedReward() {
  if (AdsScript::instance) AdsScript::instance->RewardedCompleted();
}

void AdsPrimaryScript::HandleRewardedClosed() {
  if (MusicScript::instance) MusicScript::instance->PlayMusic();
  CreateLoadRewardedAd();
  // Comes last, since SetAdsFinished(true) drops the manager's panel pointer; a reward reported
  // after it would reach no panel.
  if (AdsScript::instance) AdsScript::instance->SetAdsFinished(true);
}
