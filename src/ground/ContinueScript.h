#pragma once

#include "ground/DecorsControleur.h"

#include <string_view>

/// The decorations of the "continue" stage: a foreground strip of hospital fronts and the
/// ambulance that drives the character back in, then hands the run back to the intro panel.
class ContinueScript final : public DecorsControleur {
 public:
  static constexpr int combienObjets = 5;  // four strip objects and the ambulance
  static constexpr float ambulanceDepartX = 80.0f;
  static constexpr float ambulanceY = 2.5f;
  /// The ambulance has dropped the character here; the intro goes on from this point.
  static constexpr float largueX = -46.0f;

  /// Never cleared: the intro is told once per game scene.
  bool largue = false;

  void Active(float posXreference, std::string_view layerName, const Objets& objects, const Sprites& sprites);
  void Actualise();
};
