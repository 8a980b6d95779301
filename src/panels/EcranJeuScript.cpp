/*
 * Runs the in-game panel from the ready prompt to the end of the run. In OnFrame, states 0 and 1
 * pop the two buttons, 2 and 3 swing their arrows, 4 slides in the score and pause button, 5 is
 * play, and 6 and 7 take the pause button away. ClickButtonReady marks a pressed button,
 * Flattening squashes it, and when both are gone the state becomes 4. ClickButtonPause stops time
 * and Active restarts it; ReleaseAreas empties the touch areas on resuming and at game over.
 */
#include "panels/EcranJeuScript.h"

#include "audio/MusicScript.h"
#include "core/Accessibilite.h"
#include "core/GameController.h"
#include "core/SpritesScript.h"
#include "core/Variables.h"
#include "panels/ButtonsScript.h"
#include "panels/PanelFrame.h"
#include "platform/AssetError.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Sprite.h"
#include "platform/Time.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

#include <string>

namespace {
void ScaleOf(GameObject* g, float x, float y) { g->transform.localScale = {x, y, 1.0f}; }
}  // namespace

void EcranJeuScript::OnCreate() {
  const PanelFrame f = PanelFrame::Of(gameObject()->parent());
  scale = f.s;
  posUI = f.O;
  L_ = f.L;
  R_ = f.R;
  B_ = f.B;
  T_ = f.T;
  const std::string& mode = Variables::instance->ecranUILancement;
  if (mode != "Play" && mode != "Restart" && mode != "Continue") {
    // Straight into a lost run: only the score, already in place; the ready prompt, the touch
    // areas and the pause button never come into play.
    state = 5;
    // Emptied so that the null tests in OnFrame, ClickButtonPause and ReleaseAreas pass over them;
    // GameOver's state 6 then goes straight to 7.
    fleche = {};
    imageButton = {};
    buttonAction = {};
    buttonPause = nullptr;
    Place(score, posUI.x, B_ + 7.0f * scale);
    score->SetActive(true);
    return;
  }
  // Index 0 is jump and 1 is fire in imageButton, fleche, clicked and fin alike.
  for (std::size_t u = 0; u < 2; ++u) {
    imageButton[u]->SetActive(true);
    ScaleOf(imageButton[u], scaleButtonX, scaleButtonY);
    scaleFinX[u] = 1.0f;
    scaleFinY[u] = 1.0f;
  }
  // The prompt shows each button over its own touch area, which left-handed play swaps.
  cotesInverses = Accessibilite::FromSettings(Engine::Get().settings).cotesInverses;
  const float y = B_ + 16.5f * scale;
  for (std::size_t i = 0; i < 2; ++i) {
    Place(fleche[i], Bord(i, 18.5f), y);
    Place(imageButton[i], Bord(i, 18.5f), y);
    // Each arrow points out to its own button, on whichever side that is.
    if (auto* image = fleche[i]->GetComponent<UiImage>()) image->flipX = !AGauche(i);
  }
  for (std::size_t i = 0; i < 2; ++i) {
    ouX[i] = fleche[i]->transform.position().x;
    buttonAction[i]->SetActive(true);
  }
  // The pause button starts 2.5 units left of the view and the score 8 below it; state 4 slides
  // both in.
  Place(buttonPause, L_ - 2.5f * scale, T_ - 9.0f * scale);
  ouXbuttonPause = buttonPause->transform.position().x;
  Place(score, posUI.x, B_ - 8.0f * scale);
  yScore = score->transform.position().y;
  LoadSpriteSheet();
  StartRoutine(WaitAndLaunchNext(0.15f));
}

// Measures d inward from button i's own edge, L + d on the left and R - d on the right, so one
// number serves both sides and swapped play needs no other positions.
float EcranJeuScript::Bord(std::size_t i, float d) const {
  return AGauche(i) ? L_ + d * scale : R_ - d * scale;
}

void EcranJeuScript::LoadSpriteSheet() { SpritesScript::IndexSheet(spriteSheet, sprites, "in-game panel"); }

const Sprite& EcranJeuScript::Sheet(std::string_view name) const {
  const auto it = spriteSheet.find(name);
  if (it == spriteSheet.end()) throw AssetError("in-game panel: no sprite " + std::string(name));
  return *it->second;
}

// Takes the sprite's size along with its picture, since the image would otherwise keep the
// previous one's. The object must carry a UiImage.
void EcranJeuScript::Montre(GameObject* g, std::string_view sprite) const {
  auto* image = g->GetComponent<UiImage>();
  const Sprite& s = Sheet(sprite);
  image->sprite = &s;
  image->size = {s.width, s.height};
}

Routine EcranJeuScript::WaitAndLaunchNext(float waitTime) {
  co_await Wait{waitTime};
  state = 0;
}

