#pragma once

#include "platform/RewardedAd.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class Input;
class Settings;
class UiText;

/// The local rewarded-advert service: a "house advert" drawn by the engine over everything,
/// with a countdown that pays the reward only when it runs out and a close button. Its events
/// are queued and handed to the adverts' handlers between frame steps, on the game thread.
///
/// Settings, read by Initialise: advertRewardedMode ("works", "absent", "loadFails",
/// "showFails"), advertLoadSeconds, advertCountdownSeconds, advertHouseSprite and
/// advertCloseSprite (atlas names; plain shapes and text when missing).
class RewardedAdService {
 public:
  enum class Mode : unsigned char { Works, Absent, LoadFails, ShowFails };
  enum class Event : unsigned char { Loaded, FailedToLoad, Opening, FailedToShow, EarnedReward, Closed };

  RewardedAdService();
  ~RewardedAdService();
  RewardedAdService(const RewardedAdService&) = delete;
  RewardedAdService& operator=(const RewardedAdService&) = delete;

  /// Reads the settings the first time; later calls change nothing. False when the service is
  /// absent, in which case no advert can be made.
  bool Initialise(const Settings& settings, std::string_view appId = {});
  bool initialised() const { return initialised_; }
  bool available() const { return initialised_ && mode_ != Mode::Absent; }
  Mode mode() const { return mode_; }
  const std::string& appId() const { return appId_; }

  /// A new advert for this unit, not loaded yet; null before Initialise or when absent.
  std::shared_ptr<RewardedAd> CreateRewardedAd(std::string unitId);

  bool showing() const { return !showing_.expired(); }
  /// Seconds of the countdown still to run (unscaled); 0 when nothing is shown.
  float countdownLeft() const { return showing() ? countdownLeft_ : 0.0f; }
  /// What the close button does: the advert ends, with the reward only if it was earned.
  void Close();

  /// The engine calls these each frame: while an advert is up it owns the frame's input; then,
  /// after the frame step, loads finish, the countdown runs and the queued events go out.
  void TakeInput(Input& input);
  void Step(float unscaledDeltaTime);

 private:
  friend class RewardedAd;
  struct Queued {
    std::weak_ptr<RewardedAd> ad;
    Event event;
  };
  void Load(RewardedAd& ad);
  void Show(RewardedAd& ad);
  void Queue(RewardedAd& ad, Event event);
  void Deliver(const Queued& q);
  void OpenOverlay();
  void CloseOverlay();
  void BuildOverlay();
  void ShowCountdown();

  bool initialised_ = false;
  Mode mode_ = Mode::Works;
  std::string appId_;
  float loadSeconds_ = 1.0f;
  float countdownSeconds_ = 5.0f;
  std::string houseSprite_;
  std::string closeSprite_;

  std::vector<std::weak_ptr<RewardedAd>> loading_;
  std::vector<Queued> queue_;
  std::vector<Queued> delivering_;
  std::weak_ptr<RewardedAd> showing_;
  float countdownLeft_ = 0.0f;
  bool rewardEarned_ = false;
  bool countdownRunning_ = false;
  int countdownShown_ = -1;

  // The overlay, made at the first show and kept, hidden, across scene loads.
  GameObject* overlay_ = nullptr;
  UiText* countdownText_ = nullptr;
  GameObject* progressFill_ = nullptr;
  float progressWidth_ = 0.0f;
};
