#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <string_view>

class CameraScreenScript;
class GameObject;
class GestionScreensScript;

/// The four rainbows, the moving boundaries between world screens: arms them in turn, slides
/// them left, cuts the screen cameras' strips at them and tells which screen an x belongs to.
class RainbowsScript final : public Behaviour {
 public:
  static constexpr int combienRainbows = 4;

  static inline RainbowsScript* instance = nullptr;
  std::array<GameObject*, combienRainbows> rainbows{};
  std::array<Vec3, combienRainbows> vecPosition{};
  int quelRainbow = 0;
  int quelScreen = 0;
  float maxX = 0.0f;
  float minX = 0.0f;
  std::array<bool, combienRainbows> aActualise{};
  GestionScreensScript* gestionScreensScript = nullptr;
  std::array<CameraScreenScript*, combienRainbows> cam{};
  float largeurCamGauche = 0.0f;
  float largeurCamDroite = 0.0f;
  int rainbowGauche = 0;
  int rainbowDroite = 0;

  ~RainbowsScript() override;
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  /// Arms the next rainbow beyond the right edge and loads the next stage on its right.
  void Recale();
  int GetSurQuelScreen(float ouX) const;
  Vec2 GetPosition(int quel) const;

  void BougeScreens(int rainbowCentre);
  void Bouge(std::string_view cote, int quelleCam, int quelRain, float largeur);
  Routine Desactive(int quel);

 private:
  void Place(int quel);
};
