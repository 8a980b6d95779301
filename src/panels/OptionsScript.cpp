#include "panels/OptionsScript.h"

#include "audio/MusicScript.h"
#include "audio/SoundsScript.h"
#include "core/Variables.h"
#include "panels/PanelFrame.h"
#include "platform/AssetError.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/UiImage.h"

namespace {
constexpr std::size_t kMusicOff = 0;
constexpr std::size_t kMusicOn = 1;
constexpr std::size_t kSoundsOff = 2;
constexpr std::size_t kSoundsOn = 3;

void Click() {
  if (SoundsScript::instance) SoundsScript::instance->PlayClick();
}
}  // namespace

void OptionsScript::OnCreate() {
  if (sprites.size() <= kSoundsOn) throw AssetError("options panel: the switches need four sprites");
  const Variables& v = *Variables::instance;
  const PanelFrame f = PanelFrame::Of(gameObject()->parent());
  posUI = f.O;
  scale = f.s;
  const float s = scale;
  fond->transform.localScale = {v.largeurEcranMax, v.hauteurEcran, 1.0f};
  Place(fond, posUI.x, posUI.y);
  const Vec3 p = placeButtonOptions ? placeButtonOptions->transform.position() : Vec3{posUI.x, posUI.y, 0.0f};
  Place(carte, p.x + 20.0f * s, p.y - 10.0f * s);
  if (options) Place(options, p.x, p.y);
  Place(sounds, p.x + 20.0f * s, p.y - 1.0f * s);
  Place(music, p.x + 37.0f * s, p.y - 1.0f * s);
  if (!v.playSounds) Montre(imageSounds, kSoundsOff);
  if (!v.playMusic) Montre(imageMusic, kMusicOff);
}

void OptionsScript::Montre(UiImage* image, std::size_t quel) {
  image->sprite = sprites[quel];
  image->size = {sprites[quel]->width, sprites[quel]->height};
}

void OptionsScript::ClickButtonSounds() {
  Variables& v = *Variables::instance;
  v.ChangePlaySounds(!v.playSounds);
  if (SoundsScript::instance) SoundsScript::instance->volume = v.playSounds ? 1.0f : 0.0f;
  Montre(imageSounds, v.playSounds ? kSoundsOn : kSoundsOff);
  // After the volume: switching off is silent, switching on is heard.
  Click();
}

void OptionsScript::ClickButtonMusic() {
  Variables& v = *Variables::instance;
  v.ChangePlayMusic(!v.playMusic);
  if (MusicScript::instance) MusicScript::instance->GereMusic(v.playMusic);
  Montre(imageMusic, v.playMusic ? kMusicOn : kMusicOff);
  Click();
}

void OptionsScript::ClickButtonOptions() {
  gameObject()->SetActive(false);
  Click();
}
