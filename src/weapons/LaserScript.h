#pragma once

#include "ground/InfoSol.h"
#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <vector>

class GestionScreensScript;
class ImpactsScript;
class PolygonTrigger;
class RainbowsScript;
class SpriteRenderer;
class WeaponScript;
struct Sprite;

/// The beam of the laser stages: traced from the muzzle through the played world screen and
/// the next two, it stops at the nearest platform at its height on any of them.
class LaserScript final : public Behaviour {
 public:
  static constexpr int combienScreens = 4;
  /// Where a search finds nothing.
  static constexpr float kAucun = 1000.0f;

  int quelStage = 0;
  int quelScreen = 0;
  WeaponScript* weaponScript = nullptr;
  std::array<SpriteRenderer*, combienScreens> sr{};
  Vec2 vecPosition;
  Vec2 vecSize;
  int quelleImageJoue = 0;
  int tailleAnim = 5;
  double tempsLaser = 0.0;
  float tempsDureeLaser = 0.01f;
  RainbowsScript* rainbowsScript = nullptr;
  GestionScreensScript* gestionScreensScript = nullptr;
  int premierScreen = 0;
  int deuxiemeScreen = 1;
  int troisiemeScreen = 2;
  float XfinLaserPremier = kAucun;
  float XfinLaserDeuxieme = kAucun;
  float XfinLaserTroisieme = kAucun;
  float xCalcul = 0.0f;
  std::vector<InfoSol> infosSols;
  Vec2 ouLaserPhy{4.5f, -0.5f};
  float hauteurLaser = 3.0f;
  std::vector<float> YsLaserToCheck;
  float solMinY = 0.0f;
  float solMaxY = 0.0f;
  Vec2 ouLaserSprite{4.5f, -0.5f};
  float largeurLaser = 0.0f;
  float correctionX = 1.0f;
  bool doitCorrection = false;
  bool enCours = false;
  ImpactsScript* impactsScript = nullptr;
  Vec2 ouLaserTouche;
  PolygonTrigger* polyLaser = nullptr;
  std::vector<Vec2> vecsPoly;
  Vec2 vecPoint;
  float tempsSonLaser = 0.0f;
  Color colorSquid{1.0f, 246.0f / 255.0f, 146.0f / 255.0f, 1.0f};

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  void Boom(int quelSta, int quelScree);
  void Actualise(int quelSta, int quelScree);
  void FinBoom();
  void ActiveSprite(int quelScree);
  void DesactiveSprite(int quelScree);

  /// Traces the beam against the platforms and places it.
  void Laser();
  /// Nearest left face on a screen, within [xDebut, xFin], at one of the sampled heights.
  float GetSolsDevant(int quelScree, float xDebut, float xFin);
  void FinArmeSpeciale(float xFin);
  void ToucheLaser();

 private:
  float BordDroit() const;
  bool DansLaVue(float x) const;
  std::array<const Sprite*, 5> images_{};
};
