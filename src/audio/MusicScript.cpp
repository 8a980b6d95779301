/*
 * Keeps one looping music source going across scene loads and swaps its clip when the track
 * changes. OnCreate claims the single instance and checks tracks and source; the first OnEnable
 * then starts playback. Volume and pause are separate controls, so muted music goes on running.
 */
#include "audio/MusicScript.h"

#include "core/Singleton.h"
#include "core/Variables.h"
#include "platform/AssetError.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"

#include <stdexcept>
#include <string>

namespace {
// Without a Variables instance, music counts as on.
bool MusicSwitchOn() { return !Variables::instance || Variables::instance->IsPlayMusic(); }
}  // namespace

MusicScript::~MusicScript() {
  // A destroyed duplicate must not clear the pointer to the living player.
  if (instance == this) instance = nullptr;
}

void MusicScript::OnCreate() {
  if (!ClaimInstance(instance, this)) return;
  gameObject()->SurviveSceneLoads();
  for (int i = 0; i < kCombienMusics; ++i)
    if (!music[static_cast<std::size_t>(i)])
      throw AssetError("music track missing: " + std::string(kTrackNames[static_cast<std::size_t>(i)]));
  source = gameObject()->GetComponent<AudioSource>();
  if (!source) throw std::logic_error("the music player has no source");
  // Tracks loop; a stage long enough to outlast one simply hears it again.
  source->loop = true;
  if (!MusicSwitchOn()) {
    volume = 0.0f;
    source->volume = 0.0f;
  }
}

void MusicScript::OnEnable() {
  // A duplicate that lost the claim has no source to play, and enabling the player again must not
  // restart the track.
  if (firstEnableDone_ || instance != this) return;
  firstEnableDone_ = true;
  source->clip = music[static_cast<std::size_t>(quelleMusic)];
  source->volume = volume;
  source->Play();
}

void MusicScript::ChangeMusic() {
  musicPosition[static_cast<std::size_t>(quelleMusic)] = source->time();
  quelleMusic = (quelleMusic + 1) % kCombienMusics;
  // Switched off, the old track keeps running silently; the switch only ever sets the volume.
  if (!MusicSwitchOn()) return;
  source->clip = music[static_cast<std::size_t>(quelleMusic)];
  source->Play();
  // The position belongs to the new clip, so it is set after the swap.
  source->SetTime(musicPosition[static_cast<std::size_t>(quelleMusic)]);
}

void MusicScript::GereMusic(bool isPlayed) {
  volume = isPlayed ? 1.0f : 0.0f;
  source->SetVolume(volume);
}

void MusicScript::PauseMusic() { source->Pause(); }

void MusicScript::PlayMusic() { source->UnPause(); }
