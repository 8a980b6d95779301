/*
 * Hands playback calls to the engine's audio system, which keeps its channel and clock fields in
 * the source itself.
 */
#include "platform/AudioSource.h"

#include "platform/AudioSystem.h"
#include "platform/Engine.h"

void AudioSource::SetVolume(float v) {
  volume = v;
  Engine::Get().audio.ApplyVolume(*this);
}
void AudioSource::Play() { Engine::Get().audio.Play(*this); }
void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
  Engine::Get().audio.PlayOneShot(*this, c, volumeScale);
}
void AudioSource::Pause() { Engine::Get().audio.Pause(*this); }
void AudioSource::UnPause() { Engine::Get().audio.UnPause(*this); }
void AudioSource::Stop() { Engine::Get().audio.Stop(*this); }
bool AudioSource::isPlaying() const { return Engine::Get().audio.IsPlaying(*this); }
float AudioSource::time() const { return Engine::Get().audio.Time(*this); }
void AudioSource::SetTime(float seconds) { Engine::Get().audio.Seek(*this, seconds); }
void AudioSource::OnDead() {
  // Stopping goes through the engine and logs the object's name, so it is skipped once either is
  // gone. Otherwise the system would still list this source as a channel's owner.
  if (!gameObject() || !Engine::Exists()) return;
  Engine::Get().audio.Stop(*this);
}
