#pragma once

#include "platform/Behaviour.h"

class EcranPrincipalScript;
class GameObject;

/// Opens the panel that the launch mode asks for when the game scene starts.
class GestionEcransUIScript final : public Behaviour {
 public:
  EcranPrincipalScript* ecranPrincipalScript = nullptr;
  GameObject* ecranIntroPerso = nullptr;
  GameObject* ecranJeu = nullptr;
  GameObject* ecranGameOver = nullptr;

  void OnCreate() override;
};
