/*
 * Lays out the pause veil and its play button, then waits for ClickPlay, called here by the pause
 * key. Resuming first tells the game panel, then hides this one and starts the music again.
 */
#include "panels/EcranPauseScript.h"

#include "audio/MusicScript.h"
#include "core/Variables.h"
#include "panels/EcranJeuScript.h"
#include "panels/PanelFrame.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Time.h"

void EcranPauseScript::OnCreate() {
  const Variables& v = *Variables::instance;
  const PanelFrame f = PanelFrame::Of(gameObject()->parent());
  posUI = f.O;
  scale = f.s;
  fond->transform.localScale = {v.largeurEcranMax + 2.0f, v.hauteurEcranMax + 2.0f, 1.0f};
  Place(fond, posUI.x, posUI.y);
  Place(buttonPlay, posUI.x, f.T - (v.hauteurEcranMax - 12.5f) * scale * 0.5f);
}

void EcranPauseScript::OnEnable() { shownFrame_ = Engine::Get().time.frameCount; }

void EcranPauseScript::OnFrame() {
  // The back key (or Start) that opened the pause in this frame must not close it again.
  if (Engine::Get().input.pausePressed() && shownFrame_ != Engine::Get().time.frameCount) ClickPlay();
}

void EcranPauseScript::ClickPlay() {
  // Once the panel is hidden a further press does nothing, so one pause is ended only once.
  if (!gameObject()->activeSelf()) return;
  if (ecranJeuScript) ecranJeuScript->Active();
  gameObject()->SetActive(false);
  if (MusicScript::instance) MusicScript::instance->PlayMusic();
}
