/*
 * Runs the main menu on one counter, state. At 0 the hand is animated and presses are accepted;
 * ClicStart sets 1, and the outer pieces begin to slide away. GereState then adds one after its
 * wait, and at 2 the title leaves as well. When the title is far enough left, state becomes 3, the
 * intro panel opens and the menu destroys itself. Meanwhile OnPhysics lifts the opening cover and
 * refreshes the best score.
 */
#include "panels/EcranPrincipalScript.h"

#include "audio/SoundsScript.h"
#include "core/GameController.h"
#include "core/SpritesScript.h"
#include "core/Variables.h"
#include "panels/PanelFrame.h"
#include "platform/AssetError.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/SpriteAtlas.h"
#include "platform/Time.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "services/GameCenterScript.h"

#include <charconv>
#include <string>
#include <string_view>

namespace {
// A larger score is not displayed: OnCreate writes 0 in its place and OnPhysics passes over it.
constexpr int kBestScoreMax = 999999;
constexpr float kTempsCover = 0.1f;
constexpr std::string_view kMains[] = {"main0", "main1"};

}  // namespace

EcranPrincipalScript::~EcranPrincipalScript() {
  // Cleared only if it still points to this menu, so that another menu registered in the meantime
  // is kept.
  if (GameController* c = GameController::instance; c && c->ecranPricipal == gameObject())
    c->ecranPricipal = nullptr;
  // Once a run has started, the menu's and the options' art is not shown again in this scene.
  Engine::Get().atlas.KeepGroups("menu", {});
}

void EcranPrincipalScript::OnCreate() {
  constexpr std::string_view kShown[] = {"menu", "options"};
  Engine::Get().atlas.KeepGroups("menu", kShown);
  const Variables& v = *Variables::instance;
  const PanelFrame f = PanelFrame::Of(gameObject()->parent());
  posUI = f.O;
  scale = f.s;
  L_ = f.L;
  R_ = f.R;
  B_ = f.B;
  const float W = f.W, H = f.H, s = f.s;

  Place(imageTitre, posUI.x, posUI.y + 8.0f * s);
  // Three quarters of the width plus 8 units: with W = 100 and s = 1, the hand stands 83 to the
  // right of the left edge.
  Place(imageMain->gameObject(), L_ + (W / 5.0f * 3.75f) * s + 8.0f * s, B_ + 15.0f * s);
  LoadSpriteSheet();
  buttonStart->transform.localScale = {W - 4.0f, v.hauteurEcran - 4.0f, 1.0f};
  Place(buttonStart, posUI.x, posUI.y);
  Place(buttonOptions, L_ + 15.5f * s, f.T - 14.0f * s);
  Place(buttonLeaderboard, R_ - 15.5f * s, f.T - 15.0f * s);
  Place(buttonAchievements, R_ - 15.5f * s, f.T - 31.0f * s);
  Place(bestScore, posUI.x, posUI.y - ((H / 2.0f - 5.0f) / 2.0f) * s - 5.0f * s);
  wait->transform.localScale = {W, H, 1.0f};
  Place(wait, posUI.x, posUI.y);
  // With waitLaunched unset, the cover goes up and OnPhysics takes it down later. FinWaitLaunched
  // is called through the instance because v is const.
  if (v.waitLaunched) {
    wait->SetActive(false);
  } else {
    Variables::instance->FinWaitLaunched();
    wait->SetActive(true);
  }
  if (v.bestScore > kBestScoreMax) {
    textBestScore->SetText("0");
  } else {
    MontreBestScore(v.bestScore);
  }
  tempsPasseeAnimMain = Engine::Get().time.realtime;
}

void EcranPrincipalScript::LoadSpriteSheet() { SpritesScript::IndexSheet(spriteSheet, sprites, "main menu"); }

void EcranPrincipalScript::MontreMain(int image) {
  const auto it = spriteSheet.find(kMains[image]);
  if (it == spriteSheet.end()) throw AssetError("main menu: no sprite " + std::string(kMains[image]));
  imageMain->sprite = it->second;
  imageMain->size = {it->second->width, it->second->height};
}

void EcranPrincipalScript::MontreBestScore(int combien) {
  char digits[16];
  // to_chars adds no terminating zero, so the text's length comes from the end pointer. Sixteen
  // characters are enough for a 32-bit int with its sign.
  const char* end = std::to_chars(digits, digits + sizeof digits, combien).ptr;
  textBestScore->SetText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  combienBestScore = combien;
}

