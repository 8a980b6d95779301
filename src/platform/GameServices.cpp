/*
 * Keeps one local player's scores and achievement progress in memory, mirrors them to a JSON file
 * and answers requests after a delay. SetUp comes first: before it, or in Absent mode, requests
 * return at once and their handlers are dropped. A report changes boards_ or unlocks_ immediately
 * and queues a rewrite of the whole file, while its answer goes through Later into pending_ and
 * leaves from Step. PrepareRows keeps spare rows and capacity in hand, which AddBoard, NewEntry
 * and ReportProgress use up. TopScores, PlayerScore and ProgressOf read the same rows for the
 * screens object, which is created at the first show.
 */
#include "platform/GameServices.h"

#include "platform/GameServicesScreens.h"
#include "platform/Input.h"
#include "platform/Settings.h"
#include "platform/Storage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr std::string_view kFolder = "data";
constexpr const char* kDefaultPlayer = "Player";

// An unknown text, another letter case included, is reported and counts as works, so a typo in the
// setting does not switch the platform off.
GameServices::Mode ParseMode(const std::string& text) {
  using Mode = GameServices::Mode;
  if (text == "works") return Mode::Works;
  if (text == "signInFails") return Mode::SignInFails;
  if (text == "absent") return Mode::Absent;
  std::fprintf(stderr, "servicesMode \"%s\" is not works, signInFails or absent; using works\n",
               text.c_str());
  return Mode::Works;
}

// A name comes from a setting, the system or the file: shown as it is, but never with control
// characters, and never so long that it breaks a row. Cut on a character boundary.
std::string CleanName(std::string_view raw) {
  std::string out;
  // Bytes from 0x80 up pass, so UTF-8 letters survive. The cast matters where char is signed: 0xC3
  // would be negative there and count as a control character.
  for (const char c : raw) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
  const auto space = [](char c) { return c == ' '; };
  while (!out.empty() && space(out.back())) out.pop_back();
  std::size_t first = 0;
  while (first < out.size() && space(out[first])) ++first;
  out.erase(0, first);
  // Bytes of the form 10xxxxxx continue a character. With a two-byte letter in bytes 23 and 24,
  // out[24] is its second half, so cut steps back to 23 and the whole letter goes.
  if (out.size() > GameServices::kMaxNameBytes) {
    std::size_t cut = GameServices::kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

std::string SystemUserName() {
  // The first variable that is set and not empty wins. With none of them the result is empty, and
  // SetUp falls back to kDefaultPlayer.
  for (const char* key : {"USER", "LOGNAME", "USERNAME"})
    if (const char* v = std::getenv(key); v && *v) return v;
  return {};
}

// Checks the shape only, not the calendar. The fixed width, year first, is what lets TopScores and
// PlayerScore compare dates as text.
bool PlainDate(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (i != 4 && i != 7 && (s[i] < '0' || s[i] > '9')) return false;
  return true;
}

void Indent(std::string& out, int depth) {
  out += '\n';
  out.append(static_cast<std::size_t>(depth), ' ');
}

// The key goes out unescaped, so it must be plain text such as the literals Save passes.
void Member(std::string& out, int depth, std::string_view key) {
  Indent(out, depth);
  out += '"';
  out += key;
  out += "\": ";
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    // These bounds apply to the first byte after the lead; the bytes after that take the full
    // range 80 to BF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      // E0 80 to E0 9F would spell a character that fits in two bytes, and ED A0 is where the
      // surrogates begin.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      // F0 90 starts at U+10000, the first character that needs four bytes; F4 8F ends at
      // U+10FFFF.
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      // A character cut off by the end of the text fails here, before s[i + k] is read.
      if (i + k >= s.size()) return false;
      const auto t = static_cast<unsigned char>(s[i + k]);
      if (t < (k == 1 ? lo : 0x80) || t > (k == 1 ? hi : 0xBF)) return false;
    }
    i += n + 1;
  }
  return true;
}

