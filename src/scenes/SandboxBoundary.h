#pragma once

#include "platform/Behaviour.h"

class Camera;
class GameObject;

/// Slides the cut between the two sandbox cameras from right to left and wraps, keeping each
/// camera's strip aligned with the full view so the two worlds join seamlessly.
class SandboxBoundary final : public Behaviour {
 public:
  Camera* left = nullptr;
  Camera* right = nullptr;
  GameObject* divider = nullptr;
  float viewHalfHeight = 38.25f;
  float speed = 0.2f;  ///< screen widths per second
  float cut = 0.8f;    ///< fraction of the screen where the cut lies

  void OnFrame() override;
  void Apply();
};
