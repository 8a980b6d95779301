/*
 * Draws the leaderboard and the achievements list as one overlay, built at the first opening and
 * only switched on and off after that. OpenLeaderboard and OpenAchievements call Open before
 * anything else, because it creates the texts they fill, then copy what GameServices holds into a
 * fixed set of rows or cards. The data is read at the opening and not again while the screen stays
 * up. As the objects are reused, an opening must also reset what an earlier one may have left. The
 * close button calls close_, which leads through GameServices::CloseScreen back to Hide.
 */
#include "platform/GameServicesScreens.h"

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/GameServices.h"
#include "platform/PointerHandler.h"
#include "platform/Settings.h"
#include "platform/SpriteAtlas.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

#include <algorithm>
#include <string>

namespace {

// Just above the advert's: the two never show together, and either takes every pointer.
constexpr int kOverlayOrder = 1000001;
constexpr Color kBackdrop{0.11f, 0.08f, 0.19f, 0.88f};
constexpr Color kWindowBody{1.0f, 0.95f, 0.87f, 1.0f};
constexpr Color kWindowHead{0.54f, 0.36f, 0.91f, 1.0f};
constexpr Color kInk{0.16f, 0.12f, 0.24f, 1.0f};
constexpr Color kMuted{0.45f, 0.4f, 0.52f, 1.0f};
constexpr Color kHighlight{1.0f, 0.82f, 0.3f, 1.0f};
constexpr Color kOwnBand{0.54f, 0.36f, 0.91f, 1.0f};
constexpr Color kUnlocked{0.2f, 0.6f, 0.25f, 1.0f};
constexpr Color kCardBack{0.94f, 0.88f, 0.78f, 1.0f};
constexpr Color kLockedTint{0.35f, 0.33f, 0.4f, 0.45f};
constexpr Color kCloseBack{0.93f, 0.33f, 0.36f, 1.0f};

constexpr float kWindowHeight = 72.0f;
constexpr float kMaxWindowWidth = 112.0f;
// The window art's purple head is this share of its height.
constexpr float kHeadShare = 10.0f / 47.5f;
// Positions count from the middle of the window, with y upwards: rows sit at 7.5, 3.5, -0.5 and so
// on down.
constexpr float kRowStep = 4.0f;
constexpr float kFirstRowY = 7.5f;
constexpr float kCardStep = 17.0f;
constexpr float kFirstCardY = 11.5f;
constexpr std::size_t kShownNameCharacters = 16;

// The position is relative to the parent, so the parts of a row or card are placed from its own
// middle.
GameObject* Place(GameObject* parent, const char* name, float x, float y) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform.localPosition = {x, y, 0.0f};
  return g;
}

// The plain colour applies only without a sprite; an image with one keeps the component's own
// colour.
UiImage* AddImage(GameObject* g, const Sprite* sprite, Vec2 size, Color plain) {
  auto* img = g->AddComponent<UiImage>(sprite);
  img->size = size;
  if (!sprite) img->color = plain;
  return img;
}

// The text starts empty. Fixed labels are set once in Build, the others at each opening.
UiText* AddText(GameObject* g, float size, Color color, bool bold, UiText::Align align) {
  auto* t = g->AddComponent<UiText>(std::string_view{}, size);
  t->color = color;
  t->bold = bold;
  t->align = align;
  return t;
}

// Names are the players' own: shown as they are, but a long one is cut (on a character
// boundary, marked with dots the plain font has) so that it never runs into the score.
std::string ShownName(const std::string& name) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Only the first byte of a character counts. A name of 20 plain letters stops at the 17th,
    // where i is 16, and becomes 16 letters and three dots; one of exactly 16 stays whole.
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    if (++characters > kShownNameCharacters) return name.substr(0, i) + "...";
  }
  return name;
}

}  // namespace

