#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

class Canvas;
class GameObject;
class GameServices;
class UiImage;
class UiText;

/// The game-services platform's own screens, full-screen over everything: the leaderboard (top
/// ten with name and date, the player's rank and best picked out) and the achievements (locked
/// or unlocked with the date), each with a close button. Made at the first show, then kept,
/// hidden, across scene loads; filled from the platform's data each time one opens.
///
/// Settings, read at the first show: servicesWindowSprite, servicesCardSprite,
/// servicesBadgeSprite, servicesCloseSprite (atlas names; plain shapes when missing).
class GameServicesScreens {
 public:
  static constexpr std::size_t kRows = 10;
  static constexpr std::size_t kCards = 3;

  /// What the close button does.
  explicit GameServicesScreens(std::function<void()> close) : close_(std::move(close)) {}

  void OpenLeaderboard(const GameServices& services, std::string_view leaderboardId);
  void OpenAchievements(const GameServices& services);
  void Hide();

 private:
  struct Row {
    GameObject* object = nullptr;
    UiImage* band = nullptr;
    UiText* rank = nullptr;
    UiText* name = nullptr;
    UiText* score = nullptr;
    UiText* date = nullptr;
  };
  struct Card {
    GameObject* object = nullptr;
    UiImage* badge = nullptr;
    UiText* title = nullptr;
    UiText* description = nullptr;
    UiText* state = nullptr;
    UiText* date = nullptr;
  };
  void Build();
  void Open(bool leaderboard);

  std::function<void()> close_;
  GameObject* overlay_ = nullptr;
  UiText* title_ = nullptr;
  UiText* footer_ = nullptr;
  GameObject* board_ = nullptr;
  GameObject* list_ = nullptr;
  UiText* own_ = nullptr;
  UiText* empty_ = nullptr;
  std::array<Row, kRows> rows_{};
  std::array<Card, kCards> cards_{};
};
