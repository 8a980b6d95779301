/*
 * Lays out the options panel and answers its buttons. Keys walk the list that Buttons builds, so
 * the focus, the highlight and the button given to Presse follow one order. The sound and music
 * switches go through Variables and then adjust the running audio, while the three accessibility
 * rows go through Change, which updates this run's settings and the stored ones separately.
 */
#include "panels/OptionsScript.h"

#include "audio/MusicScript.h"
#include "audio/SoundsScript.h"
#include "core/Accessibilite.h"
#include "core/Variables.h"
#include "panels/PanelFrame.h"
#include "platform/AssetError.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Settings.h"
#include "platform/Sprite.h"
#include "platform/Storage.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

#include <cstdio>

namespace {
constexpr std::size_t kMusicOff = 0;
constexpr std::size_t kMusicOn = 1;
constexpr std::size_t kSoundsOff = 2;
constexpr std::size_t kSoundsOn = 3;
// A little larger while the keys rest on it.
constexpr float kTailleFocus = 1.08f;

// Pleine leaves the switch for the final return, which also gives a text to a value outside the
// enumerators.
const char* Texte(Accessibilite::Secousse s) {
  switch (s) {
    case Accessibilite::Secousse::Reduite:
      return "Reduced";
    case Accessibilite::Secousse::Aucune:
      return "Off";
    case Accessibilite::Secousse::Pleine:
      break;
  }
  return "Full";
}

const char* Texte(bool on) { return on ? "On" : "Off"; }

Accessibilite::Secousse Suivante(Accessibilite::Secousse s) {
  switch (s) {
    case Accessibilite::Secousse::Pleine:
      return Accessibilite::Secousse::Reduite;
    case Accessibilite::Secousse::Reduite:
      return Accessibilite::Secousse::Aucune;
    case Accessibilite::Secousse::Aucune:
      break;
  }
  return Accessibilite::Secousse::Pleine;
}

void Click() {
  if (SoundsScript::instance) SoundsScript::instance->PlayClick();
}
}  // namespace

void OptionsScript::OnCreate() {
  // Tested before anything else because Montre indexes sprites without checking the range.
  if (sprites.size() <= kSoundsOn) throw AssetError("options panel: the switches need four sprites");
  const Variables& v = *Variables::instance;
  const PanelFrame f = PanelFrame::Of(gameObject()->parent());
  posUI = f.O;
  scale = f.s;
  const float s = scale;
  fond->transform.localScale = {v.largeurEcranMax, v.hauteurEcran, 1.0f};
  Place(fond, posUI.x, posUI.y);
  // Every piece except the veil is offset from this point, which falls back to the panel's centre
  // when no menu button is given.
  const Vec3 p = placeButtonOptions ? placeButtonOptions->transform.position() : Vec3{posUI.x, posUI.y, 0.0f};
  Place(carte, p.x + 20.0f * s, p.y - 10.0f * s);
  if (options) Place(options, p.x, p.y);
  Place(sounds, p.x + 20.0f * s, p.y - 1.0f * s);
  Place(music, p.x + 37.0f * s, p.y - 1.0f * s);
  // Only the off pictures are set here; a switch that is on keeps the picture its image already
  // has.
  if (!v.playSounds) Montre(imageSounds, kSoundsOff);
  if (!v.playMusic) Montre(imageMusic, kMusicOff);
  // The second card sits just under the first, the rows evenly down it.
  if (carteAccessibilite) Place(carteAccessibilite, p.x + 20.0f * s, p.y - 34.0f * s);
  // The rows land at -28.4, -34.0 and -39.6, the middle one level with the card's centre. The step
  // is taken even for an absent row, so the others keep their places.
  float y = -28.4f;
  for (GameObject* row : {secousse, cotes, vibration}) {
    if (row) Place(row, p.x + 20.0f * s, p.y + y * s);
    y -= 5.6f;
  }
  MontreAccessibilite();
}

void OptionsScript::OnEnable() {
  // Forgets the button focused at the last opening; MontreFocus then brings them all back to
  // normal size.
  focus = -1;
  MontreFocus();
}