void GameServicesScreens::OpenLeaderboard(const GameServices& services, std::string_view leaderboardId) {
  Open(true);
  title_->SetText("Leaderboard");
  const std::vector<GameServices::ScoreEntry> top = services.TopScores(leaderboardId, kRows);
  // Asked for apart from the top rows, because the player's rank may lie past kRows and the line
  // above the table shows it all the same.
  const std::optional<GameServices::LoadedScore> own = services.PlayerScore(leaderboardId);
  for (std::size_t i = 0; i < kRows; ++i) {
    Row& row = rows_[i];
    // Rows past the end are switched off and skipped; their old texts stay in them unseen.
    row.object->SetActive(i < top.size());
    if (i >= top.size()) continue;
    const GameServices::ScoreEntry& e = top[i];
    // PlayerScore ranks in the order TopScores sorts, so rank 3 is the row with i = 2. Without a
    // score of the player's own no row is marked.
    const bool mine = own && static_cast<std::size_t>(own->rank) == i + 1;
    // Alpha 0 hides the band of the other rows. It is set each time, as is the bold below, because
    // this row may have been the player's at the last opening.
    row.band->color = mine ? kHighlight : Color{1.0f, 1.0f, 1.0f, 0.0f};
    row.rank->SetText(std::to_string(i + 1));
    row.name->SetText(ShownName(e.player));
    row.score->SetText(std::to_string(e.value));
    row.date->SetText(e.date);
    for (UiText* t : {row.rank, row.name, row.score}) t->bold = mine;
  }
  empty_->gameObject()->SetActive(top.empty());
  if (own)
    own_->SetText("Your rank #" + std::to_string(own->rank) + "   Best " + own->formattedValue);
  else
    own_->SetText("No score of yours yet");
  footer_->SetText("Playing as " + ShownName(services.playerName()));
}

void GameServicesScreens::OpenAchievements(const GameServices& services) {
  Open(false);
  title_->SetText("Achievements");
  const std::vector<GameServices::Achievement>& all = services.achievements();
  for (std::size_t i = 0; i < kCards; ++i) {
    Card& card = cards_[i];
    card.object->SetActive(i < all.size());
    if (i >= all.size()) continue;
    // An achievement without any progress comes back as 0 percent and so shows as locked.
    const GameServices::Progress p = services.ProgressOf(all[i].id);
    const bool unlocked = p.percent >= 100.0;
    card.badge->color = unlocked ? Color{} : kLockedTint;
    card.title->SetText(all[i].title);
    card.description->SetText(all[i].description);
    card.state->SetText(unlocked ? "Unlocked" : "Locked");
    card.state->color = unlocked ? kUnlocked : kMuted;
    card.date->SetText(unlocked ? p.date : std::string());
  }
  footer_->SetText("Playing as " + ShownName(services.playerName()));
}

void GameServicesScreens::Hide() {
  // Before the first opening there is no overlay and nothing to hide.
  if (overlay_) overlay_->SetActive(false);
}

void GameServicesScreens::Open(bool leaderboard) {
  if (!overlay_) Build();
  overlay_->SetActive(true);
  // One group is on at a time. The title, footer, window and close button hang on overlay_ itself
  // and serve both.
  board_->SetActive(leaderboard);
  list_->SetActive(!leaderboard);
}

