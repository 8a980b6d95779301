/*
 * Runs the game-over sequence as a state machine, then reloads the scene with the player's choice.
 * OnCreate sets up one of two openings: an animated one, which LaunchNext starts and which OnFrame
 * and Ahahah then carry from state to state, or a still one with everything in place. Restart and
 * quit do not leave at once: they store quelleSuite and raise a finished flag, which OnFrame
 * polls. That flag lives in AdsScript when there is one, otherwise in finiSansAds_.
 */
#include "panels/EcranGameOverScript.h"

#include "audio/SoundsScript.h"
#include "core/SpritesScript.h"
#include "core/Variables.h"
#include "panels/PanelFrame.h"
#include "platform/AssetError.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MathUtil.h"
#include "platform/Sprite.h"
#include "platform/Time.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "services/AdsScript.h"

#include <algorithm>
#include <charconv>

namespace {
constexpr float kAlphaFond = 0.75f;
constexpr float kAttenteDebut = 0.5f;
constexpr float kAttenteRire = 0.075f;
// Steps come 0.075 s apart. The first shows the bubble, the ninth hides it and the tenth ends the
// laugh, so the bubble is up for about 0.6 s.
constexpr int kEtapesRire = 10;
constexpr float kFlashContinue = 0.12f;
// Design units, scaled by the panel frame.
constexpr float kSkullHors = 12.0f;
constexpr float kSkullY = 6.0f;
// The skull glides towards 12 past the edge but counts as gone at 8, which skips the slow end of
// the lerp.
constexpr float kSkullSortie = 8.0f;
constexpr float kContinueY = 12.0f;
constexpr float kContinueHors = 25.0f;
constexpr float kRestartY = -7.0f;
constexpr float kRestartSeulY = 2.0f;
constexpr float kQuitX = 15.5f;
constexpr float kQuitY = 16.0f;
// Not scaled: the skull's arrival is tested in canvas units whatever the frame.
constexpr float kArrivee = 0.02f;

// Formatted on the stack into the text's own buffer.
void ShowNumber(UiText* text, std::string_view prefix, int n) {
  if (!text) return;
  char line[40];
  // An int needs at most 11 characters, so cutting the prefix to 24 of the 40 leaves 16 and
  // to_chars cannot run out of room.
  const std::size_t len = std::min(prefix.size(), sizeof line - 16);
  std::copy_n(prefix.data(), len, line);
  const char* end = std::to_chars(line + len, line + sizeof line, n).ptr;
  text->SetText(std::string_view(line, static_cast<std::size_t>(end - line)));
}
}  // namespace

// The comparison leaves the link alone if it points to another panel.
EcranGameOverScript::~EcranGameOverScript() {
  // An advert still up when the scene goes must not pay its reward into a panel that is gone.
  if (AdsScript::instance && AdsScript::instance->ecranGameOverScript == this)
    AdsScript::instance->ecranGameOverScript = nullptr;
}

void EcranGameOverScript::LoadSpriteSheet() {
  SpritesScript::IndexSheet(spriteSheet, sprites, "game-over panel");
}

const Sprite* EcranGameOverScript::Find(std::string_view nom) const {
  const auto it = spriteSheet.find(nom);
  if (it == spriteSheet.end())
    throw AssetError("the game-over panel's sprite list has no " + std::string(nom));
  return it->second;
}

