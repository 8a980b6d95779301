#pragma once

#include <cstdio>

#include "platform/Behaviour.h"

class UiText;

/// Counts what enters and leaves a trigger area and shows it in a text.
class SandboxZoneCounter final : public Behaviour {
 public:
  UiText* label = nullptr;
  const char* title = "zone";
  int enters = 0;
  int exits = 0;
  int stays = 0;

  void OnStart() override { Show(); }
  void OnTriggerEnter(Trigger2D&) override {
    ++enters;
    Show();
  }
  void OnTriggerStay(Trigger2D&) override { ++stays; }
  void OnTriggerExit(Trigger2D&) override {
    ++exits;
    Show();
  }
  void Show();
};
