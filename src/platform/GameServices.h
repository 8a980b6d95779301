#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameServicesScreens;
class Input;
class Settings;
class Storage;

/// The local game-services platform: one local player, leaderboards and achievements kept in a
/// file of their own in the data folder, and the platform's own leaderboard and achievements
/// screens drawn over everything. Results come back later, between frame steps, on the game
/// thread, never inside the call that asked for them.
///
/// Settings, read by SetUp: servicesMode ("works", "signInFails", "absent"),
/// servicesResultSeconds (how long every result takes), servicesPlayerName (the local player;
/// the system user name when unset).
class GameServices {
 public:
  enum class Mode : unsigned char { Works, SignInFails, Absent };
  enum class Screen : unsigned char { None, Leaderboard, Achievements };

  /// The platform's file, beside the save but never the save itself.
  static constexpr std::string_view kFile = "data/gameservices.json";
  static constexpr std::size_t kMaxNameBytes = 24;

  struct ScoreEntry {
    std::string player;
    std::int64_t value = 0;
    std::string date;  ///< YYYY-MM-DD, when the value was reached
  };
  /// One row of a score load: the value as the platform shows it, and its rank from 1.
  struct LoadedScore {
    std::string formattedValue;
    std::int64_t value = 0;
    int rank = 0;
  };
  struct Achievement {
    std::string id;
    std::string title;
    std::string description;
  };
  struct Progress {
    double percent = 0.0;
    std::string date;  ///< when it reached 100; empty while locked
  };

  GameServices();
  ~GameServices();
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  /// Set-up and activation: reads the settings and the platform's file the first time; later
  /// calls change nothing. False when the platform is absent, in which case every request is
  /// dropped and no result ever comes.
  bool SetUp(const Settings& settings, Storage& storage);
  bool setUp() const { return setUp_; }
  bool available() const { return setUp_ && mode_ != Mode::Absent; }
  Mode mode() const { return mode_; }
  const std::string& playerName() const { return playerName_; }
  bool signedIn() const { return signedIn_; }

  /// What the platform's console would know: the achievements its screen lists, in order.
  void DefineAchievement(std::string id, std::string title, std::string description);
  const std::vector<Achievement>& achievements() const { return achievements_; }

  void SignIn(std::function<void(bool success)> done);
  /// Keeps the player's best on that leaderboard; refused while signed out.
  void ReportScore(std::int64_t value, std::string_view leaderboardId, std::function<void(bool)> done);
  /// Progress only rises; 100 unlocks with today's date. Refused while signed out or for an
  /// achievement the platform does not know.
  void ReportProgress(std::string_view achievementId, double percent, std::function<void(bool)> done);
  /// The player-centred load of one row: the player's own score, or nothing when signed out or
  /// without a score on that leaderboard.
  void LoadPlayerCentredScore(std::string_view leaderboardId,
                              std::function<void(std::optional<LoadedScore>)> done);
  void ShowLeaderboard(std::string_view leaderboardId);
  void ShowAchievements();

  Screen screen() const { return screen_; }
  bool showing() const { return screen_ != Screen::None; }
  const std::string& shownLeaderboard() const { return shownLeaderboard_; }
  void CloseScreen();

  /// Best first; equal values keep the earlier date first.
  std::vector<ScoreEntry> TopScores(std::string_view leaderboardId, std::size_t count) const;
  /// The player's own row with its rank from 1, or nothing.
  std::optional<LoadedScore> PlayerScore(std::string_view leaderboardId) const;
  Progress ProgressOf(std::string_view achievementId) const;

  /// The engine calls these each frame: while a screen is up it owns the frame's input; then,
  /// after the frame step, the results that are due go out.
  void TakeInput(Input& input);
  void Step(float unscaledDeltaTime);

  /// Today as the platform dates things; a setting can fix it for pictures and tests.
  std::string Today() const;

 private:
  static constexpr std::size_t kSpareIdBytes = 64;  ///< a longer new leaderboard id allocates
  struct Board {
    std::string id;
    std::vector<ScoreEntry> entries;  ///< one per player
  };
  struct Unlock {
    std::string player;
    std::string id;
    Progress progress;
  };
  struct Pending {
    float left = 0.0f;
    std::function<void()> deliver;
  };
  void Later(std::function<void()> deliver);
  void Load();
  void Save();
  Board* FindBoard(std::string_view id);
  const Board* FindBoard(std::string_view id) const;
  bool Knows(std::string_view achievementId) const;
  void PrepareRows();
  Board* AddBoard(std::string_view id);
  ScoreEntry NewEntry(std::int64_t value);

  bool setUp_ = false;
  Mode mode_ = Mode::Works;
  float resultSeconds_ = 0.5f;
  std::string playerName_;
  std::string fixedDate_;
  bool signedIn_ = false;
  Storage* storage_ = nullptr;

  std::vector<Achievement> achievements_;
  std::vector<Board> boards_;
  std::vector<Unlock> unlocks_;
  // Rows this player may add, made ahead (PrepareRows): a first score or unlock comes at a game
  // over, which then does not wait for the heap.
  Board spareBoard_;
  ScoreEntry spareEntry_;
  std::vector<Unlock> spareUnlocks_;
  std::vector<Pending> pending_;
  std::vector<Pending> delivering_;
  std::string saveText_;

  Screen screen_ = Screen::None;
  std::string shownLeaderboard_;
  std::unique_ptr<GameServicesScreens> screens_;
};