// Runs once, since Open calls it only while overlay_ is null, and leaves in the members the
// pointers that later openings write through.
void GameServicesScreens::Build() {
  Engine& engine = Engine::Get();
  const SpriteAtlas& atlas = engine.atlas;
  const Settings& settings = engine.settings;
  // Any of these may be null; the drawing below then falls back to plain colours.
  const Sprite* windowSprite = atlas.Find(settings.GetString("servicesWindowSprite"));
  const Sprite* cardSprite = atlas.Find(settings.GetString("servicesCardSprite"));
  const Sprite* badgeSprite = atlas.Find(settings.GetString("servicesBadgeSprite"));
  const Sprite* closeSprite = atlas.Find(settings.GetString("servicesCloseSprite"));
  engine.Build([&] {
    overlay_ = GameObject::Create("GameServicesScreens");
    // The members keep pointers to these objects for later openings, perhaps in another scene, so
    // the objects must not go when a scene does.
    overlay_->SurviveSceneLoads();
    auto* canvas = overlay_->AddComponent<Canvas>();
    canvas->sortingOrder = kOverlayOrder;
    const float halfH = canvas->viewHeight * 0.5f;
    const float halfW =
        halfH * static_cast<float>(engine.screenWidth()) / static_cast<float>(engine.screenHeight());
    // With a view 100 high, a 16:9 screen gives halfW 88.9 and the full 112; a 9:16 one gives
    // 28.1, so w is 50.25, with 3 units free on each side.
    const float w = std::min(kMaxWindowWidth, halfW * 2.0f - 6.0f);
    const float h = kWindowHeight;
    const float left = -w * 0.5f;
    const float right = w * 0.5f;
    const float headTop = h * 0.5f;
    // 72 * 10 / 47.5 is about 15.2, so the head runs from 36 down to about 20.8.
    const float headBottom = headTop - h * kHeadShare;

    // One unit past the view on each side, so its edges stay covered.
    AddImage(Place(overlay_, "Backdrop", 0.0f, 0.0f), nullptr, {halfW * 2.0f + 2.0f, halfH * 2.0f + 2.0f},
             kBackdrop);
    GameObject* window = Place(overlay_, "Window", 0.0f, 0.0f);
    // The art has its head painted in. The plain form needs a second rectangle over exactly that
    // height, or the title would stand on the body colour.
    if (windowSprite) {
      AddImage(window, windowSprite, {w, h}, Color{});
    } else {
      AddImage(window, nullptr, {w, h}, kWindowBody);
      AddImage(Place(window, "Head", 0.0f, (headTop + headBottom) * 0.5f), nullptr, {w, headTop - headBottom},
               kWindowHead);
    }
    title_ = AddText(Place(overlay_, "Title", 0.0f, (headTop + headBottom) * 0.5f), 6.0f, Color{}, true,
                     UiText::Align::Center);
    title_->outline = true;
    footer_ = AddText(Place(overlay_, "Player", 0.0f, -h * 0.5f + 4.0f), 2.4f, kMuted, false,
                      UiText::Align::Center);

    board_ = Place(overlay_, "Leaderboard", 0.0f, 0.0f);
    // About 17.2. The band is 4.6 high and ends near 14.9, clear of the column heads at 11.9.
    const float ownY = headBottom - 3.6f;
    AddImage(Place(board_, "OwnBand", 0.0f, ownY), nullptr, {w - 8.0f, 4.6f}, kOwnBand);
    own_ = AddText(Place(board_, "Own", 0.0f, ownY), 3.2f, Color{}, true, UiText::Align::Center);
    // Right-aligned texts end at their x and left-aligned ones begin there. With w = 112 the rank
    // ends at -48, the name begins at -45, the score ends at 31 and the date at 51.
    const float rankX = left + 8.0f;
    const float nameX = left + 11.0f;
    const float scoreX = right - 25.0f;
    const float dateX = right - 5.0f;
    const float headerY = kFirstRowY + kRowStep + 0.4f;
    // The column heads never change, so no pointer to them is kept.
    AddText(Place(board_, "HeadRank", rankX, headerY), 2.4f, kMuted, false, UiText::Align::Right)
        ->SetText("#");
    AddText(Place(board_, "HeadName", nameX, headerY), 2.4f, kMuted, false, UiText::Align::Left)
        ->SetText("Player");
    AddText(Place(board_, "HeadScore", scoreX, headerY), 2.4f, kMuted, false, UiText::Align::Right)
        ->SetText("Score");
    AddText(Place(board_, "HeadDate", dateX, headerY), 2.4f, kMuted, false, UiText::Align::Right)
        ->SetText("Date");
    for (std::size_t i = 0; i < kRows; ++i) {
      Row& row = rows_[i];
      row.object = Place(board_, "Row", 0.0f, kFirstRowY - kRowStep * static_cast<float>(i));
      // 0.3 less than the step leaves a thin gap between neighbouring bands.
      row.band = AddImage(row.object, nullptr, {w - 8.0f, kRowStep - 0.3f}, Color{});
      row.rank = AddText(Place(row.object, "Rank", rankX, 0.0f), 3.0f, kInk, false, UiText::Align::Right);
      row.name = AddText(Place(row.object, "Name", nameX, 0.0f), 3.0f, kInk, false, UiText::Align::Left);
      row.score = AddText(Place(row.object, "Score", scoreX, 0.0f), 3.0f, kInk, false, UiText::Align::Right);
      row.date = AddText(Place(row.object, "Date", dateX, 0.0f), 2.6f, kMuted, false, UiText::Align::Right);
    }
    // Sits on the third row's line, y = -0.5. It does not collide with that row, because it shows
    // only when every row is off.
    empty_ = AddText(Place(board_, "Empty", 0.0f, kFirstRowY - kRowStep * 2.0f), 3.2f, kMuted, false,
                     UiText::Align::Center);
    empty_->SetText("No scores yet");

    list_ = Place(overlay_, "Achievements", 0.0f, 0.0f);
    const float cardW = w - 10.0f;
    // 14.5 high, so the first card reaches up to 18.75, just under the head's edge at 20.8.
    const float cardH = kCardStep - 2.5f;
    for (std::size_t i = 0; i < kCards; ++i) {
      Card& card = cards_[i];
      card.object = Place(list_, "Card", 0.0f, kFirstCardY - kCardStep * static_cast<float>(i));
      AddImage(card.object, cardSprite, {cardW, cardH}, kCardBack);
      GameObject* badge = Place(card.object, "Badge", -cardW * 0.5f + 7.5f, 0.0f);
      card.badge = AddImage(badge, badgeSprite, {10.0f, 10.0f}, kHighlight);
      // The badge is 10 wide and centred 7.5 from the card's left edge, so it ends at 12.5 and the
      // texts begin 2 units further on.
      const float textX = -cardW * 0.5f + 14.5f;
      card.title = AddText(Place(card.object, "Name", textX, 2.3f), 3.4f, kInk, true, UiText::Align::Left);
      card.description =
          AddText(Place(card.object, "Description", textX, -2.4f), 2.5f, kMuted, false, UiText::Align::Left);
      card.state = AddText(Place(card.object, "State", cardW * 0.5f - 4.0f, 2.3f), 2.9f, kMuted, true,
                           UiText::Align::Right);
      card.date = AddText(Place(card.object, "Date", cardW * 0.5f - 4.0f, -2.4f), 2.5f, kMuted, false,
                          UiText::Align::Right);
    }

    // 9 units across but centred only 3.5 inside the corner, so it stands out by 1 at the top and
    // the right.
    GameObject* close = Place(overlay_, "ServicesClose", right - 3.5f, headTop - 3.5f);
    AddImage(close, closeSprite, {9.0f, 9.0f}, kCloseBack);
    if (!closeSprite)
      AddText(Place(close, "Mark", 0.0f, 0.0f), 5.0f, Color{}, true, UiText::Align::Center)->SetText("X");
    auto* button = close->AddComponent<PointerHandler>();
    // A press that slides off the button before it lifts is taken back, as buttons do.
    button->onUp = [this, button, canvas](const PointerEvent& e) {
      // Runs long after Build has returned, so button and canvas are captured as copies of the
      // pointers; references to those locals would dangle.
      const Engine& en = Engine::Get();
      // The event comes in screen units and Hit tests canvas ones, so the point is converted
      // first, with the screen size as it is at the release.
      if (button->Hit(canvas->ScreenToCanvas({e.x, e.y}, en.screenWidth(), en.screenHeight())) && close_)
        close_();
    };
  });
}