// A JSON string as the library writes it without forcing ASCII; text that is not UTF-8 is left
// to the library, which replaces the bad bytes (only a hand-edited file gets there).
void AppendQuoted(std::string& out, std::string_view s) {
  if (!ValidUtf8(s)) {
    out +=
        nlohmann::ordered_json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void AppendInteger(std::string& out, std::int64_t value) {
  // The longest value, the lowest int64, takes 20 characters with its sign, so to_chars cannot run
  // out of room and its error code needs no test.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The library's own shortest form of a number ("100.0", "62.5"), into a buffer on the stack.
void AppendPercent(std::string& out, double percent) {
  // JSON has no infinity or NaN. Load passes over a row whose percent is not a number, null
  // included.
  if (!std::isfinite(percent)) {
    out += "null";
    return;
  }
  char digits[64];
  char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, percent);
  out.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace

GameServices::GameServices() {
  // Both vectors need the room, because Step swaps them and each serves in turn as the queue that
  // Later fills.
  pending_.reserve(16);
  delivering_.reserve(16);
  saveText_.reserve(8192);
}

// Defined here, where GameServicesScreens is a complete type: the header only declares it, and the
// unique_ptr member has to call its destructor.
GameServices::~GameServices() = default;

bool GameServices::SetUp(const Settings& settings, Storage& storage) {
  if (setUp_) return available();
  setUp_ = true;
  storage_ = &storage;
  mode_ = ParseMode(settings.GetString("servicesMode", "works"));
  // A negative delay becomes 0. Such a result still waits for the next Step, since nothing else
  // delivers.
  resultSeconds_ = std::max(0.0f, settings.GetFloat("servicesResultSeconds", resultSeconds_));
  // Cleaned the same way as the names in Load. Rows are matched by name alone, so an uncleaned
  // name could miss the player's own rows after a restart.
  playerName_ = CleanName(settings.GetString("servicesPlayerName", SystemUserName()));
  // A name of nothing but spaces is empty after cleaning, and Load drops rows with an empty
  // player.
  if (playerName_.empty()) playerName_ = kDefaultPlayer;
  fixedDate_ = settings.GetString("servicesDate");
  if (!fixedDate_.empty() && !PlainDate(fixedDate_)) {
    std::fprintf(stderr, "servicesDate is not YYYY-MM-DD; using today\n");
    fixedDate_.clear();
  }
  // The C library reads the time zone at its first local date: now, not at a game over.
  if (fixedDate_.empty()) tzset();
  if (mode_ == Mode::Absent) return false;
  // Load goes first: PrepareRows sizes its reserves from the loaded rows and makes no spare for an
  // achievement that already has one.
  Load();
  PrepareRows();
  return true;
}

void GameServices::DefineAchievement(std::string id, std::string title, std::string description) {
  // A repeated id changes the texts in place, so the list order stays, and so does progress, which
  // is kept by id in unlocks_.
  for (Achievement& a : achievements_)
    if (a.id == id) {
      a.title = std::move(title);
      a.description = std::move(description);
      return;
    }
  achievements_.push_back({std::move(id), std::move(title), std::move(description)});
  // Before SetUp the player's name is not known, so the spare rows wait for SetUp's own call.
  if (available()) PrepareRows();
}

void GameServices::PrepareRows() {
  // Room for one more board, and one more row in each, so the next push does not move them to a
  // new block.
  boards_.reserve(boards_.size() + 1);
  for (Board& b : boards_) b.entries.reserve(b.entries.size() + 1);
  // AddBoard leaves spareBoard_ without capacity, which marks it as used; a spare still in hand is
  // kept.
  if (spareBoard_.entries.capacity() == 0) {
    spareBoard_.id.reserve(kSpareIdBytes);
    spareBoard_.entries.reserve(1);
  }
  if (spareEntry_.player.empty()) spareEntry_.player = playerName_;
  // With 3 rows loaded and 5 achievements this asks for 8, enough even if none of the 5 has a row
  // yet.
  unlocks_.reserve(unlocks_.size() + achievements_.size());
  spareUnlocks_.reserve(achievements_.size());
  for (const Achievement& a : achievements_) {
    // A spare is made only when neither list holds the row, so repeated calls add no second one.
    const auto same = [&](const Unlock& u) { return u.player == playerName_ && u.id == a.id; };
    if (std::none_of(unlocks_.begin(), unlocks_.end(), same) &&
        std::none_of(spareUnlocks_.begin(), spareUnlocks_.end(), same))
      spareUnlocks_.push_back({playerName_, a.id, {}});
  }
}

GameServices::Board* GameServices::AddBoard(std::string_view id) {
  // The reserved buffers travel with the move. The pointer returned holds only until boards_ grows
  // beyond its capacity or is cleared.
  Board board = std::move(spareBoard_);
  spareBoard_ = {};
  board.id.assign(id);
  return &boards_.emplace_back(std::move(board));
}

GameServices::ScoreEntry GameServices::NewEntry(std::int64_t value) {
  ScoreEntry e = spareEntry_.player.empty() ? ScoreEntry{playerName_, 0, {}} : std::move(spareEntry_);
  // A moved-from string has no promised content. The reset makes player empty for certain, the
  // sign that the spare is gone and the next entry must be built afresh.
  spareEntry_ = {};
  e.value = value;
  e.date = Today();
  return e;
}

void GameServices::SignIn(std::function<void(bool)> done) {
  if (!available()) return;
  Later([this, done = std::move(done)] {
    // The state changes at delivery, not at the request: a score reported between the two is
    // refused. With SignInFails the flag stays false, and done hears that.
    if (mode_ == Mode::Works) signedIn_ = true;
    if (done) done(signedIn_);
  });
}

void GameServices::ReportScore(std::int64_t value, std::string_view leaderboardId,
                               std::function<void(bool)> done) {
  if (!available()) return;
  // Judged now and told later, so a sign-in that completes in between does not turn a refusal
  // round. Accepted means valid, not best: a score below the best also answers true.
  const bool accepted = signedIn_ && value >= 0 && !leaderboardId.empty();
  if (accepted) {
    Board* board = FindBoard(leaderboardId);
    if (!board) board = AddBoard(leaderboardId);
    auto it = std::find_if(board->entries.begin(), board->entries.end(),
                           [&](const ScoreEntry& e) { return e.player == playerName_; });
    if (it == board->entries.end()) {
      board->entries.push_back(NewEntry(value));
      Save();
    } else if (value > it->value) {
      // Only a higher value gets here. With a best of 120, another 120 leaves the row, its date
      // and the file as they are.
      it->value = value;
      it->date = Today();
      Save();
    }
  }
  // Nobody to tell: nothing to wait for (and no closure to keep).
  if (!done) return;
  Later([accepted, done = std::move(done)] {
    if (done) done(accepted);
  });
}

void GameServices::ReportProgress(std::string_view achievementId, double percent,
                                  std::function<void(bool)> done) {
  if (!available()) return;
  const bool accepted = signedIn_ && Knows(achievementId);
  if (accepted) {
    auto it = std::find_if(unlocks_.begin(), unlocks_.end(),
                           [&](const Unlock& u) { return u.player == playerName_ && u.id == achievementId; });
    // A report of 0 percent makes a row too, but that alone does not rewrite the file.
    if (it == unlocks_.end()) {
      // The spares all belong to playerName_, so the id is enough to pick one.
      const auto spare = std::find_if(spareUnlocks_.begin(), spareUnlocks_.end(),
                                      [&](const Unlock& u) { return u.id == achievementId; });
      if (spare != spareUnlocks_.end()) {
        unlocks_.push_back(std::move(*spare));
        spareUnlocks_.erase(spare);
      } else {
        unlocks_.push_back({playerName_, std::string(achievementId), {}});
      }
      // The iterator was the old end, and push_back may have moved the rows, so it is taken again.
      it = unlocks_.end() - 1;
    }
    // 150 counts as 100 and -5 as 0. After 62.5, a report of 40 changes nothing.
    const double clamped = std::clamp(percent, 0.0, 100.0);
    if (clamped > it->progress.percent) {
      it->progress.percent = clamped;
      if (clamped >= 100.0 && it->progress.date.empty()) it->progress.date = Today();
      Save();
    }
  }
  // Nobody to tell: nothing to wait for (and no closure to keep).
  if (!done) return;
  Later([accepted, done = std::move(done)] {
    if (done) done(accepted);
  });
}

void GameServices::LoadPlayerCentredScore(std::string_view leaderboardId,
                                          std::function<void(std::optional<LoadedScore>)> done) {
  // The closure owns a copy of the id, because the caller's text may be gone by the time Step runs
  // it.
  if (!available()) return;
  // Read when the result goes out, as a platform answers with what it holds by then.
  Later([this, id = std::string(leaderboardId), done = std::move(done)] {
    if (done) done(signedIn_ ? PlayerScore(id) : std::nullopt);
  });
}

void GameServices::ShowLeaderboard(std::string_view leaderboardId) {
  if (!available() || !signedIn_) return;
  // The callback keeps this, so the screens must not outlive the object; holding them in a
  // unique_ptr member sees to that.
  if (!screens_) screens_ = std::make_unique<GameServicesScreens>([this] { CloseScreen(); });
  shownLeaderboard_ = std::string(leaderboardId);
  screen_ = Screen::Leaderboard;
  screens_->OpenLeaderboard(*this, shownLeaderboard_);
}

void GameServices::ShowAchievements() {
  if (!available() || !signedIn_) return;
  if (!screens_) screens_ = std::make_unique<GameServicesScreens>([this] { CloseScreen(); });
  screen_ = Screen::Achievements;
  screens_->OpenAchievements(*this);
}

void GameServices::CloseScreen() {
  // Serves the back key through TakeInput and the close button through the callback. Once
  // showing() is false, TakeInput leaves the input alone from the next frame on.
  screen_ = Screen::None;
  if (screens_) screens_->Hide();
}

std::vector<GameServices::ScoreEntry> GameServices::TopScores(std::string_view leaderboardId,
                                                              std::size_t count) const {
  std::vector<ScoreEntry> out;
  const Board* board = FindBoard(leaderboardId);
  if (!board) return out;
  out = board->entries;
  // PlayerScore counts by this same order. A change here must be made there too, or the
  // leaderboard screen marks the wrong row.
  std::stable_sort(out.begin(), out.end(), [](const ScoreEntry& a, const ScoreEntry& b) {
    return a.value != b.value ? a.value > b.value : a.date < b.date;
  });
  if (out.size() > count) out.resize(count);
  return out;
}

std::optional<GameServices::LoadedScore> GameServices::PlayerScore(std::string_view leaderboardId) const {
  const Board* board = FindBoard(leaderboardId);
  if (!board) return std::nullopt;
  const std::vector<ScoreEntry>& entries = board->entries;
  const auto own = std::find_if(entries.begin(), entries.end(),
                                [&](const ScoreEntry& e) { return e.player == playerName_; });
  if (own == entries.end()) return std::nullopt;
  // The place TopScores gives it, counted without a sorted copy: the sign-in's load comes in play.
  const auto ahead = [&](const ScoreEntry& e) {
    if (e.value != own->value) return e.value > own->value;
    if (e.date != own->date) return e.date < own->date;
    return &e < &*own;  // a tie keeps the order of the rows
  };
  // With values 300, 200 and 200 on one date and the player's row last, the first is ahead by
  // value and the second by position: before is 2 and the rank 3.
  const auto before = std::count_if(entries.begin(), entries.end(), ahead);
  return LoadedScore{std::to_string(own->value), own->value, static_cast<int>(before) + 1};
}

GameServices::Progress GameServices::ProgressOf(std::string_view achievementId) const {
  for (const Unlock& u : unlocks_)
    if (u.player == playerName_ && u.id == achievementId) return u.progress;
  return {};
}

void GameServices::TakeInput(Input& input) {
  if (!showing()) return;
  // The game is behind a full-screen screen: the back key closes it, not the game.
  if (input.backPressed()) CloseScreen();
  // Runs after a close as well, so the frame that held the back press is consumed too.
  input.Consume();
}

void GameServices::Step(float unscaledDeltaTime) {
  if (pending_.empty()) return;
  // Results asked for by the handlers themselves wait for the next frame.
  delivering_.swap(pending_);
  // Results not yet due go back first, before a handler can queue new ones, which keeps the order
  // of asking. With 0.5 seconds and steps of 0.2, left goes 0.3, 0.1, -0.1, and the third step
  // delivers.
  for (Pending& p : delivering_) {
    p.left -= unscaledDeltaTime;
    if (p.left > 0.0f) pending_.push_back(std::move(p));
  }
  // Entries moved back above still show left over 0 and are passed over. A handler may call Later
  // here: it appends to pending_, not to the list being walked.
  for (Pending& p : delivering_)
    if (p.left <= 0.0f && p.deliver) p.deliver();
  // Destroys the closures but keeps the block for the next swap.
  delivering_.clear();
}

std::string GameServices::Today() const {
  if (!fixedDate_.empty()) return fixedDate_;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

void GameServices::Later(std::function<void()> deliver) {
  pending_.push_back({resultSeconds_, std::move(deliver)});
}

GameServices::Board* GameServices::FindBoard(std::string_view id) {
  for (Board& b : boards_)
    if (b.id == id) return &b;
  return nullptr;
}

const GameServices::Board* GameServices::FindBoard(std::string_view id) const {
  for (const Board& b : boards_)
    if (b.id == id) return &b;
  return nullptr;
}

bool GameServices::Knows(std::string_view achievementId) const {
  return std::any_of(achievements_.begin(), achievements_.end(),
                     [&](const Achievement& a) { return a.id == achievementId; });
}

void GameServices::Load() {
  boards_.clear();
  unlocks_.clear();
  const std::string path(kFile);
  // A write cut short leaves its temporary file; the file it was replacing is still whole.
  if (storage_->Exists(path + ".tmp")) storage_->Delete(path + ".tmp");
  if (!storage_->Exists(path)) return;
  const std::optional<std::string> text = storage_->Read(path);
  // With exceptions off, broken text gives a discarded value, and a failed read gives null.
  // Neither is an object, so the one test below covers both.
  const nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!j.is_object()) {
    std::fprintf(stderr, "game services: %s is unreadable; starting empty\n", path.c_str());
    return;
  }
  // Anything of the wrong shape is left out, one entry at a time.
  if (const auto lb = j.find("leaderboards"); lb != j.end() && lb->is_object()) {
    for (const auto& [id, rows] : lb->items()) {
      if (!rows.is_array()) continue;
      Board board{id, {}};
      for (const nlohmann::json& r : rows) {
        if (!r.is_object()) continue;
        const auto player = r.find("player");
        const auto value = r.find("score");
        const auto date = r.find("date");
        if (player == r.end() || !player->is_string() || value == r.end() || !value->is_number_integer() ||
            date == r.end() || !date->is_string())
          continue;
        // A whole number too big for int64 but not for uint64 turns negative in this conversion,
        // and the next test drops it.
        ScoreEntry e{CleanName(player->get<std::string>()), value->get<std::int64_t>(),
                     date->get<std::string>()};
        if (e.player.empty() || e.value < 0 || !PlainDate(e.date)) continue;
        // The first row of a player wins. Names are compared after cleaning, so two that differ
        // only past the length limit count as one.
        const bool duplicate = std::any_of(board.entries.begin(), board.entries.end(),
                                           [&](const ScoreEntry& o) { return o.player == e.player; });
        if (!duplicate) board.entries.push_back(std::move(e));
      }
      boards_.push_back(std::move(board));
    }
  }
  if (const auto ach = j.find("achievements"); ach != j.end() && ach->is_array()) {
    for (const nlohmann::json& a : *ach) {
      if (!a.is_object()) continue;
      const auto player = a.find("player");
      const auto id = a.find("id");
      const auto percent = a.find("percent");
      if (player == a.end() || !player->is_string() || id == a.end() || !id->is_string() ||
          percent == a.end() || !percent->is_number())
        continue;
      Unlock u{CleanName(player->get<std::string>()), id->get<std::string>(), {}};
      u.progress.percent = std::clamp(percent->get<double>(), 0.0, 100.0);
      if (const auto date = a.find("date");
          date != a.end() && date->is_string() && PlainDate(date->get<std::string>()))
        u.progress.date = date->get<std::string>();
      // ReportProgress stamps a date only where there is none, so a leftover date on a 60 percent
      // row would later pass for the day of the unlock.
      if (u.progress.percent < 100.0) u.progress.date.clear();
      if (!u.player.empty() && !u.id.empty()) unlocks_.push_back(std::move(u));
    }
  }
}

// Callers come past the available() check, so SetUp has set storage_. Rows of other players read
// from the file are written back with the rest.
void GameServices::Save() {
  // Written by hand into a kept buffer, so that a new best at a game over allocates nothing; the
  // text is what the JSON library would write with a one-space indent.
  std::string& text = saveText_;
  text.clear();
  text += '{';
  Indent(text, 1);
  text += "\"leaderboards\": ";
  // An empty map is written closed on the spot. Otherwise the first round of the loop opens the
  // brace, and the block after the loop closes it.
  if (boards_.empty()) text += "{}";
  for (std::size_t i = 0; i < boards_.size(); ++i) {
    const Board& b = boards_[i];
    // The opening brace takes the comma's place at the first item, so three boards get two commas.
    // The rows and the achievements below work the same way.
    text += i == 0 ? "{" : ",";
    Indent(text, 2);
    AppendQuoted(text, b.id);
    text += ": ";
    if (b.entries.empty()) text += "[]";
    for (std::size_t k = 0; k < b.entries.size(); ++k) {
      const ScoreEntry& e = b.entries[k];
      text += k == 0 ? "[" : ",";
      Indent(text, 3);
      text += '{';
      Member(text, 4, "player");
      AppendQuoted(text, e.player);
      text += ',';
      Member(text, 4, "score");
      AppendInteger(text, e.value);
      text += ',';
      Member(text, 4, "date");
      AppendQuoted(text, e.date);
      Indent(text, 3);
      text += '}';
    }
    if (!b.entries.empty()) {
      Indent(text, 2);
      text += ']';
    }
  }
  if (!boards_.empty()) {
    Indent(text, 1);
    text += '}';
  }
  text += ',';
  Indent(text, 1);
  text += "\"achievements\": ";
  if (unlocks_.empty()) text += "[]";
  for (std::size_t i = 0; i < unlocks_.size(); ++i) {
    const Unlock& u = unlocks_[i];
    text += i == 0 ? "[" : ",";
    Indent(text, 2);
    text += '{';
    Member(text, 3, "player");
    AppendQuoted(text, u.player);
    text += ',';
    Member(text, 3, "id");
    AppendQuoted(text, u.id);
    text += ',';
    Member(text, 3, "percent");
    AppendPercent(text, u.progress.percent);
    text += ',';
    Member(text, 3, "date");
    AppendQuoted(text, u.progress.date);
    Indent(text, 2);
    text += '}';
  }
  if (!unlocks_.empty()) {
    Indent(text, 1);
    text += ']';
  }
  Indent(text, 0);
  text += '}';
  // Off the frame; the writer makes the folder if it is missing and writes once more.
  storage_->QueueReplace(
      kFile, text,
      [](const Storage::Failure& failure) {
        // Uses nothing of this object and captures nothing, so it does not matter whether the
        // object still exists when a write fails.
        std::fprintf(stderr, "game services: cannot write %s: %s\n", std::string(failure.relative).c_str(),
                     std::string(failure.error).c_str());
      },
      true);
}