void EcranPrincipalScript::OnPhysics() {
  if (wait->activeSelf() && Engine::Get().splashFinished()) {
    // Time is counted only after the splash has finished, so the cover cannot lift behind it.
    tempsWait += Engine::Get().time.fixedDeltaTime;
    if (tempsWait >= kTempsCover) wait->SetActive(false);
  }
  const int best = Variables::instance->bestScore;
  if (best > combienBestScore && best <= kBestScoreMax) MontreBestScore(best);
}

void EcranPrincipalScript::OnFrame() {
  const Time& time = Engine::Get().time;
  if (state == 0) {
    // Dividing by timeScale slows the hand with the game: at 0.5 an image lasts 0.4 instead of
    // 0.2. The test for zero comes first, to avoid the division and hold the image while time is
    // stopped.
    if (time.timeScale > 0.0f && time.realtime - tempsPasseeAnimMain >= tempsAnim / time.timeScale) {
      tempsPasseeAnimMain = time.realtime;
      quelleImageJoueMain = (quelleImageJoueMain + 1) % tailleAnim;
      MontreMain(quelleImageJoueMain);
    }
    return;
  }
  // Per frame step, not per second: each piece covers a fifth of the way every frame.
  const float k = speed * time.timeScale;
  if (state == 1 || state == 2) {
    // Each Lerp starts from the piece's present position, so the steps shrink: with k = 0.2, a gap
    // of 100 becomes 80, then 64.
    xLeaderboard = Mathf::Lerp(buttonLeaderboard->transform.position().x, R_ + 7.0f * scale, k);
    xAchievements = Mathf::Lerp(buttonAchievements->transform.position().x, R_ + 7.0f * scale, k);
    yMain = Mathf::Lerp(imageMain->transform().position().y, B_ - 15.0f * scale, k);
    yBestScore = Mathf::Lerp(bestScore->transform.position().y, B_ - 4.0f * scale, k);
    xOptions = Mathf::Lerp(buttonOptions->transform.position().x, L_ - 15.5f * scale, k);
    PlaceX(buttonLeaderboard, xLeaderboard);
    PlaceX(buttonAchievements, xAchievements);
    MontreMain(0);
    PlaceY(imageMain->gameObject(), yMain);
    PlaceY(bestScore, yBestScore);
    PlaceX(buttonOptions, xOptions);
  }
  if (state >= 2) {
    xTitre = Mathf::Lerp(imageTitre->transform.position().x, L_ - 42.0f * scale, k);
    PlaceX(imageTitre, xTitre);
    // The title only creeps towards its target at 42 units, so the test is met one unit earlier,
    // at 41.
    if (state == 2 && xTitre <= L_ - 41.0f * scale) {
      state = 3;
      gameObject()->SetActive(false);
      if (ecranIntroPerso) ecranIntroPerso->SetActive(true);
      if (GameController* c = GameController::instance; c && c->ecranPricipal == gameObject())
        c->ecranPricipal = nullptr;
      GameObject::Destroy(gameObject());
    }
  }
}

void EcranPrincipalScript::ClicStart() {
  // Only the first press passes, so a single GereState runs and its increment takes state from 1
  // to 2.
  if (state != 0) return;
  state = 1;
  StartRoutine(GereState(0.2f));
  if (SoundsScript::instance) SoundsScript::instance->PlayClick();
}

Routine EcranPrincipalScript::GereState(float waitTime) {
  co_await Wait{waitTime};
  ++state;
}

void EcranPrincipalScript::ClicButtonLeaderboard() {
  if (state != 0) return;
  if (GameCenterScript::instance) GameCenterScript::instance->ClickButtonLeaderboard();
  if (SoundsScript::instance) SoundsScript::instance->PlayClick();
}

void EcranPrincipalScript::ClicButtonAchievements() {
  if (state != 0) return;
  if (GameCenterScript::instance) GameCenterScript::instance->ClickButtonAchievements();
  if (SoundsScript::instance) SoundsScript::instance->PlayClick();
}

void EcranPrincipalScript::ClicButtonOptions() {
  if (state != 0) return;
  if (options) options->SetActive(true);
  if (SoundsScript::instance) SoundsScript::instance->PlayClick();
}