void EcranJeuScript::OnFrame() {
  const Engine& engine = Engine::Get();
  const Time& time = engine.time;
  // The back key (or Start) that just closed the pause must not open it again.
  if (engine.input.pausePressed() && resumedFrame_ != time.frameCount && buttonPause &&
      buttonPause->activeSelf())
    ClickButtonPause();

  const int avant = state;
  // Both factors are shares of the way left this frame; a time scale of 0 makes them 0, so a pause
  // freezes the animation.
  const float kPop = speed * 1.2f * time.timeScale * time.deltaTime;
  const float kFleches = speed * 0.5f * time.timeScale * time.deltaTime;
  switch (state) {
    case 0:
      scaleButtonY = Mathf::Lerp(scaleButtonY, 1.5f, kPop);
      scaleButtonX = Mathf::Lerp(scaleButtonX, 1.5f, kPop);
      for (GameObject* b : imageButton) ScaleOf(b, scaleButtonX, scaleButtonY);
      // A lerp only nears its target, so 1.48 counts as 1.5. The picture changes at the largest
      // size, before state 1 shrinks the button to 1.
      if (scaleButtonY >= 1.48f) {
        Montre(imageButton[0], "buttonJump");
        Montre(imageButton[1], "buttonFire");
        state = 1;
      }
      break;
    case 1:
      scaleButtonY = Mathf::Lerp(scaleButtonY, 1.0f, kPop);
      scaleButtonX = Mathf::Lerp(scaleButtonX, 1.0f, kPop);
      for (GameObject* b : imageButton) ScaleOf(b, scaleButtonX, scaleButtonY);
      if (scaleButtonY <= 1.02f) {
        for (GameObject* b : imageButton) ScaleOf(b, 1.0f, 1.0f);
        // An arrow whose button is already gone stays hidden.
        for (std::size_t i = 0; i < 2; ++i)
          if (imageButton[i]->activeSelf()) fleche[i]->SetActive(true);
        state = 2;
      }
      break;
    case 2:
    case 3: {
      // The arrows swing between 38.5 and 46.5 units from their edges. The turning tests sit 0.02
      // short of each end, because the lerp might never land on it.
      const float vers = state == 2 ? 46.5f : 38.5f;
      for (std::size_t i = 0; i < 2; ++i) ouX[i] = Mathf::Lerp(ouX[i], Bord(i, vers), kFleches);
      // A hidden arrow's position moves on too, so the pair stays in step and either one can
      // trigger the turn.
      for (std::size_t i = 0; i < 2; ++i)
        if (fleche[i]->activeSelf()) PlaceX(fleche[i], ouX[i]);
      // Inward is up from the left edge and down from the right one.
      auto dedans = [&](std::size_t i, float d) {
        // With R at 100 and scale 1, the right-hand arrow has come in far enough at x 53.52 or
        // less.
        return AGauche(i) ? ouX[i] >= Bord(i, d) : ouX[i] <= Bord(i, d);
      };
      auto dehors = [&](std::size_t i, float d) {
        return AGauche(i) ? ouX[i] <= Bord(i, d) : ouX[i] >= Bord(i, d);
      };
      if (state == 2 && (dedans(0, 46.48f) || dedans(1, 46.48f)))
        state = 3;
      else if (state == 3 && (dehors(0, 38.52f) || dehors(1, 38.52f)))
        state = 2;
      break;
    }
    default:
      break;
  }
  // Flattening may set state 4, and the test below then starts the slide in the same frame.
  if (avant >= -1 && avant <= 3) Flattening();
  if (state == 4) {
    ouXbuttonPause = Mathf::Lerp(ouXbuttonPause, L_ + 12.5f * scale, kFleches);
    yScore = Mathf::Lerp(yScore, B_ + 8.0f * scale, kFleches);
    PlaceX(buttonPause, ouXbuttonPause);
    Place(score, posUI.x, yScore);
    // The score aims for 8 but stops at 6.98 and snaps to 7, which cuts off the slow end of the
    // lerp. The pause button moves by the same share and is snapped with it.
    if (yScore >= B_ + 6.98f * scale) {
      PlaceX(buttonPause, L_ + 12.5f * scale);
      Place(score, posUI.x, B_ + 7.0f * scale);
      state = 5;
    }
  }
  if (state >= 5) {
    ScorePop();
    if (state == 6 && !buttonPause) {
      state = 7;
    } else if (state == 6) {
      ouXbuttonPause = Mathf::Lerp(ouXbuttonPause, L_ - 5.0f * scale, kFleches);
      PlaceX(buttonPause, ouXbuttonPause);
      if (ouXbuttonPause <= L_ - 4.98f * scale) {
        PlaceX(buttonPause, L_ - 5.0f * scale);
        // Once hidden, the button also blocks the pause key, which OnFrame accepts only while it
        // is active.
        buttonPause->SetActive(false);
        state = 7;
      }
    }
  }
}

