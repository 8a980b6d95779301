/*
 * Flips the target between shown and hidden in an endless routine, waiting before each flip.
 */
#include "scenes/SandboxBlinker.h"

#include "platform/SpriteRenderer.h"

void SandboxBlinker::OnEnable() { StartRoutine(Blink()); }

Routine SandboxBlinker::Blink() {
  for (;;) {
    co_await Wait{period};
    target->SetEnabled(!target->enabled());
    ++blinks;
  }
}
