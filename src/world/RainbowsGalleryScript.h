#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <string_view>

class CameraScreenScript;
class GameObject;

/// The gallery's four rainbows, standing still half a view apart: the cameras' strips are cut
/// at the ones inside the playable width, as the game cuts them at moving ones.
class RainbowsGalleryScript final : public Behaviour {
 public:
  static constexpr int combienRainbows = 4;

  std::array<GameObject*, combienRainbows> rainbows{};
  std::array<Vec3, combienRainbows> vecPosition{};
  float maxX = 0.0f;
  float minX = 0.0f;
  std::array<bool, combienRainbows> aActualise{};
  std::array<CameraScreenScript*, combienRainbows> cam{};
  float largeurCamGauche = 0.0f;
  float largeurCamDroite = 0.0f;
  int rainbowGauche = 0;
  int rainbowDroite = 0;

  void OnStart() override;
  void OnFrame() override;

  void BougeScreens(int rainbowCentre);
  void Bouge(std::string_view cote, int quelleCam, int quelRain, float largeur);
};
