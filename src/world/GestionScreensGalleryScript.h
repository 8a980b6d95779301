#pragma once

#include "platform/Behaviour.h"

#include <array>

class EnnemisScript;
class FondScript;
class GameObject;
class MilieuScript;
class SolsScript;
class SpeciauxScript;

/// The gallery's four world screens, each given one stage at start-up and left standing: only
/// the backgrounds and the stage decorations are shown.
class GestionScreensGalleryScript final : public Behaviour {
 public:
  static constexpr int combienScreens = 4;

  std::array<GameObject*, combienScreens> screens{};
  std::array<FondScript*, combienScreens> fondScript{};
  std::array<MilieuScript*, combienScreens> milieuScript{};
  std::array<SolsScript*, combienScreens> solsScript{};
  std::array<SpeciauxScript*, combienScreens> speciauxScript{};
  EnnemisScript* ennemisScript = nullptr;

  void OnStart() override;

  /// The last argument is there to match the game's screen manager; the gallery anchors nothing.
  void ChargeNextStage(int quelStage, int quelScreen, int quelRainbow = 0);
  void ActiveScreen(int quelScreen);
  void DesactiveScreen(int quelScreen);
};
