#include "audio/SoundsScript.h"

#include "core/Singleton.h"
#include "core/Variables.h"
#include "platform/AssetError.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"

#include <stdexcept>

SoundsScript::~SoundsScript() {
  if (instance == this) instance = nullptr;
}

void SoundsScript::OnCreate() {
  if (!ClaimInstance(instance, this)) return;
  gameObject()->SurviveSceneLoads();

  clips.clear();
  for (AudioClip* clip : sounds)
    if (clip) clips.emplace(clip->name(), clip);
  for (std::string_view nom : kClipNames)
    if (!clips.contains(nom)) throw AssetError("sound clip missing: " + std::string(nom));

  // The sources are the player's first five children, in order: the turn they take follows it.
  if (gameObject()->childCount() < kCombienSources)
    throw std::logic_error("the sound player needs " + std::to_string(kCombienSources) + " child sources");
  for (int i = 0; i < kCombienSources; ++i) {
    AudioSource* source = gameObject()->GetChild(i)->GetComponent<AudioSource>();
    if (!source) throw std::logic_error("the sound player's child " + std::to_string(i) + " has no source");
    sources[static_cast<std::size_t>(i)] = source;
  }

  if (Variables::instance && !Variables::instance->IsPlaySounds()) volume = 0.0f;
  // The gun's faster copy is resampled now, so the first shot allocates nothing.
  clips.find("gun")->second->Pitched(kPitchGun);
}

void SoundsScript::PlayTir(DefinitionArme::Son son) {
  switch (son) {
    case DefinitionArme::Son::Aucun:
      return;
    case DefinitionArme::Son::Gun:
      return PlayGun();
    case DefinitionArme::Son::Mitrailleuse:
      return PlayMitrailleuse();
    case DefinitionArme::Son::Pompe:
      return PlayPompe();
    case DefinitionArme::Son::Rocket:
      return PlayRocket();
    case DefinitionArme::Son::Projectile:
      return PlayProjectile();
  }
}

void SoundsScript::Play(std::string_view nom, float pitch) {
  // Every name was checked at start-up, so this lookup always finds its clip.
  AudioClip* clip = clips.find(nom)->second;
  AudioSource* source = sources[static_cast<std::size_t>(quelleSource)];
  source->pitch = pitch;
  source->PlayOneShot(clip, volume);
  GereSources();
}
