#pragma once

#include "platform/Behaviour.h"

class EcranGameOverScript;
class GameObject;

/// The advert manager the rest of the game talks to: whether a rewarded advert can be offered,
/// showing it for the game-over panel, and the flags that tell the panel how it went.
class AdsScript final : public Behaviour {
 public:
  static inline AdsScript* instance = nullptr;
  bool adsLaunched = false;
  bool rewardedReady = false;
  /// At most one continue per run: set at a show, cleared only by restart or quit.
  bool rewardedViewed = false;
  EcranGameOverScript* ecranGameOverScript = nullptr;
  bool adsFinished = false;
  GameObject* adsPrimary = nullptr;
  GameObject* adsSecondary = nullptr;

  ~AdsScript() override;
  void OnCreate() override;
  void OnFrame() override;

  bool IsRewardedReady();
  /// The panel hears of the reward through its RewardedCompleted, and of the end through adsFinished.
  void ShowRewarded(EcranGameOverScript* ecran);
  void ResetRewardedViewed() { rewardedViewed = false; }
  void RewardedCompleted();
  /// The advert could not open: the panel hears of it, then of the end.
  void RewardedFailedToShow();
  void SetAdsFinished(bool quoi);
  bool IsAdsFinished() const { return adsFinished; }
};