void EcranGameOverScript::OnCreate() {
  const Variables& v = *Variables::instance;
  GameObject* self = gameObject();
  frame_ = PanelFrame::Of(self->parent());
  posUI = frame_.O;
  scale = frame_.s;

  // Tested before the next statement reads through buttonContinue; its image can only be tested
  // after that lookup.
  if (!buttonContinue || !buttonRestart || !buttonQuit)
    throw AssetError("the game-over panel needs its continue, restart and quit buttons");
  imageButtonContinue = buttonContinue->GetComponent<UiImage>();
  if (!fond || !skullHead || !ahahah || !imageButtonContinue)
    throw AssetError("the game-over panel's background, skull, bubble and continue button need images");
  LoadSpriteSheet();
  // Looks up the four names the laugh needs and drops the results: Find throws on a missing one,
  // so a bad list fails here and not in the middle of the animation.
  for (const char* nom : {"ah-0", "ah-1", "skullHead-0", "skullHead-1"}) Find(nom);

  GameObject* fondObjet = fond->gameObject();
  fondObjet->transform.localScale = {frame_.W + 2.0f, frame_.H + 2.0f, 1.0f};
  Place(fondObjet, posUI.x, posUI.y);
  fondObjet->SetActive(true);

  const float s = scale;
  if (v.ecranUILancement != "GameOver") {
    alphaFond = 0.0f;
    fond->color = Color{colorFond.r, colorFond.g, colorFond.b, alphaFond};
    GameObject* skull = skullHead->gameObject();
    Place(skull, R() + kSkullHors * s, posUI.y + kSkullY * s);
    skull->SetActive(true);
    // Read back after placing, so the slide starts from where the skull really stands.
    posX = skull->transform.position().x;
    GameObject* bulle = ahahah->gameObject();
    Place(bulle, posUI.x, posUI.y + kSkullY * s);
    bulle->SetActive(false);
    StartRoutine(LaunchNext());
  } else {
    alphaFond = kAlphaFond;
    fond->color = Color{colorFond.r, colorFond.g, colorFond.b, alphaFond};
    Place(buttonContinue, posUI.x, posUI.y + kContinueY * s);
    buttonContinue->SetActive(true);
    Place(buttonRestart, posUI.x, posUI.y + kRestartY * s);
    buttonRestart->SetActive(true);
    Place(buttonQuit, L() + kQuitX * s, T() - kQuitY * s);
    buttonQuit->SetActive(true);
    if (scoreProgression) {
      // Two thirds of the way across: a width of 90 at scale 1 gives L + 60. The animated opening
      // centres the scores instead.
      scoreProgressionPosX = L() + (frame_.W / 3.0f * 2.0f) * s;
      PlaceX(scoreProgression, scoreProgressionPosX);
      ShowScores();
    }
  }

  rewardedOk = false;
  rewardedFailed_ = false;
  finiSansAds_ = false;
  if (messageAdvert) messageAdvert->gameObject()->SetActive(false);
  // A finished flag still set in AdsScript would make OnFrame act as soon as the state passes 5,
  // before anything was chosen.
  if (AdsScript* ads = AdsScript::instance) ads->SetAdsFinished(false);
}

Routine EcranGameOverScript::LaunchNext() {
  co_await Wait{kAttenteDebut};
  state = 1;
}

Routine EcranGameOverScript::Ahahah() {
  co_await Wait{kAttenteRire};
  while (ahahCount < kEtapesRire) {
    const int n = ++ahahCount;
    // The last step only hands over to OnFrame, which moves the skull out from state 3 on.
    if (n >= kEtapesRire) {
      state = 3;
      co_return;
    }
    if (n == kEtapesRire - 1) {
      ahahah->gameObject()->SetActive(false);
    } else {
      if (n == 1) ahahah->gameObject()->SetActive(true);
      // The bubble's current sprite serves as the toggle, so the two pictures alternate and the
      // teeth sound plays on every change to ah-0.
      if (ahahah->sprite == Find("ah-0")) {
        skullHead->sprite = Find("skullHead-1");
        ahahah->sprite = Find("ah-1");
      } else {
        skullHead->sprite = Find("skullHead-0");
        ahahah->sprite = Find("ah-0");
        if (SoundsScript::instance) SoundsScript::instance->PlayDents();
      }
    }
    co_await Wait{kAttenteRire};
  }
}

