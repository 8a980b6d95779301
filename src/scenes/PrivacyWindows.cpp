/*
 * Builds the two windows of the launch scene from shared helpers: a card with a title, centred
 * lines of text and a row of buttons. PrivacyScript sits on their common parent and receives
 * everything, from the addresses read from the settings to the button clicks and the focus
 * changes. Neither window is switched off here; which one shows is left to that script.
 */
#include "scenes/PrivacyWindows.h"

#include "panels/PrivacyScript.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PointerHandler.h"
#include "platform/Settings.h"
#include "platform/SpriteAtlas.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

#include <initializer_list>
#include <string>

namespace {

// The window art: a 73 x 47.5 card whose top 10 units are the title band.
constexpr float kTitreY = 18.0f;
// The text sits centred between the title band and the buttons.
constexpr float kTexteCentre = 0.75f;
constexpr float kInterligne = 4.0f;
constexpr float kTailleTexte = 2.8f;
// The card is 47.5 tall around its centre, so its lower edge is at -23.75 and the buttons' centres
// lie 7.75 above it.
constexpr float kButtonsY = -16.0f;
// Also given to the script as scaleButtons, so both work from the same resting scale.
constexpr float kButtonsScale = 0.85f;
constexpr float kButtonsEcart = 23.0f;
const Color kEncre{0.114f, 0.082f, 0.188f, 1.0f};

GameObject* Image(const char* name, GameObject* parent, const char* sprite) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<UiImage>(&Engine::Get().atlas.Get(sprite));
  return g;
}

// titre picks between two styles: bold and outlined in the default colour for a title, plain and
// dark for text on the light card.
void Texte(GameObject* parent, const char* name, std::string_view text, float y, float size, bool titre) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform.localPosition = {0.0f, y, 0.0f};
  auto* t = g->AddComponent<UiText>(text, size);
  t->bold = titre;
  t->outline = titre;
  if (!titre) t->color = kEncre;
}

// A window: the card, its title and its lines of text.
GameObject* Fenetre(GameObject* parent, const char* name, const char* titre,
                    std::initializer_list<std::string_view> lignes) {
  GameObject* w = Image(name, parent, "ui/fenetre");
  // The card takes the touches that miss its buttons.
  w->AddComponent<PointerHandler>();
  Texte(w, "Titre", titre, kTitreY, 4.0f, true);
  // Starts half the block's height above the centre, so the lines are balanced around it. Five
  // lines run from 0.75 + 4 * 4 * 0.5 = 8.75 down to -7.25; three run from 4.75 to -3.25. At least
  // one line is required, because size() is unsigned and size() - 1 would wrap on an empty list.
  float y = kTexteCentre + static_cast<float>(lignes.size() - 1) * kInterligne * 0.5f;
  int n = 0;
  for (std::string_view ligne : lignes) {
    Texte(w, ("Texte" + std::to_string(n++)).c_str(), ligne, y, kTailleTexte, false);
    y -= kInterligne;
  }
  return w;
}

// A button of a window, n of count from the left; a pointer over it takes the keyboard focus.
template <class F>
GameObject* Button(GameObject* window, PrivacyScript* script, const char* name, const char* sprite, int n,
                   int count, F click) {
  GameObject* g = Image(name, window, sprite);
  // Centres the row on the card: three buttons land at x -23, 0 and 23, two at -11.5 and 11.5.
  // count must be the real number of buttons in the window, or the row sits off centre.
  g->transform.localPosition = {(static_cast<float>(n) - (count - 1) * 0.5f) * kButtonsEcart, kButtonsY,
                                0.0f};
  g->transform.localScale = {kButtonsScale, kButtonsScale, 1.0f};
  auto* handler = g->AddComponent<PointerHandler>();
  handler->onDown = [click](const PointerEvent&) { click(); };
  handler->onEnter = [script, g](const PointerEvent&) { script->Focus(g); };
  return g;
}

}  // namespace

void BuildPrivacyWindows() {
  const Engine& engine = Engine::Get();
  GameObject* ui = GameObject::Create("Interface");
  auto* canvas = ui->AddComponent<Canvas>();
  // Made before the windows so that it lies behind them.
  GameObject* fond = Image("Fond", ui, "ui/cover");

  GameObject* root = GameObject::Create("Privacy", ui);
  auto* script = root->AddComponent<PrivacyScript>();
  script->canvas = canvas;
  script->fond = fond->GetComponent<UiImage>();
  script->privacyPolicyUrl = engine.settings.GetString("privacyPolicyUrl");
  script->storePageUrl = engine.settings.GetString("storePageUrl");
  script->scaleButtons = kButtonsScale;

  // Each string is one line on the card, broken by hand to fit its width; a longer text needs more
  // strings, and the block grows evenly up and down.
  GameObject* privacy =
      Fenetre(root, "ObjectPrivacy", "PRIVACY POLICY",
              {"Dash Brawlers keeps your best score and", "settings on this device, and shows adverts",
               "that may use your device's advertising", "identifier. Please read and accept the",
               "privacy policy to play."});
  script->objectPrivacy = privacy;
  script->buttonQuit =
      Button(privacy, script, "ButtonQuit", "ui/buttonRefuse", 0, 3, [script] { script->QuitGame(); });
  script->buttonPolicy = Button(privacy, script, "ButtonPolicy", "ui/buttonPolicy", 1, 3,
                                [script] { script->ShowPrivacyPolicy(); });
  script->buttonAccept = Button(privacy, script, "ButtonAccept", "ui/buttonAccept", 2, 3,
                                [script] { script->AcceptPrivacyPolicy(); });
  // Filled after the three buttons exist, from left to right, the same order as their n.
  script->buttonsPrivacy = {script->buttonQuit, script->buttonPolicy, script->buttonAccept};

  GameObject* rate = Fenetre(root, "RateMenu", "ENJOYING THE GAME?",
                             {"Thank you for playing Dash Brawlers!", "If you like it, a rating in the store",
                              "helps us make more stages."});
  script->rateMenu = rate;
  script->buttonLater =
      Button(rate, script, "ButtonLater", "ui/buttonLater", 0, 2, [script] { script->ClickRateLater(); });
  script->buttonRate =
      Button(rate, script, "ButtonRate", "ui/buttonRate", 1, 2, [script] { script->ClickRateGame(); });
  // Left to right again, and two entries only, as this window has no middle button.
  script->buttonsRate = {script->buttonLater, script->buttonRate};
}
