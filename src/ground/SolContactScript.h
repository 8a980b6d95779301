#pragma once

#include "platform/Behaviour.h"

class GestionBloodScript;

/// Sits on every platform's box so that the blood manager can be told where its drops land.
class SolContactScript final : public Behaviour {
 public:
  GestionBloodScript* gestionBloodScript = nullptr;

  void Active(GestionBloodScript* gestionBloodScri);
  void OnTriggerEnter(Trigger2D& other) override;
};
