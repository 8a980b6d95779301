#pragma once

#include "platform/Behaviour.h"

class Body2D;

/// Keeps the sandbox bodies in view: the falling ball is thrown up again from the top, the
/// kinematic crate turns round at the edges.
class SandboxMovers final : public Behaviour {
 public:
  Body2D* ball = nullptr;
  Body2D* crate = nullptr;
  float crateSpeed = 24.0f;
  float crateRange = 44.0f;
  float ballTop = 34.0f;
  float ballBottom = -44.0f;

  void OnStart() override;
  void OnPhysics() override;
};
