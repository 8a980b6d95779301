/*
 * Steps rewarded adverts through loading, showing and closing, one frame at a time, and draws the
 * overlay of the one being shown. Load, Show and Close change an advert's state at once but never
 * call its handlers: the outcomes are queued, and Step hands them out after it has advanced the
 * load timers and the countdown. The service holds adverts only weakly, so each use locks the
 * pointer first and an advert dropped by its owner simply falls out. One advert can be up at a
 * time, on an overlay that is built at the first show and afterwards only switched on and off.
 */
#include "platform/RewardedAdService.h"

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/PointerHandler.h"
#include "platform/Settings.h"
#include "platform/SpriteAtlas.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Above any canvas a game would make, so the advert is drawn last and takes every pointer.
constexpr int kOverlayOrder = 1000000;
constexpr Color kBackdrop{0.06f, 0.05f, 0.11f, 1.0f};
constexpr Color kTrack{0.25f, 0.23f, 0.32f, 1.0f};
constexpr Color kFill{1.0f, 0.78f, 0.2f, 1.0f};
constexpr Color kCaption{0.7f, 0.68f, 0.78f, 1.0f};
constexpr Color kCloseBack{0.85f, 0.85f, 0.88f, 1.0f};
constexpr Color kCloseMark{0.12f, 0.1f, 0.16f, 1.0f};
constexpr float kBarHeight = 1.6f;

// The match is exact, case included; an unknown value is reported and treated as works, so a typo
// leaves adverts available.
RewardedAdService::Mode ParseMode(const std::string& text) {
  using Mode = RewardedAdService::Mode;
  if (text == "works") return Mode::Works;
  if (text == "absent") return Mode::Absent;
  if (text == "loadFails") return Mode::LoadFails;
  if (text == "showFails") return Mode::ShowFails;
  std::fprintf(stderr,
               "advertRewardedMode \"%s\" is not works, absent, loadFails or showFails; using works\n",
               text.c_str());
  return Mode::Works;
}

GameObject* Place(GameObject* parent, const char* name, float x, float y) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform.localPosition = {x, y, 0.0f};
  return g;
}

UiImage* AddPlainImage(GameObject* g, Vec2 size, Color color) {
  auto* img = g->AddComponent<UiImage>();
  img->size = size;
  img->color = color;
  return img;
}

UiText* AddText(GameObject* g, std::string_view text, float size, Color color, bool bold) {
  auto* t = g->AddComponent<UiText>(text, size);
  t->color = color;
  t->bold = bold;
  return t;
}

}  // namespace

RewardedAdService::RewardedAdService() {
  // Reserved up front so that a handful of loads and events does not allocate in the middle of a
  // frame.
  loading_.reserve(8);
  queue_.reserve(16);
  delivering_.reserve(16);
}

RewardedAdService::~RewardedAdService() = default;

bool RewardedAdService::Initialise(const Settings& settings, std::string_view appId) {
  if (initialised_) return available();
  initialised_ = true;
  appId_ = std::string(appId);
  mode_ = ParseMode(settings.GetString("advertRewardedMode", "works"));
  // A negative time counts as zero, which makes an advert load at the next Step after Load; a
  // missing setting keeps the member's default.
  loadSeconds_ = std::max(0.0f, settings.GetFloat("advertLoadSeconds", loadSeconds_));
  countdownSeconds_ = std::max(0.0f, settings.GetFloat("advertCountdownSeconds", countdownSeconds_));
  houseSprite_ = settings.GetString("advertHouseSprite");
  closeSprite_ = settings.GetString("advertCloseSprite");
  return available();
}

std::shared_ptr<RewardedAd> RewardedAdService::CreateRewardedAd(std::string unitId) {
  if (!available()) return nullptr;
  return std::make_shared<RewardedAd>(std::move(unitId));
}

void RewardedAdService::Load(RewardedAd& ad) {
  // A failed advert may be tried again, but a spent one may not: its owner has to make a new one.
  // As a loading advert is turned away too, none is listed twice in loading_.
  if (ad.state_ != RewardedAd::State::Created && ad.state_ != RewardedAd::State::FailedToLoad) return;
  ad.state_ = RewardedAd::State::Loading;
  ad.loadLeft_ = loadSeconds_;
  loading_.push_back(ad.weak_from_this());
}

void RewardedAdService::Show(RewardedAd& ad) {
  if (mode_ == Mode::ShowFails || !ad.IsLoaded() || showing()) {
    // The state is left as it was, so a loaded advert refused because another is up can still be
    // shown later.
    Queue(ad, Event::FailedToShow);
    return;
  }
  ad.state_ = RewardedAd::State::Showing;
  showing_ = ad.weak_from_this();
  // The countdown is set up before OpenOverlay, which draws the bar and the text from these
  // values.
  countdownLeft_ = countdownSeconds_;
  rewardEarned_ = false;
  countdownRunning_ = false;
  OpenOverlay();
  Queue(ad, Event::Opening);
}