void EcranGameOverScript::OnFrame() {
  const float dt = Engine::Get().time.deltaTime;
  const float s = scale;
  GameObject* skull = skullHead->gameObject();
  switch (state) {
    case 1: {
      // The factor is the share of the remaining way covered this frame: speed 30 at 1/60 s gives
      // one half. The skull nears the centre without landing on it, hence the arrival test and the
      // snap.
      posX = Mathf::Lerp(posX, posUI.x, speed * dt);
      PlaceX(skull, posX);
      // Darkness follows the distance left: 0 at the start, 0.375 halfway and 0.75 at the centre.
      alphaFond = kAlphaFond - (posX - posUI.x) / ((R() + kSkullHors * s - posUI.x) / kAlphaFond);
      if (posX <= posUI.x + kArrivee) {
        posX = posUI.x;
        PlaceX(skull, posX);
        alphaFond = kAlphaFond;
        // Ahahah waits before its first step, so setting state 2 after starting it cannot
        // overwrite the 3 it sets at its end.
        StartRoutine(Ahahah());
        state = 2;
      }
      fond->color.a = alphaFond;
      break;
    }
    case 3:
      posX = posUI.x;
      state = 4;
      break;
    case 4:
      posX = Mathf::Lerp(posX, L() - kSkullHors * s, speed * dt);
      PlaceX(skull, posX);
      if (posX <= L() - kSkullSortie * s) {
        skull->SetActive(false);
        state = 5;
      }
      break;
    // Lasts one frame, as SetUpButtons ends by setting state 6.
    case 5:
      SetUpButtons();
      break;
    case 6: {
      const float k = speed * 0.5f * dt;
      posXQuit = Mathf::Lerp(posXQuit, L() + kQuitX * s, k);
      PlaceX(buttonQuit, posXQuit);
      if (buttonContinue->activeSelf()) {
        posXContinue = Mathf::Lerp(posXContinue, posUI.x, k);
        PlaceX(buttonContinue, posXContinue);
      }
      posXRestart = Mathf::Lerp(posXRestart, posUI.x, k);
      PlaceX(buttonRestart, posXRestart);
      // Restart alone is tested; state 7 then leaves all the buttons where they stand, without a
      // snap.
      if (posXRestart <= posUI.x + kArrivee * s) state = 7;
      break;
    }
    default:
      break;
  }

  if (buttonContinue->activeSelf()) {
    tempsContinue += dt;
    if (tempsContinue >= kFlashContinue) {
      tempsContinue = 0.0f;
      // Any sprite but the first leads to the first, so the flashing works whatever picture the
      // button began with.
      imageButtonContinue->sprite =
          imageButtonContinue->sprite == spritesContinue[0] ? spritesContinue[1] : spritesContinue[0];
    }
  }

  // The flag is cleared before the choice is read, so one answer is used once. State 6 already
  // counts, so a press while the buttons slide in is kept.
  if (state > 5 && AdsFinished()) {
    ClearAdsFinished();
    Variables& v = *Variables::instance;
    // RewardedCompleted must have run before the flag goes up, or the continue falls to the last
    // branch and is withdrawn.
    if (quelleSuite == "Continue" && rewardedOk) {
      v.ChangeEcran("Continue");
    } else if (quelleSuite == "Restart") {
      v.ChangeEcran("Restart");
    } else if (quelleSuite == "Quit") {
      v.ChangeEcran("Quit");
    } else {
      RetireContinue();  // a continue without its reward: the player picks again
      return;
    }
    Engine::Get().LoadScene("GameScene");
  }
}

