#pragma once

#include "platform/Behaviour.h"

#include <memory>
#include <string>

class RewardedAd;

/// The bridge to the rewarded-advert service: keeps one rewarded advert loading or loaded, shows
/// it when the manager asks, and turns the advert's events into the manager's flags.
class AdsPrimaryScript final : public Behaviour {
 public:
  static inline AdsPrimaryScript* instance = nullptr;
  std::shared_ptr<RewardedAd> rewardedAd;
  bool adsLaunched = false;
  std::string rewardedUnitId;
  /// Used instead when the global state's development setting is on.
  std::string rewardedUnitIdDevelopment;

  ~AdsPrimaryScript() override;
  void OnCreate() override;
  void OnFrame() override;

  void CreateLoadRewardedAd();
  bool IsRewardedReady() const;
  void ShowRewarded();

  void HandleRewardedFailedToShow();
  void HandleUserEarnedReward();
  void HandleRewardedClosed();
};