void RewardedAdService::Close() {
  const std::shared_ptr<RewardedAd> ad = showing_.lock();
  if (!ad) return;
  ad->state_ = RewardedAd::State::Spent;
  // Cleared before the event goes out, so showing() is already false in onClosed and that handler
  // can show another loaded advert. A reward queued earlier is still delivered first, as the queue
  // keeps its order.
  showing_.reset();
  CloseOverlay();
  Queue(*ad, Event::Closed);
}

void RewardedAdService::TakeInput(Input& input) {
  if (!showing()) return;
  // The game is behind a full-screen advert: the back key closes the advert, not the game.
  if (input.backPressed()) Close();
  // Also done on the frame in which the back key closed the advert, so that the same press does
  // not reach the game.
  input.Consume();
}

void RewardedAdService::Step(float unscaledDeltaTime) {
  for (std::weak_ptr<RewardedAd>& w : loading_) {
    const std::shared_ptr<RewardedAd> ad = w.lock();
    if (!ad) continue;
    // With 1 second to load and frames of 0.4, the time left goes 0.6, 0.2, -0.2 and the advert
    // finishes on the third Step.
    ad->loadLeft_ -= unscaledDeltaTime;
    if (ad->loadLeft_ > 0.0f) continue;
    const bool fails = mode_ == Mode::LoadFails;
    ad->state_ = fails ? RewardedAd::State::FailedToLoad : RewardedAd::State::Loaded;
    Queue(*ad, fails ? Event::FailedToLoad : Event::Loaded);
    w.reset();
  }
  // Drops both the entries reset above and those whose advert no longer exists; erasing inside the
  // loop would upset its iteration.
  std::erase_if(loading_, [](const std::weak_ptr<RewardedAd>& w) { return w.expired(); });

  if (const std::shared_ptr<RewardedAd> ad = showing_.lock()) {
    // The frame that opened the advert has not shown it yet, so it does not count.
    if (countdownRunning_ && !rewardEarned_) {
      countdownLeft_ = std::max(0.0f, countdownLeft_ - unscaledDeltaTime);
      if (countdownLeft_ <= 0.0f) {
        // Set once per showing, which stops the countdown and keeps the reward from being queued
        // again. With 5 seconds and frames of 0.5, the first Step only starts the clock and the
        // eleventh earns the reward.
        rewardEarned_ = true;
        Queue(*ad, Event::EarnedReward);
      }
    }
    countdownRunning_ = true;
    ShowCountdown();
  } else if (overlay_ && overlay_->activeSelf()) {
    CloseOverlay();  // its owner let the advert go while it was up
  }

  // Events queued by the handlers themselves wait for the next frame, so a handler that
  // shows again after a failure cannot spin here.
  delivering_.swap(queue_);
  // A handler that calls Show or Close adds to queue_, never to the vector being walked. Both
  // vectors keep their capacity through the swap and the clear.
  for (const Queued& q : delivering_) Deliver(q);
  delivering_.clear();
}

void RewardedAdService::Queue(RewardedAd& ad, Event event) { queue_.push_back({ad.weak_from_this(), event}); }

void RewardedAdService::Deliver(const Queued& q) {
  // Held for the call: a handler may drop its own advert and make the next one.
  const std::shared_ptr<RewardedAd> ad = q.ad.lock();
  if (!ad) return;
  const std::function<void()>* handler = nullptr;
  switch (q.event) {
    case Event::Loaded:
      handler = &ad->onLoaded;
      break;
    case Event::FailedToLoad:
      handler = &ad->onFailedToLoad;
      break;
    case Event::Opening:
      handler = &ad->onOpening;
      break;
    case Event::FailedToShow:
      handler = &ad->onFailedToShow;
      break;
    case Event::EarnedReward:
      handler = &ad->onEarnedReward;
      break;
    case Event::Closed:
      handler = &ad->onClosed;
      break;
  }
  // Handlers are optional; calling an unset std::function would throw.
  if (handler && *handler) (*handler)();
}

void RewardedAdService::OpenOverlay() {
  if (!overlay_) BuildOverlay();
  overlay_->SetActive(true);
  // No real count is -1, so the text is written afresh whatever the last showing left there.
  countdownShown_ = -1;
  ShowCountdown();
}

void RewardedAdService::CloseOverlay() {
  if (overlay_) overlay_->SetActive(false);
}

