#include "scenes/LaunchScene.h"

#include "core/Stages.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "scenes/PrivacyWindows.h"
#include "services/AdsPrimaryScript.h"
#include "services/AdsScript.h"
#include "services/AdsSecondaryScript.h"

void BuildPersistentObjects() {
  Engine& engine = Engine::Get();
  const Settings& settings = engine.settings;
  GameObject* g = GameObject::Create("Variables");
  g->AddComponent<Stages>();
  auto* variables = g->AddComponent<Variables>();
  variables->development = settings.GetBool("development", variables->development);
  variables->effaceMemoire = settings.GetBool("effaceMemoire", variables->effaceMemoire);
  variables->testStage = settings.GetInt("testStage", variables->testStage);
  variables->timeSpeed = settings.GetFloat("timeSpeed", variables->timeSpeed);
  // Lets a stage be looked at on its own: "GameOver" opens the game scene on a drawn stage.
  variables->ecranUILancement = settings.GetString("ecranUILancement", variables->ecranUILancement);

  // The bridges wake later, when the manager switches them on.
  GameObject* ads = GameObject::Create("Ads");
  auto* adsScript = ads->AddComponent<AdsScript>();
  GameObject* primary = GameObject::Create("AdsPrimary", ads);
  auto* primaryScript = primary->AddComponent<AdsPrimaryScript>();
  primaryScript->rewardedUnitId = settings.GetString("advertRewardedUnitId");
  primaryScript->rewardedUnitIdDevelopment = settings.GetString("advertRewardedUnitIdDevelopment");
  primary->SetActive(false);
  adsScript->adsPrimary = primary;
  GameObject* secondary = GameObject::Create("AdsSecondary", ads);
  auto* secondaryScript = secondary->AddComponent<AdsSecondaryScript>();
  secondaryScript->gameId = settings.GetString("advertSecondaryGameId");
  secondaryScript->rewardedPlacementId = settings.GetString("advertSecondaryRewardedPlacementId");
  secondary->SetActive(false);
  adsScript->adsSecondary = secondary;
}

void BuildLaunchScene() {
  BuildPersistentObjects();
  BuildPrivacyWindows();
}