void EcranGameOverScript::SetUpButtons() {
  const float s = scale;
  if (scoreProgression) {
    scoreProgressionPosX = posUI.x;
    PlaceX(scoreProgression, scoreProgressionPosX);
    ShowScores();
  }
  // Quit starts 15.5 units outside the left edge and ends 15.5 inside it.
  Place(buttonQuit, L() - kQuitX * s, T() - kQuitY * s);
  buttonQuit->SetActive(true);
  posXQuit = buttonQuit->transform.position().x;
  // Decided once: an advert that turns up later adds no button, and one that goes keeps it.
  AdsScript* ads = AdsScript::instance;
  // Restart sits at 2 when alone and drops to -7 when a continue button takes the place above it.
  float restartY = posUI.y + kRestartSeulY * s;
  if (ads && ads->IsRewardedReady()) {
    Place(buttonContinue, R() + kContinueHors * s, posUI.y + kContinueY * s);
    buttonContinue->SetActive(true);
    posXContinue = buttonContinue->transform.position().x;
    restartY = posUI.y + kRestartY * s;
  }
  Place(buttonRestart, posUI.x + frame_.W * s, restartY);
  buttonRestart->SetActive(true);
  posXRestart = buttonRestart->transform.position().x;
  state = 6;
}

// Callers check scoreProgression first; the two text lines may be null, and ShowNumber then skips
// them.
void EcranGameOverScript::ShowScores() {
  scoreProgression->SetActive(true);
  const Variables& v = *Variables::instance;
  ShowNumber(scoreText, "", v.score);
  ShowNumber(bestScoreText, "BEST ", v.bestScore);
}

void EcranGameOverScript::ClickButtonContinue() {
  Click();
  quelleSuite = "Continue";
  if (AdsScript* ads = AdsScript::instance; ads && ads->IsRewardedReady()) {
    // Cleared before the advert is shown, so a reward reported during the call is not wiped out.
    rewardedOk = false;
    ads->ShowRewarded(this);
  } else {
    // The advert went since the offer was made: say so now rather than ignore the press.
    rewardedFailed_ = true;
    RetireContinue();
  }
}

void EcranGameOverScript::RetireContinue() {
  // One continue a run: whether the advert failed or was cut short, the offer is spent, so its
  // button goes and a line in its place tells why nothing happened.
  buttonContinue->SetActive(false);
  // No choice stays pending, so restart and quit are still open to the player.
  quelleSuite.clear();
  if (!messageAdvert) return;
  // The first line covers an advert that was not ready or failed to show; the second, one that
  // ended without its reward.
  messageAdvert->SetText(rewardedFailed_ ? "THE ADVERT COULD NOT BE SHOWN"
                                         : "NO REWARD: THE ADVERT WAS CLOSED");
  GameObject* message = messageAdvert->gameObject();
  Place(message, posUI.x, posUI.y + kContinueY * scale);
  message->SetActive(true);
}

void EcranGameOverScript::ClickButtonRestart() {
  Click();
  // The next run may offer a continue again; no advert plays on this path, so it is over now.
  if (AdsScript* ads = AdsScript::instance) ads->ResetRewardedViewed();
  quelleSuite = "Restart";
  if (AdsScript* ads = AdsScript::instance) ads->SetAdsFinished(true);
  // Set with or without an advert manager, but AdsFinished reads it only when there is none.
  finiSansAds_ = true;
}

void EcranGameOverScript::ClickButtonQuit() {
  Click();
  if (AdsScript* ads = AdsScript::instance) ads->ResetRewardedViewed();
  quelleSuite = "Quit";
  if (AdsScript* ads = AdsScript::instance) ads->SetAdsFinished(true);
  finiSansAds_ = true;
}

void EcranGameOverScript::Click() {
  if (SoundsScript::instance) SoundsScript::instance->PlayClick();
}

bool EcranGameOverScript::AdsFinished() const {
  if (const AdsScript* ads = AdsScript::instance) return ads->IsAdsFinished();
  return finiSansAds_;
}

// Resets both flags, so neither can answer for a later choice.
void EcranGameOverScript::ClearAdsFinished() {
  if (AdsScript* ads = AdsScript::instance) ads->SetAdsFinished(false);
  finiSansAds_ = false;
}
