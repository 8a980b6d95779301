/*
 * A press toggles the time scale and swaps the picture to match.
 */
#include "scenes/SandboxPauseButton.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PointerHandler.h"
#include "platform/Time.h"
#include "platform/UiImage.h"

void SandboxPauseButton::OnCreate() {
  if (auto* h = gameObject()->GetComponent<PointerHandler>())
    h->onDown = [this](const PointerEvent&) { Toggle(); };
}

void SandboxPauseButton::Toggle() {
  Time& t = Engine::Get().time;
  // Any scale but 0 counts as running, so 0.5 pauses and then resumes at 1.
  t.timeScale = t.timeScale == 0.0f ? 1.0f : 0.0f;
  if (image) image->sprite = t.timeScale == 0.0f ? playSprite : pauseSprite;
}
