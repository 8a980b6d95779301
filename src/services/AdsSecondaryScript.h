#pragma once

#include "platform/Behaviour.h"

#include <memory>
#include <string>

class RewardedAd;

/// A second advert bridge with the same rewarded contract, listening for whole adverts of one
/// placement; the game never switches it on. Its advert, and so its listening, ends with it.
class AdsSecondaryScript final : public Behaviour {
 public:
  static inline AdsSecondaryScript* instance = nullptr;
  std::string gameId;
  std::string rewardedPlacementId;
  bool adsLaunched = false;
  std::shared_ptr<RewardedAd> rewardedAd;
  /// The advert now up has run its countdown out.
  bool rewardedWatched = false;

  ~AdsSecondaryScript() override;
  void OnCreate() override;
  void OnFrame() override;

  void LoadAds();
  bool IsRewardedReady() const;
  void ShowRewarded();

 private:
  void AdvertFinished();
};
