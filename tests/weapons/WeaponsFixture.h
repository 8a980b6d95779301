#pragma once

#include "character/PersoScript.h"
#include "effects/ImpactsScript.h"
#include "core/SpritesScript.h"
#include "effects/EclatsScript.h"
#include "platform/BoxTrigger.h"
#include "platform/PolygonTrigger.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "weapons/LaserScript.h"
#include "weapons/PompeScript.h"
#include "weapons/ProjectileScript.h"
#include "weapons/ProjectilesScript.h"
#include "weapons/WeaponScript.h"
#include "world/RainbowsScript.h"
#include "world/WorldFixture.h"

#include <cstddef>
#include <vector>

namespace weaponstest {

// Stages of the table the cases lean on.
constexpr int kIntro = 0;     // gun, bullets
constexpr int kCollines = 2;  // shotgun
constexpr int kVille = 3;     // laser
constexpr int kEglise = 4;    // machine gun
constexpr int kCave = 6;      // bones
constexpr int kWoods = 8;     // fireballs
constexpr int kSquid = 9;     // tinted laser
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kColonne = -39.5f;

/// The game scene started and not yet playing: the character hangs at the column wherever a
/// case puts it, and every x belongs to world screen 0 until a case moves a rainbow.
class WeaponsTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    StartGame({"timeSpeed=1"});
  }
  WeaponScript& weapon() { return *WeaponScript::instance; }
  ProjectilesScript& projectiles() { return *ProjectilesScript::instance; }
  LaserScript& laser() { return *weapon().laserScript; }
  PompeScript& pompe() { return *weapon().pompeScript; }
  PersoScript& perso() { return *GestionScreensScript::instance->persoScript; }
  RainbowsScript& rainbows() { return *RainbowsScript::instance; }
  ImpactsScript& impacts() { return *ImpactsScript::instance; }
  double Now() { return engine().time.realtime; }

  /// The weapon of this stage, played on world screen 0.
  void Arme(int stage) {
    weapon().ChargeStage(0, stage);
    weapon().SetStage(stage, 0);
  }
  void PersoA(float y) {
    perso().transform().SetPosition(Vec3{kColonne, y, 0.0f});
    Frames(1);
  }
  /// Steps n frames and returns the real-clock times of the shots fired during them.
  std::vector<double> Tirs(int n) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i) {
      const double avant = weapon().timeShoot;
      Frames(1);
      if (weapon().timeShoot != avant) t.push_back(weapon().timeShoot);
    }
    return t;
  }
  /// Puts platform i of a screen at (x, y) by its place in the ring; its box follows at the
  /// next frame step and scrolls on from there.
  void PoseSol(int screen, std::size_t i, float x, float y) {
    SolsScript& s = sols(screen);
    s.ouX[i] = static_cast<double>(x) - s.posXreference;
    s.vecPosition[i] = {x, y, 0.0f};
  }
  /// Every platform of the screen far below the view, out of every path.
  void VideSols(int screen) {
    for (std::size_t i = 0; i < sols(screen).vecPosition.size(); ++i) PoseSol(screen, i, 0.0f, -200.0f);
  }
  /// An enemy of the shotgun stage standing still at p on screen 0, live from the next frame.
  int Ennemi(int q, Vec2 p) {
    ennemis().Active(kCollines, 0, q, p);
    const auto s = static_cast<std::size_t>(q);
    ennemis().vecPosition[s] = p;
    ennemis().vecPos1[s] = p;
    ennemis().vecPos2[s] = p;
    return q;
  }
  bool Vivant(int q) { return ennemis().vivant[static_cast<std::size_t>(q)]->activeSelf(); }
  int Kills(std::string_view type) {
    const std::optional<MortType> t = FromString<MortType>(type);
    return t ? ennemis().killsParType[static_cast<std::size_t>(*t)] : -1;
  }
};

}  // namespace weaponstest
