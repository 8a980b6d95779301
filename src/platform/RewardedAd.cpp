#include "platform/RewardedAd.h"

#include "platform/Engine.h"
#include "platform/RewardedAdService.h"

// An advert kept by a caller past its engine has nothing left to talk to.
void RewardedAd::Load() {
  if (Engine::Exists()) Engine::Get().adverts.Load(*this);
}

void RewardedAd::Show() {
  if (Engine::Exists()) Engine::Get().adverts.Show(*this);
}
