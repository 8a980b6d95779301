/*
 * Formats the title and two counters into the label's text, cut at 63 characters.
 */
#include "scenes/SandboxZoneCounter.h"

#include "platform/UiText.h"

void SandboxZoneCounter::Show() {
  if (!label) return;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s  enter %d  exit %d", title, enters, exits);
  label->SetText(buf);
}
