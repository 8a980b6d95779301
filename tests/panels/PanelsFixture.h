#pragma once

#include "core/CoreFixture.h"
#include "platform/Input.h"

#include "character/PersoScript.h"
#include "panels/ButtonsScript.h"
#include "panels/EcranIntroPersoScript.h"
#include "panels/EcranJeuScript.h"
#include "panels/EcranPauseScript.h"
#include "panels/EcranPrincipalScript.h"
#include "panels/PanelFrame.h"
#include "platform/Canvas.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "scenes/SceneList.h"
#include "weapons/WeaponScript.h"
#include "world/GestionScreensScript.h"

#include <functional>
#include <string>

namespace panelstest {

/// The whole game scene with the cooked art, opened in a launch mode, with helpers that touch
/// the screen where the panels are.
class PanelsTest : public coretest::CoreTest {
 protected:
  static constexpr int kJump = 0;
  static constexpr int kFire = 1;

  void Start(const std::string& mode, int width = 1280, int height = 720,
             const std::function<void(Variables&)>& before = {}) {
    Open(width, height, DB_ASSETS_DIR);
    RegisterScenes(engine());
    testsupport::WriteAcceptedSave(root_);
    engine().LoadSceneNow(kFirstScene);
    Variables::instance->ecranUILancement = mode;
    if (before) before(*Variables::instance);
    Frames(1);
    ASSERT_EQ(engine().sceneName(), "GameScene");
  }

  GameController& Controller() { return *GameController::instance; }
  EcranJeuScript& Jeu() { return *Controller().ecranJeu->GetComponent<EcranJeuScript>(); }
  PersoScript& Perso() { return *GestionScreensScript::instance->persoScript; }
  WeaponScript& Weapon() { return *WeaponScript::instance; }
  /// The character intro, until it hands over to the run and goes.
  EcranIntroPersoScript* Intro() {
    GameObject* intro = engine().Find("Interface")->FindChild("EcranIntroPerso");
    return intro ? intro->GetComponent<EcranIntroPersoScript>() : nullptr;
  }
  EcranPauseScript& Pause() { return *Jeu().ecranPause->GetComponent<EcranPauseScript>(); }
  EcranPrincipalScript* Menu() {
    GameObject* menu = Controller().ecranPricipal;
    return menu ? menu->GetComponent<EcranPrincipalScript>() : nullptr;
  }
  PanelFrame Frame() { return PanelFrame::Of(engine().Find("Interface")); }
  GameObject* Area(int i) { return Jeu().buttonAction[static_cast<std::size_t>(i)]; }

  /// Frames until the test holds, at most limit; the number run, or -1 when it never held.
  int Until(const std::function<bool()>& test, int limit = 900) {
    for (int n = 0; n <= limit; ++n) {
      if (test()) return n;
      Frames(1);
    }
    return -1;
  }
  /// From the scene load to the ready prompt taking presses, in the "Restart" mode.
  void ToReadyPrompt() {
    ASSERT_GE(Until([&] { return Controller().ecranJeu->activeSelf(); }), 0);
    ASSERT_GE(Until([&] { return Jeu().state == 2; }), 0);
  }
  /// Through both ready presses to the run in play, pause button and score in place.
  void ToRun() {
    ToReadyPrompt();
    Tap(kFingerA, AreaPoint(kJump));
    Tap(kFingerA, AreaPoint(kFire));
    ASSERT_GE(Until([&] { return Jeu().state == 5; }), 0);
  }

  Vec2 Pixel(Vec2 canvasPoint) {
    const Canvas* canvas = engine().Find("Interface")->GetComponent<Canvas>();
    return canvas->CanvasToScreen(canvasPoint, engine().screenWidth(), engine().screenHeight());
  }
  /// Away from the middle, where the two areas overlap.
  Vec2 AreaPoint(int i) {
    const PanelFrame f = Frame();
    return {f.O.x + (i == kJump ? -0.3f : 0.3f) * f.W, f.O.y};
  }
  Vec2 Centre(const GameObject* g) {
    const Vec3 p = g->transform.position();
    return {p.x, p.y};
  }
  // Each call is one frame, so the press and the release come in frames of their own.
  void Down(int finger, Vec2 at) {
    const Vec2 p = Pixel(at);
    engine().input.PointerDown(finger, p.x, p.y);
    Frames(1);
  }
  void Move(int finger, Vec2 at) {
    const Vec2 p = Pixel(at);
    engine().input.PointerMove(finger, p.x, p.y);
    Frames(1);
  }
  void Up(int finger, Vec2 at) {
    const Vec2 p = Pixel(at);
    engine().input.PointerUp(finger, p.x, p.y);
    Frames(1);
  }
  void Tap(int finger, Vec2 at) {
    Down(finger, at);
    Up(finger, at);
  }
  void Key(Input::Key k, bool down) {
    if (down)
      engine().input.KeyDown(k);
    else
      engine().input.KeyUp(k);
    Frames(1);
  }

  static constexpr int kFingerA = 1;
  static constexpr int kFingerB = 2;
};

}  // namespace panelstest
