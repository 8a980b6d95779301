#pragma once

#include "core/DefinitionArme.h"
#include "platform/Behaviour.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class AudioClip;
class AudioSource;

/// Plays the short effects by name. Five sources take the effects in turn so that a burst of
/// shots overlaps instead of cutting itself off. Lives from the launch scene to the end.
class SoundsScript final : public Behaviour {
 public:
  static constexpr int kCombienSources = 5;
  /// Every effect the game plays; the scene hands over one clip for each.
  static constexpr std::array<std::string_view, 11> kClipNames{
      "gun", "slash", "shotgun", "rocket", "laser", "splash", "hurt", "jump", "rayon", "dents", "click"};

  static inline SoundsScript* instance = nullptr;
  std::array<AudioSource*, kCombienSources> sources{};
  std::vector<AudioClip*> sounds;
  std::map<std::string, AudioClip*, std::less<>> clips;
  float volume = 1.0f;
  int quelleSource = 0;

  ~SoundsScript() override;
  /// Throws AssetError naming a clip the game needs that the scene did not give.
  void OnCreate() override;

  /// The single gun plays higher than the machine gun's same clip.
  static constexpr float kPitchGun = 1.2f;

  void PlayGun() { Play("gun", kPitchGun); }
  void PlayMitrailleuse() { Play("gun", 1.0f); }
  void PlayProjectile() { Play("slash", 1.0f); }
  void PlayPompe() { Play("shotgun", 1.0f); }
  void PlayRocket() { Play("rocket", 1.0f); }
  void PlayLaser() { Play("laser", 1.0f); }
  void PlaySplash() { Play("splash", 1.0f); }
  void PlayHurt() { Play("hurt", 1.0f); }
  void PlayJump() { Play("jump", 1.0f); }
  void PlayRayon() { Play("rayon", 1.0f); }
  void PlayDents() { Play("dents", 1.0f); }
  void PlayClick() { Play("click", 1.0f); }
  /// The sound of one shot of a weapon.
  void PlayTir(DefinitionArme::Son son);

  void GereSounds(bool isPlayed) { volume = isPlayed ? 1.0f : 0.0f; }
  void GereSources() { quelleSource = (quelleSource + 1) % kCombienSources; }

 private:
  void Play(std::string_view nom, float pitch);
};
