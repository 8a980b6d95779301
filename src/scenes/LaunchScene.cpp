/*
 * Creates the objects that outlast a scene, namely the stage table and global state, the audio
 * players, the advert bridges and the game services, and then the privacy windows. Values from the
 * settings are copied into the scripts' fields here. Nothing checks whether the objects exist
 * already, so a caller must build them once only; the options scene tests Variables::instance
 * before it does.
 */
#include "scenes/LaunchScene.h"

#include "audio/MusicScript.h"
#include "audio/SoundsScript.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "scenes/PrivacyWindows.h"
#include "services/AdsPrimaryScript.h"
#include "services/AdsScript.h"
#include "services/AdsSecondaryScript.h"
#include "services/GameCenterScript.h"

#include <array>
#include <string>
#include <string_view>

namespace {
// Entry k is the settings key for achievementIds[k]. The loop that reads them runs over the length
// of achievementIds, so a new slot there needs a new key here.
constexpr std::array<std::string_view, 3> kAchievementKeys{"achievementScore0Id", "achievementScore1Id",
                                                           "achievementScore2Id"};

// The two players live from here to the end. Without any cooked sound (a bare test engine)
// the game runs silent, as it must without them; a cook that lost one clip fails at once.
void BuildAudioPlayers(AudioSystem& audio) {
  // Only the first name of each list is looked up, and finding either one is enough to build both
  // players.
  if (!audio.Find(std::string(SoundsScript::kClipNames[0])) &&
      !audio.Find(std::string(MusicScript::kTrackNames[0])))
    return;
  GameObject* sounds = GameObject::Create("Sounds");
  // The sources are children named Source0, Source1 and so on, and exist before SoundsScript is
  // added to their parent.
  for (int i = 0; i < SoundsScript::kCombienSources; ++i)
    GameObject::Create("Source" + std::to_string(i), sounds)->AddComponent<AudioSource>();
  auto* soundsScript = sounds->AddComponent<SoundsScript>();
  for (std::string_view nom : SoundsScript::kClipNames)
    if (AudioClip* clip = audio.Find(std::string(nom))) soundsScript->sounds.push_back(clip);
  GameObject* music = GameObject::Create("Music");
  music->AddComponent<AudioSource>();
  auto* musicScript = music->AddComponent<MusicScript>();
  // Tracks are stored by index, so one that is not found leaves a null in its slot and does not
  // shift the others.
  for (std::size_t i = 0; i < MusicScript::kTrackNames.size(); ++i)
    musicScript->music[i] = audio.Find(std::string(MusicScript::kTrackNames[i]));
}
}  // namespace

void BuildPersistentObjects() {
  Engine& engine = Engine::Get();
  const Settings& settings = engine.settings;
  GameObject* g = GameObject::Create("Variables");
  g->AddComponent<Stages>();
  auto* variables = g->AddComponent<Variables>();
  // The field's present value is passed as the fallback, so a key absent from the settings keeps
  // the default declared in Variables.
  variables->development = settings.GetBool("development", variables->development);
  variables->effaceMemoire = settings.GetBool("effaceMemoire", variables->effaceMemoire);
  variables->testStage = settings.GetInt("testStage", variables->testStage);
  variables->timeSpeed = settings.GetFloat("timeSpeed", variables->timeSpeed);
  // Lets a stage be looked at on its own: "GameOver" opens the game scene on a drawn stage.
  variables->ecranUILancement = settings.GetString("ecranUILancement", variables->ecranUILancement);
  BuildAudioPlayers(engine.audio);

  // The bridges wake later, when the manager switches them on.
  GameObject* ads = GameObject::Create("Ads");
  auto* adsScript = ads->AddComponent<AdsScript>();
  GameObject* primary = GameObject::Create("AdsPrimary", ads);
  auto* primaryScript = primary->AddComponent<AdsPrimaryScript>();
  primaryScript->rewardedUnitId = settings.GetString("advertRewardedUnitId");
  primaryScript->rewardedUnitIdDevelopment = settings.GetString("advertRewardedUnitIdDevelopment");
  // Switched off once its ids are filled in, so they are ready when the manager turns it on.
  primary->SetActive(false);
  adsScript->adsPrimary = primary;
  GameObject* secondary = GameObject::Create("AdsSecondary", ads);
  auto* secondaryScript = secondary->AddComponent<AdsSecondaryScript>();
  secondaryScript->gameId = settings.GetString("advertSecondaryGameId");
  secondaryScript->rewardedPlacementId = settings.GetString("advertSecondaryRewardedPlacementId");
  secondary->SetActive(false);
  adsScript->adsSecondary = secondary;

  GameObject* gameCenter = GameObject::Create("GameCenter");
  auto* gameCenterScript = gameCenter->AddComponent<GameCenterScript>();
  gameCenterScript->stringAndroidLeaderboard = settings.GetString("leaderboardId");
  for (std::size_t k = 0; k < gameCenterScript->achievementIds.size(); ++k)
    gameCenterScript->achievementIds[k] = settings.GetString(std::string(kAchievementKeys[k]));
  // The instance is looked up at each call instead of being captured, so a score that comes while
  // there is no game centre object is simply ignored.
  variables->gereAchievementsScore = [](int combienScore) {
    if (GameCenterScript::instance) GameCenterScript::instance->GereAchievementsScore(combienScore);
  };
}

void BuildLaunchScene() {
  BuildPersistentObjects();
  BuildPrivacyWindows();
}
