/*
 * Chooses at launch between the privacy window, the rating window and going straight to the game
 * scene, then answers the keys on the window shown. WindowShown finds the active window, Buttons
 * gives its list, and focus is an index into that list. LaunchGameScene sets launched_, after
 * which no window counts as shown and every answer except QuitGame returns early.
 */
#include "panels/PrivacyScript.h"

#include "core/Singleton.h"
#include "core/Variables.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/SpriteAtlas.h"
#include "platform/UiImage.h"

#include <algorithm>

namespace {
constexpr float kTailleFocus = 1.12f;
// Buttons returns a reference, so the case with no window needs an empty list that outlives the
// call.
const std::vector<GameObject*> kAucun;
}  // namespace

PrivacyScript::~PrivacyScript() {
  if (instance == this) instance = nullptr;
}

void PrivacyScript::OnCreate() {
  // An object that cannot claim the instance stops here, before it touches the windows or loads a
  // scene.
  if (!ClaimInstance(instance, this)) return;
  Variables& v = *Variables::instance;
  if (canvas) canvas->viewHeight = v.hauteurEcran;
  if (fond) fond->size = {v.largeurEcran, v.hauteurEcran};
  objectPrivacy->SetActive(false);
  rateMenu->SetActive(false);
  constexpr std::string_view kWindows[] = {"windows"};
  // True in just the two cases below that open a window; the two sets of tests must be changed
  // together.
  if (!v.development && (!v.privacyPolicyAccepted || v.rateCount == 2))
    Engine::Get().atlas.KeepGroups("windows", kWindows);
  if (v.development) {
    LaunchGameScene();
  } else if (!v.privacyPolicyAccepted) {
    objectPrivacy->SetActive(true);
  } else if (v.rateCount == 2) {
    rateMenu->SetActive(true);
    // Dropped before any answer, so quitting from the window does not bring it back next time.
    v.ResetRate();
  } else {
    LaunchGameScene();
  }
  const std::vector<GameObject*>& buttons = Buttons();
  const GameObject* depart = WindowShown() == rateMenu ? buttonRate : buttonAccept;
  // If the starting button is not in the list, focus equals the list's size, which highlights
  // nothing and which Enter ignores.
  focus = static_cast<int>(std::find(buttons.begin(), buttons.end(), depart) - buttons.begin());
  MontreFocus();
}

GameObject* PrivacyScript::WindowShown() const {
  // Launching does not hide the window, so this flag is what takes its buttons out of use.
  if (launched_) return nullptr;
  if (objectPrivacy->activeSelf()) return objectPrivacy;
  if (rateMenu->activeSelf()) return rateMenu;
  return nullptr;
}

const std::vector<GameObject*>& PrivacyScript::Buttons() const {
  const GameObject* shown = WindowShown();
  if (shown == objectPrivacy) return buttonsPrivacy;
  if (shown == rateMenu) return buttonsRate;
  return kAucun;
}

void PrivacyScript::MontreFocus() {
  for (const std::vector<GameObject*>* list : {&buttonsPrivacy, &buttonsRate})
    for (std::size_t i = 0; i < list->size(); ++i) {
      // The lists are compared by address, so only the one belonging to the window shown can have
      // an enlarged button.
      const float k =
          scaleButtons * (list == &Buttons() && static_cast<int>(i) == focus ? kTailleFocus : 1.0f);
      (*list)[i]->transform.localScale = {k, k, 1.0f};
    }
}

void PrivacyScript::Focus(const GameObject* button) {
  const std::vector<GameObject*>& buttons = Buttons();
  const auto it = std::find(buttons.begin(), buttons.end(), button);
  // A button of the hidden window leaves the focus where it was.
  if (it == buttons.end()) return;
  focus = static_cast<int>(it - buttons.begin());
  MontreFocus();
}

void PrivacyScript::OnFrame() {
  const Input& input = Engine::Get().input;
  // Handled before the list is looked at, so the back key quits even when no window is shown.
  if (input.backPressed()) {
    QuitGame();
    return;
  }
  const std::vector<GameObject*>& buttons = Buttons();
  if (buttons.empty()) return;
  const int n = static_cast<int>(buttons.size());
  // Both directions wrap: with three buttons, Left from 0 gives 2 and Right from 2 gives 0.
  if (input.GetKeyDown(Input::Key::Left)) focus = (focus + n - 1) % n;
  if (input.GetKeyDown(Input::Key::Right)) focus = (focus + 1) % n;
  MontreFocus();
  if (input.GetKeyDown(Input::Key::Enter) && focus >= 0 && focus < n)
    Presse(buttons[static_cast<std::size_t>(focus)]);
}

void PrivacyScript::Presse(const GameObject* button) {
  if (button == buttonAccept)
    AcceptPrivacyPolicy();
  else if (button == buttonPolicy)
    ShowPrivacyPolicy();
  else if (button == buttonQuit)
    QuitGame();
  else if (button == buttonRate)
    ClickRateGame();
  else if (button == buttonLater)
    ClickRateLater();
}

void PrivacyScript::AcceptPrivacyPolicy() {
  if (launched_) return;
  Variables::instance->AcceptPrivacyPolicy();
  LaunchGameScene();
}

void PrivacyScript::QuitGame() { Engine::Get().Quit(); }

void PrivacyScript::ShowPrivacyPolicy() {
  if (launched_) return;
  Engine::Get().OpenUrl(privacyPolicyUrl);
}

void PrivacyScript::ClickRateGame() {
  if (launched_) return;
  Variables::instance->FinRateMessage();
  Engine::Get().OpenUrl(storePageUrl);
  LaunchGameScene();
}

void PrivacyScript::ClickRateLater() {
  // Nothing to record here, as OnCreate already called ResetRate when it opened the window.
  if (launched_) return;
  LaunchGameScene();
}

void PrivacyScript::LaunchGameScene() {
  // Set before the load is requested, so a second press cannot launch again.
  launched_ = true;
  Engine::Get().LoadScene("GameScene");
}
