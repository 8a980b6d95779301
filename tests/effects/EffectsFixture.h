#pragma once

#include "effects/EclatsScript.h"
#include "effects/GestionBloodScript.h"
#include "effects/ImpactsScript.h"
#include "world/WorldFixture.h"

namespace effectstest {

// Stages of the table the cases lean on.
constexpr int kIntro = 0;
constexpr int kCollines = 2;  // shotgun, plain ground
constexpr int kVille = 3;     // laser impacts
constexpr int kEglise = 4;    // bullet impacts
constexpr int kSurf = 5;      // platforms in water, water below
constexpr int kCave = 6;      // lava below, smoke impacts
constexpr int kWoods = 8;     // wings
constexpr int kSquid = 9;     // the squid's laser

/// The game scene started, with the hit-effect managers at hand. The world screen shown
/// everywhere is 0 until a rainbow comes, so a case chooses the ground under a hit by giving
/// screen 0 a stage.
class EffectsTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    StartGame({"timeSpeed=1"});
  }
  ImpactsScript& impacts() { return *ImpactsScript::instance; }
  EclatsScript& eclats() { return *EclatsScript::instance; }
  GestionBloodScript& blood() { return *GestionBloodScript::instance; }
  /// The stage that every x reports from now on.
  void StageIci(int stage) { sols(0).quelStage = stage; }
  int Montres(const auto& objets) {
    int n = 0;
    for (const GameObject* g : objets) n += g->activeSelf() ? 1 : 0;
    return n;
  }
};

}  // namespace effectstest
