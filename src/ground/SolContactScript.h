#pragma once

#include "platform/Behaviour.h"

class GameObject;
class GestionBloodScript;
class SolSpritesScript;

/// Sits on every platform's box so that the blood manager can be told where its drops land;
/// it also holds the platform's parts for the row that takes the platform from the pool.
class SolContactScript final : public Behaviour {
 public:
  GestionBloodScript* gestionBloodScript = nullptr;
  GameObject* contactSol = nullptr;
  SolSpritesScript* solSpritesScript = nullptr;

  void Active(GestionBloodScript* gestionBloodScri);
  void OnTriggerEnter(Trigger2D& other) override;
};
