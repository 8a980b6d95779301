#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <string_view>

class Camera;
class WeaponScript;

/// The camera of one world screen: it draws that screen into a vertical strip of the device
/// screen, the whole playable width until a rainbow cuts it.
class CameraScreenScript final : public Behaviour {
 public:
  static constexpr float largeurScreen = 136.0f;
  static constexpr float hauteurScreen = 76.5f;

  Camera* cam = nullptr;
  float widthMax = 1.0f;
  Vec3 vecLeger{0.0f, 0.0f, -10.0f};
  Rect rect;
  WeaponScript* weaponScript = nullptr;

  void OnStart() override;
  void OnFrame() override;

  /// Shows this world screen over largeur world units ending ("gauche") or starting ("droite") at ouX.
  void Actualise(std::string_view cote, float ouX, float largeur);
  /// Takes up the weapon's shake at once, keeping the rest of the placing.
  void SuitShake();
};