void OptionsScript::OnFrame() {
  const Input& input = Engine::Get().input;
  const bool down = input.GetKeyDown(Input::Key::Down), up = input.GetKeyDown(Input::Key::Up);
  const bool enter = input.GetKeyDown(Input::Key::Enter);
  // The list is made only when a key asks, so an open panel allocates nothing a frame.
  if (!down && !up && !enter) return;
  const std::vector<GameObject*> buttons = Buttons();
  if (buttons.empty()) return;
  const int n = static_cast<int>(buttons.size());
  // From -1, Down enters at the first button and Up at the last. Adding n before the remainder
  // keeps it from going negative: with six buttons, Up from 0 gives 5.
  if (down) focus = focus < 0 ? 0 : (focus + 1) % n;
  if (up) focus = focus < 0 ? n - 1 : (focus + n - 1) % n;
  if (down || up) MontreFocus();
  // Enter does nothing until an arrow key has chosen a button.
  if (enter && focus >= 0 && focus < n) Presse(buttons[static_cast<std::size_t>(focus)]);
}

std::vector<GameObject*> OptionsScript::Buttons() const {
  std::vector<GameObject*> list;
  // This order is the one the keys follow. Absent buttons are left out, so focus counts only those
  // present.
  for (GameObject* g : {options, sounds, music, secousse, cotes, vibration})
    if (g) list.push_back(g);
  return list;
}

void OptionsScript::MontreFocus() {
  const std::vector<GameObject*> buttons = Buttons();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Every button is rescaled, not just the focused one, so the one that lost the focus shrinks
    // back.
    const float k = static_cast<int>(i) == focus ? kTailleFocus : 1.0f;
    buttons[i]->transform.localScale = {k, k, 1.0f};
  }
}

void OptionsScript::Presse(const GameObject* button) {
  if (button == options)
    ClickButtonOptions();
  else if (button == sounds)
    ClickButtonSounds();
  else if (button == music)
    ClickButtonMusic();
  else if (button == secousse)
    ClickButtonSecousse();
  else if (button == cotes)
    ClickButtonCotes();
  else if (button == vibration)
    ClickButtonVibration();
}

void OptionsScript::MontreAccessibilite() {
  if (!Engine::Exists()) return;
  const Accessibilite a = Accessibilite::FromSettings(Engine::Get().settings);
  if (texteSecousse) texteSecousse->SetText(Texte(a.secousse));
  if (texteCotes) texteCotes->SetText(Texte(a.cotesInverses));
  if (texteVibration) texteVibration->SetText(Texte(a.vibration));
}

template <class F>
void OptionsScript::Change(F change) {
  Engine& engine = Engine::Get();
  // Kept unchanged so that both calls to change start from the value in force in this run. If the
  // run has Reduite and the file Pleine, one press on the shake row gives Aucune in both.
  const Accessibilite now = Accessibilite::FromSettings(engine.settings);
  Accessibilite next = now;
  change(now, next);
  next.ApplyTo(engine.settings);
  // Costs nothing to follow at once; the shake and the sides follow at the next game scene.
  engine.input.vibrationAllowed = next.vibration;
  Accessibilite saved = Accessibilite::Load(engine.storage);
  change(now, saved);
  // A failed write is only reported: the new choice stays in force for this run.
  if (!saved.Save(engine.storage)) std::fprintf(stderr, "accessibility settings: cannot write them\n");
  MontreAccessibilite();
  Click();
}

void OptionsScript::ClickButtonSecousse() {
  Change([](const Accessibilite& from, Accessibilite& to) { to.secousse = Suivante(from.secousse); });
}

void OptionsScript::ClickButtonCotes() {
  Change([](const Accessibilite& from, Accessibilite& to) { to.cotesInverses = !from.cotesInverses; });
}

void OptionsScript::ClickButtonVibration() {
  Change([](const Accessibilite& from, Accessibilite& to) { to.vibration = !from.vibration; });
}

void OptionsScript::Montre(UiImage* image, std::size_t quel) {
  image->sprite = sprites[quel];
  // The size follows the sprite, so pictures of different dimensions are not stretched.
  image->size = {sprites[quel]->width, sprites[quel]->height};
}

void OptionsScript::ClickButtonSounds() {
  Variables& v = *Variables::instance;
  // playSounds is read again below, so the volume and the picture follow the value this call
  // leaves.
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