void RewardedAdService::BuildOverlay() {
  Engine& engine = Engine::Get();
  const SpriteAtlas& atlas = engine.atlas;
  engine.Build([&] {
    overlay_ = GameObject::Create("AdvertOverlay");
    overlay_->SurviveSceneLoads();
    auto* canvas = overlay_->AddComponent<Canvas>();
    canvas->sortingOrder = kOverlayOrder;
    // Positions below are in canvas units from the centre. If viewHeight were 100 on a 1920 by
    // 1080 screen, halfH would be 50 and halfW about 88.9.
    const float halfH = canvas->viewHeight * 0.5f;
    const float halfW =
        halfH * static_cast<float>(engine.screenWidth()) / static_cast<float>(engine.screenHeight());

    // Opaque and one unit past each edge, so that rounding to pixels leaves no strip of the game
    // visible.
    AddPlainImage(Place(overlay_, "Backdrop", 0.0f, 0.0f), {halfW * 2.0f + 2.0f, halfH * 2.0f + 2.0f},
                  kBackdrop);
    auto* caption =
        AddText(Place(overlay_, "Caption", -halfW + 3.0f, halfH - 4.0f), "Advert", 3.0f, kCaption, false);
    caption->align = UiText::Align::Left;

    GameObject* house = Place(overlay_, "House", 0.0f, 5.0f);
    if (const Sprite* s = atlas.Find(houseSprite_)) {
      house->AddComponent<UiImage>(s);
    } else {
      AddText(house, "House advert", 8.0f, kFill, true)->outline = true;
    }

    countdownText_ = AddText(Place(overlay_, "Countdown", 0.0f, -22.0f), "", 4.0f, Color{}, true);
    // At most 60 units, and 8 clear of each side on a narrow screen: a halfW of 30 gives 44. Kept
    // because ShowCountdown needs it to place the fill.
    progressWidth_ = std::min(60.0f, halfW * 2.0f - 16.0f);
    AddPlainImage(Place(overlay_, "Track", 0.0f, -27.5f), {progressWidth_, kBarHeight}, kTrack);
    progressFill_ = Place(overlay_, "Progress", 0.0f, -27.5f);
    AddPlainImage(progressFill_, {progressWidth_, kBarHeight}, kFill);

    GameObject* close = Place(overlay_, "AdvertClose", halfW - 9.0f, halfH - 8.0f);
    if (const Sprite* s = atlas.Find(closeSprite_)) {
      close->AddComponent<UiImage>(s);
    } else {
      AddPlainImage(close, {8.0f, 8.0f}, kCloseBack);
      AddText(Place(close, "Mark", 0.0f, 0.0f), "X", 5.0f, kCloseMark, true);
    }
    auto* button = close->AddComponent<PointerHandler>();
    // A press that slides off the button before it lifts is taken back, as buttons do.
    button->onUp = [this, button, canvas](const PointerEvent& e) {
      const Engine& en = Engine::Get();
      // The screen size is read at the lift, not captured when the overlay was built, so the hit
      // test follows a change of size.
      if (button->Hit(canvas->ScreenToCanvas({e.x, e.y}, en.screenWidth(), en.screenHeight()))) Close();
    };
  });
}

void RewardedAdService::ShowCountdown() {
  if (!countdownText_ || !progressFill_) return;
  // A countdown of zero would otherwise divide by zero.
  const float total = countdownSeconds_ > 0.0f ? countdownSeconds_ : 1.0f;
  const float done = rewardEarned_ ? 1.0f : Mathf::Clamp01(1.0f - countdownLeft_ / total);
  progressFill_->transform.localScale.x = done;
  // Scaling shrinks the fill about its centre, so it is moved left by half of what is missing. At
  // width 60 and 0.6 done it is 36 wide and centred on -12, spanning -30 to 6: the left edge stays
  // put.
  progressFill_->transform.localPosition.x = -progressWidth_ * 0.5f * (1.0f - done);

  // Rounded up, so 4.2 seconds left reads 5, and held at 1 or more until the reward is earned; 0
  // stands for the earned text alone.
  const int seconds = rewardEarned_ ? 0 : std::max(1, static_cast<int>(std::ceil(countdownLeft_)));
  if (seconds == countdownShown_) return;
  countdownShown_ = seconds;
  if (rewardEarned_) {
    countdownText_->SetText("Reward earned");
    return;
  }
  // Built on the stack: the countdown ticks every frame the advert is up.
  char line[32] = "Reward in ";
  constexpr std::size_t kPrefix = sizeof("Reward in ") - 1;
  // The prefix takes 10 of the 32 characters and an int needs at most 11, so the number always
  // fits.
  const char* end = std::to_chars(line + kPrefix, line + sizeof line, seconds).ptr;
  countdownText_->SetText(std::string_view(line, static_cast<std::size_t>(end - line)));
}
