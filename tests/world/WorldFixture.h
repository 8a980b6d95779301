#pragma once

#include "core/CoreFixture.h"
#include "enemies/EnnemisScript.h"
#include "ground/SolsScript.h"
#include "platform/Camera.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "scenes/SceneList.h"
#include "world/CameraScreenScript.h"
#include "world/GestionScreensScript.h"

#include <string>
#include <vector>

namespace worldtest {

/// The game scene with the cooked atlas, opened in a launch mode with the given settings, and
/// started: the screen manager has laid out world screen 0.
class WorldTest : public coretest::CoreTest {
 protected:
  void StartGame(const std::vector<std::string>& settings = {}, int width = 1280, int height = 720,
                 const std::string& assets = DB_ASSETS_DIR) {
    Open(width, height, assets);
    RegisterScenes(engine());
    engine().random.Seed(7);
    for (const std::string& s : settings) engine().settings.Override(s);
    testsupport::WriteAcceptedSave(root_);
    engine().LoadSceneNow("LaunchScene");
    // The launch scene hands over at the end of its frame; the game scene starts in the next.
    Frames(2);
    ASSERT_NE(GestionScreensScript::instance, nullptr);
  }

  GestionScreensScript& gestion() { return *GestionScreensScript::instance; }
  SolsScript& sols(int screen) { return *gestion().solsScript[static_cast<std::size_t>(screen)]; }
  EnnemisScript& ennemis() { return *EnnemisScript::instance; }
  Variables& variables() { return *Variables::instance; }
  GameController& controller() { return *GameController::instance; }
  Camera& Cam(int screen) { return *CamScript(screen).gameObject()->GetComponent<Camera>(); }
  CameraScreenScript& CamScript(int screen) {
    return *gestion()
                .screens[static_cast<std::size_t>(screen)]
                ->GetChild(0)
                ->GetComponent<CameraScreenScript>();
  }

  std::vector<float> Xs(int screen) {
    std::vector<float> xs;
    for (const Vec3& p : sols(screen).vecPosition) xs.push_back(p.x);
    return xs;
  }
  std::vector<float> Ys(int screen) {
    std::vector<float> ys;
    for (const Vec3& p : sols(screen).vecPosition) ys.push_back(p.y);
    return ys;
  }
  /// Slots whose enemy is out, in slot order.
  std::vector<int> EnnemisActifs() {
    std::vector<int> out;
    for (std::size_t i = 0; i < ennemis().ennemis.size(); ++i)
      if (ennemis().ennemis[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  /// Steps until the frame counter has the parity asked for, so the next frame has the other one.
  void FramesUntilCounterIs(bool pair) {
    while ((engine().time.frameCount % 2 == 0) != pair) Frames(1);
  }
};

}  // namespace worldtest
