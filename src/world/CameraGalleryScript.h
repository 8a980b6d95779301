#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <string_view>

class Camera;

/// The camera of one of the gallery's world screens: as in the game, it draws its screen into a
/// vertical strip cut at the rainbows, but it never shakes.
class CameraGalleryScript final : public Behaviour {
 public:
  static constexpr float largeurScreen = 136.0f;
  static constexpr float hauteurScreen = 76.5f;

  Camera* cam = nullptr;
  float widthMax = 1.0f;
  Vec3 vecLeger{0.0f, 0.0f, -10.0f};
  Rect rect;

  void OnStart() override;
  void OnFrame() override;

  /// Shows this world screen over largeur world units ending ("gauche") or starting ("droite") at ouX.
  void Actualise(std::string_view cote, float ouX, float largeur);
};