void EcranJeuScript::Flattening() {
  const Time& time = Engine::Get().time;
  const float k = speed * time.timeScale * time.deltaTime;
  for (std::size_t i = 0; i < 2; ++i) {
    // Only a button that ClickButtonReady marked is squashed: its height goes to 0 while its width
    // grows towards 1.6, and its arrow follows.
    if (!fin[i] || !imageButton[i] || !imageButton[i]->activeSelf()) continue;
    scaleFinY[i] = Mathf::Lerp(scaleFinY[i], 0.0f, k);
    scaleFinX[i] = Mathf::Lerp(scaleFinX[i], 1.6f, k);
    ScaleOf(imageButton[i], scaleFinX[i], scaleFinY[i]);
    ScaleOf(fleche[i], scaleFinX[i], scaleFinY[i]);
    if (scaleFinY[i] <= 0.02f) {
      // Unmarked as it disappears, so each button is counted once in combienPret.
      fin[i] = false;
      imageButton[i]->SetActive(false);
      fleche[i]->SetActive(false);
      ++combienPret;
    }
  }
  // Both buttons are gone, so the play controls take over. The pointers are nulled because their
  // objects are being destroyed, and state 4 keeps OnFrame from using them again.
  if (combienPret >= 2) {
    state = 4;
    buttonPause->SetActive(true);
    score->SetActive(true);
    for (std::size_t i = 0; i < 2; ++i) {
      GameObject::Destroy(imageButton[i]);
      GameObject::Destroy(fleche[i]);
      imageButton[i] = nullptr;
      fleche[i] = nullptr;
    }
    combienPret = 0;
  }
}

void EcranJeuScript::ScorePop() {
  const Time& time = Engine::Get().time;
  // Paused, the pop holds its size: it runs in real time, which a pause stops too.
  if (textScoreScale <= 1.0f || time.timeScale <= 0.0f) return;
  // Dividing by the time scale is why a scale of 0 has to return first.
  textScoreScale = Mathf::Lerp(textScoreScale, 1.0f, (speed / 1.5f) / time.timeScale * time.deltaTime);
  // Set to exactly 1, so the test at the top ends the work until the next score.
  if (textScoreScale < 1.02f) textScoreScale = 1.0f;
  vecTextScore = {textScoreScale, textScoreScale, 1.0f};
  textScore->transform().localScale = vecTextScore;
}

void EcranJeuScript::ClickButtonReady(std::string_view quel) {
  const GameController* controller = GameController::instance;
  // Presses before state 2 are refused, as the opening pop is still setting the buttons' scale.
  if ((controller && controller->gameStarted) || state < 2) return;
  int i = -1;
  if (quel == "Jump") i = 0;
  if (quel == "Fire") i = 1;
  // Each button is accepted once; a second press would put the white sprites back and call
  // SetGameStarted again.
  if (i < 0 || clicked[static_cast<std::size_t>(i)]) return;
  const auto u = static_cast<std::size_t>(i);
  clicked[u] = true;
  fin[u] = true;
  Montre(imageButton[u], "buttonWhite");
  Montre(fleche[u], "flecheWhite");
  if (GameController::instance) GameController::instance->SetGameStarted();
}

void EcranJeuScript::ClickButtonPause() {
  const GameController* controller = GameController::instance;
  Engine& engine = Engine::Get();
  // A second pause, or one after the run is lost, does nothing.
  if (engine.time.timeScale == 0.0f || (controller && controller->gameOver)) return;
  if (ecranPause) ecranPause->SetActive(true);
  for (GameObject* area : buttonAction)
    if (area) area->SetActive(false);
  // With the button hidden, OnFrame's pause key test fails too, so the key cannot pause again from
  // here.
  if (buttonPause) buttonPause->SetActive(false);
  engine.time.timeScale = 0.0f;
  if (MusicScript::instance) MusicScript::instance->PauseMusic();
}

void EcranJeuScript::Active() {
  if (buttonPause) buttonPause->SetActive(true);
  // The areas were inactive during the pause, so a finger lifted meanwhile may still be listed as
  // holding one; FinPause clears it.
  ReleaseAreas(true);
  Engine& engine = Engine::Get();
  // Play resumes at the run's own timeSpeed, which need not be 1.
  engine.time.timeScale = Variables::instance->timeSpeed;
  resumedFrame_ = engine.time.frameCount;
}

void EcranJeuScript::GameOver() {
  // The state never goes back: a second call in state 7 does not slide the pause button out again.
  if (state < 6) state = 6;
  ReleaseAreas(false);
}

void EcranJeuScript::ReleaseAreas(bool show) {
  for (GameObject* area : buttonAction) {
    if (!area) continue;
    area->SetActive(show);
    if (auto* buttons = area->GetComponent<ButtonsScript>()) buttons->FinPause();
  }
}

// Each change restarts the pop at 2, so points scored while it shrinks do not add up to a larger
// size.
void EcranJeuScript::ScoreChange() {
  textScoreScale = 2.0f;
  vecTextScore = {2.0f, 2.0f, 1.0f};
  if (textScore) textScore->transform().localScale = vecTextScore;
}
