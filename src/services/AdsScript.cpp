#include "services/AdsScript.h"

#include "core/Singleton.h"
#include "panels/EcranGameOverScript.h"
#include "platform/AssetError.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "services/AdsPrimaryScript.h"

namespace {
constexpr double kLancementPrimary = 0.5;
}  // namespace

AdsScript::~AdsScript() {
  if (instance == this) instance = nullptr;
}

void AdsScript::OnCreate() {
  if (!ClaimInstance(instance, this)) return;
  gameObject()->SurviveSceneLoads();
  if (!adsPrimary || !adsSecondary) throw AssetError("Ads needs its primary and secondary bridges");
}

void AdsScript::OnFrame() {
  // A second manager lives on until the end of its first frame, with nothing to switch on.
  if (instance != this || adsLaunched || Engine::Get().time.sceneTime <= kLancementPrimary) return;
  adsLaunched = true;
  adsPrimary->SetActive(true);
}

bool AdsScript::IsRewardedReady() {
  const AdsPrimaryScript* primary = AdsPrimaryScript::instance;
  rewardedReady = primary && primary->IsRewardedReady() && !rewardedViewed;
  return rewardedReady;
}

void AdsScript::ShowRewarded(EcranGameOverScript* ecran) {
  rewardedViewed = true;
  ecranGameOverScript = ecran;
  if (AdsPrimaryScript* primary = AdsPrimaryScript::instance) {
    primary->ShowRewarded();
  } else {
    // Nothing can be shown, and a panel waiting for the end must still hear of it.
    RewardedFailedToShow();
  }
}

void AdsScript::RewardedFailedToShow() {
  if (ecranGameOverScript) ecranGameOverScript->RewardedFailedToShow();
  SetAdsFinished(true);
}

void AdsScript::RewardedCompleted() {
  if (ecranGameOverScript) ecranGameOverScript->RewardedCompleted();
}

void AdsScript::SetAdsFinished(bool quoi) {
  adsFinished = quoi;
  // The advert is over: no reward can follow, and the panel may be gone after the next load.
  if (quoi) ecranGameOverScript = nullptr;
}
