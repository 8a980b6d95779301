/*
 * Turns pointer, keyboard and pad input on one touch area into single press and release calls on
 * the character or the weapon. Pointer callbacks and the key poll in OnFrame both end in Presse
 * and Lache, which keep the ids of the current holders in tenants_: the first holder clicks and
 * the last one to leave releases. A click must pass ecranJeuScript's PeutAction, then goes through
 * GameStarted before the action itself. buttonType must be set before OnCreate, which uses it to
 * choose the side.
 */
#include "panels/ButtonsScript.h"

#include "character/PersoScript.h"
#include "core/Accessibilite.h"
#include "core/GameController.h"
#include "core/Variables.h"
#include "panels/EcranJeuScript.h"
#include "panels/PanelFrame.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/PointerHandler.h"
#include "weapons/WeaponScript.h"

#include <algorithm>

void ButtonsScript::OnCreate() {
  if (!weaponScript) weaponScript = WeaponScript::instance;
  const Variables& v = *Variables::instance;
  const GameObject* panel = gameObject()->parent();
  const GameObject* canvas = panel ? panel->parent() : nullptr;
  const PanelFrame f = PanelFrame::Of(canvas);
  const float y = canvas ? canvas->transform.position().y : 0.0f;
  // The full view's height, not the playable one: a finger on a letterbox bar still counts.
  transform().localScale = {v.largeurEcranMax * 0.5f - 2.0f, v.hauteurEcran - 4.0f, 1.0f};
  // Left-handed play puts jump on the right half and fire on the left.
  cotesInverses = Accessibilite::FromSettings(Engine::Get().settings).cotesInverses;
  if (buttonType == "Jump" || buttonType == "Fire") {
    // Jump goes left in normal play (true != false) and right when the sides are swapped (true !=
    // true); fire gets the opposite answer each time.
    const bool aGauche = (buttonType == "Jump") != cotesInverses;
    const float x = aGauche ? f.O.x - v.largeurEcranMax * f.s * 0.25f + 4.0f
                            : f.O.x + v.largeurEcranMax * f.s * 0.25f - 4.0f;
    transform().SetPosition(Vec3{x, y, buttonType == "Jump" ? 1.0f : 0.0f});
  }
  if (auto* handler = gameObject()->GetComponent<PointerHandler>()) {
    handler->size = {1.0f, 1.0f};
    // A pad's own buttons jump and fire; its d-pad has nothing to move onto here.
    handler->focusable = false;
    // The callbacks capture this script by raw pointer, so the handler must not call them once the
    // script is gone; both sit on the same object.
    handler->onDown = [this](const PointerEvent& e) { OnDown(e); };
    handler->onUp = [this](const PointerEvent& e) { OnUp(e); };
    handler->onEnter = [this](const PointerEvent& e) { OnEnter(e); };
    handler->onExit = [this](const PointerEvent& e) { OnExit(e); };
  }
}

// A finger put down during the splash holds nothing, and its later release finds no id in Lache
// and does nothing.
void ButtonsScript::OnDown(const PointerEvent& e) {
  if (Engine::Get().splashFinished()) Presse(e.pointerId);
}

void ButtonsScript::OnUp(const PointerEvent& e) {
  if (Engine::Get().splashFinished()) Lache(e.pointerId);
}

// Only a finger slides in and out pressed; a mouse passing over without its button is hovering.
void ButtonsScript::OnEnter(const PointerEvent& e) {
  // A finger may be reported by both enter and down; Presse drops the second call because the id
  // is already held.
  if (e.touch && Engine::Get().splashFinished()) Presse(e.pointerId);
}

void ButtonsScript::OnExit(const PointerEvent& e) {
  if (e.touch && Engine::Get().splashFinished()) Lache(e.pointerId);
}

void ButtonsScript::OnFrame() {
  const Engine& engine = Engine::Get();
  if (!engine.splashFinished()) return;
  const Input& input = engine.input;
  // Each key holds under its own id, so Up and pad A pressed together jump once and release when
  // both are up.
  auto key = [&](Input::Key k, int qui) {
    if (input.GetKeyDown(k)) Presse(qui);
    if (input.GetKeyUp(k)) Lache(qui);
  };
  // The arrow keys follow the areas' sides; up always jumps.
  if (buttonType == "Jump") {
    if (cotesInverses)
      key(Input::Key::Right, kToucheDroite);
    else
      key(Input::Key::Left, kToucheGauche);
    key(Input::Key::Up, kToucheHaut);
    key(Input::Key::PadA, kPadA);
    key(Input::Key::PadLeftShoulder, kPadEpauleGauche);
  } else if (buttonType == "Fire") {
    if (cotesInverses)
      key(Input::Key::Left, kToucheGauche);
    else
      key(Input::Key::Right, kToucheDroite);
    key(Input::Key::PadB, kPadB);
    key(Input::Key::PadX, kPadX);
    key(Input::Key::PadRightShoulder, kPadEpauleDroite);
    key(Input::Key::PadRightTrigger, kPadGachette);
  }
}

// Only the first combien_ slots of tenants_ are valid. An id already there, or one that comes when
// all 20 slots are taken, is ignored.
void ButtonsScript::Presse(int qui) {
  const auto end = tenants_.begin() + combien_;
  if (std::find(tenants_.begin(), end, qui) != end || combien_ >= static_cast<int>(tenants_.size())) return;
  tenants_[static_cast<std::size_t>(combien_++)] = qui;
  // Only the step from 0 to 1 clicks: a second holder raises the count to 2 and goes no further.
  if (combien_ > 1) return;
  if (buttonType == "Jump")
    ClickJump();
  else if (buttonType == "Fire")
    ClickFire();
}

void ButtonsScript::Lache(int qui) {
  const auto end = tenants_.begin() + combien_;
  const auto it = std::find(tenants_.begin(), end, qui);
  // An id that is not held is normal here, for instance a finger still down when FinPause emptied
  // the list.
  if (it == end) return;
  *it = tenants_[static_cast<std::size_t>(--combien_)];
  // The last holder has filled the gap, so order is not kept: {5, 8, 9} losing 5 becomes {9, 8}.
  // The action is released only when nobody is left.
  if (combien_ > 0) return;
  if (buttonType == "Jump")
    ReleaseJump();
  else if (buttonType == "Fire")
    ReleaseFire();
}

void ButtonsScript::GameStarted() {
  const GameController* controller = GameController::instance;
  if (controller && !controller->gameStarted && ecranJeuScript) ecranJeuScript->ClickButtonReady(buttonType);
}

void ButtonsScript::ClickJump() {
  if (!ecranJeuScript || !ecranJeuScript->PeutAction()) return;
  GameStarted();
  if (persoScript) persoScript->ClickButtonJump();
}

void ButtonsScript::ReleaseJump() {
  if (ecranJeuScript && ecranJeuScript->PeutAction() && persoScript) persoScript->ReleaseButtonJump();
}

void ButtonsScript::ClickFire() {
  if (!ecranJeuScript || !ecranJeuScript->PeutAction()) return;
  GameStarted();
  if (weaponScript) weaponScript->ClickButtonFire();
}

void ButtonsScript::ReleaseFire() {
  if (ecranJeuScript && ecranJeuScript->PeutAction() && weaponScript) weaponScript->ReleaseButtonFire();
}

// Releases both actions whatever buttonType is. Fingers still down are forgotten and must press or
// slide in again to count.
void ButtonsScript::FinPause() {
  combien_ = 0;
  ReleaseJump();
  ReleaseFire();
}
