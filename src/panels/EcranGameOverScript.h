#pragma once

#include "platform/Behaviour.h"

/// The game-over panel: ends a run and offers continue, restart or quit.
class EcranGameOverScript final : public Behaviour {
 public:
  /// The rewarded advert's reward was earned.
  bool rewardedOk = false;

  void RewardedCompleted() { rewardedOk = true; }
};
