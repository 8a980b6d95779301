#pragma once

#include <functional>
#include <memory>
#include <string>

/// One rewarded advert of an advert unit: load it, show it once loaded, and hear how it went.
/// Made by the RewardedAdService; the handlers run on the game thread, between frame steps,
/// never inside Load or Show.
class RewardedAd final : public std::enable_shared_from_this<RewardedAd> {
 public:
  enum class State : unsigned char { Created, Loading, Loaded, FailedToLoad, Showing, Spent };

  std::function<void()> onLoaded;
  std::function<void()> onFailedToLoad;
  std::function<void()> onOpening;
  std::function<void()> onFailedToShow;
  /// The countdown ran out while the advert was up; comes at most once, before onClosed.
  std::function<void()> onEarnedReward;
  std::function<void()> onClosed;

  explicit RewardedAd(std::string unitId) : unitId_(std::move(unitId)) {}
  RewardedAd(const RewardedAd&) = delete;
  RewardedAd& operator=(const RewardedAd&) = delete;

  const std::string& unitId() const { return unitId_; }
  State state() const { return state_; }
  bool IsLoaded() const { return state_ == State::Loaded; }

  /// Starts loading; a loaded, loading or shown advert ignores it.
  void Load();
  /// Opens the advert's overlay, or reports onFailedToShow.
  void Show();

 private:
  friend class RewardedAdService;
  std::string unitId_;
  State state_ = State::Created;
  float loadLeft_ = 0.0f;
};
