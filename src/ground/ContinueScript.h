#pragma once

#include "platform/MathUtil.h"

#include <array>
#include <string_view>
#include <vector>

class GameObject;
class SpriteRenderer;

/// The decorations of the "continue" stage: a foreground strip of hospital fronts and the
/// ambulance that drives the character back in, then hands the run back to the intro panel.
class ContinueScript {
 public:
  static constexpr int combienObjets = 5;  // four strip objects and the ambulance
  static constexpr float ambulanceDepartX = 80.0f;
  static constexpr float ambulanceY = 2.5f;
  /// The ambulance has dropped the character here; the intro goes on from this point.
  static constexpr float largueX = -46.0f;

  std::vector<GameObject*> decorObjects;
  std::vector<float> ouX;
  float x = 0.0f;
  std::vector<SpriteRenderer*> decorSprites;
  float posXreferenceLow = 0.0f;
  float posXreferenceMedium = 0.0f;
  float posXreferenceHigh = 0.0f;
  float posXchangement = -154.0f;
  Vec2 vec2Leger;
  /// Never cleared: the intro is told once per game scene.
  bool largue = false;

  ContinueScript();
  void Active(float posXreference, std::string_view layerName, const std::array<GameObject*, 12>& objects,
              const std::array<SpriteRenderer*, 12>& sprites);
  void Actualise();
};
