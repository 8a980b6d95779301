#pragma once

#include "platform/Behaviour.h"

class EnnemiScript;

/// The enemy's contact area: what touches it is told to its enemy script.
class EnnemiContactMortScript final : public Behaviour {
 public:
  EnnemiScript* ennemiScript = nullptr;

  void OnCreate() override;
  void OnTriggerEnter(Trigger2D& other) override;
  void OnTriggerStay(Trigger2D& other) override;
};
