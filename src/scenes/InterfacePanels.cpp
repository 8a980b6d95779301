/*
 * Assembles the interface panels in code: a builder creates a panel object under the canvas, adds
 * its script, and stores in the script's fields the parts and the other panels it works with.
 * Clicks travel the other way, through handlers that hold the script pointer and call its methods.
 * The game panel must exist before the pause and intro builders can take it, the intro before the
 * menu, and the switcher takes panels already made. Siblings made later lie over earlier ones, so
 * the order of creation inside a builder decides what covers what and who gets a touch. A panel is
 * switched off at the end of its builder, once its parts are in place.
 */
#include "scenes/InterfacePanels.h"

#include "panels/ButtonsScript.h"
#include "panels/EcranIntroPersoScript.h"
#include "panels/EcranJeuScript.h"
#include "panels/EcranPauseScript.h"
#include "panels/EcranPrincipalScript.h"
#include "panels/GestionEcransUIScript.h"
#include "panels/OptionsScript.h"
#include "panels/PersoUIScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PointerHandler.h"
#include "platform/SpriteAtlas.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

#include <string>
#include <utility>

namespace {

// The dark outline colour of the art, for text on the light cards.
const Color kEncre{0.114f, 0.082f, 0.188f, 1.0f};

// Hands out the address of the atlas's own entry. Nothing is copied or owned here, so the scripts
// that keep these pointers rely on the atlas outliving them.
const Sprite* Art(const char* name) { return &Engine::Get().atlas.Get(name); }

// Parts start hidden unless the caller passes true. True is for parts that show together with
// their panel; the others stay off until something switches them on by themselves.
GameObject* Image(const char* name, GameObject* parent, const char* sprite, bool active = false) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<UiImage>(Art(sprite));
  g->SetActive(active);
  return g;
}

// A button: its image is its hit area.
template <class F>
GameObject* Button(const char* name, GameObject* parent, const char* sprite, F click) {
  GameObject* g = Image(name, parent, sprite, true);
  // The callable is copied into the handler, because the caller's lambda is gone once this
  // function returns. It runs on the press.
  g->AddComponent<PointerHandler>()->onDown = [click](const PointerEvent&) { click(); };
  return g;
}

// The numbers of the score pills sit right of their star.
UiText* Number(GameObject* parent, float y) {
  // The caller gives only the height, since the pills differ in their art: 0.25 for the score, -1
  // for the best score. The text component is returned rather than its object, so a script can
  // write the number directly.
  GameObject* g = GameObject::Create("Text", parent);
  g->transform.localPosition = {2.0f, y, 0.0f};
  auto* text = g->AddComponent<UiText>("0", 6.0f);
  text->bold = true;
  text->outline = true;
  return text;
}

// A row of the options' accessibility card: the whole row answers, its label on the left and
// its value in a pill on the right.
template <class F>
GameObject* Row(const char* name, GameObject* parent, const char* label, UiText*& value, F click) {
  // Gives back two things: the row as the result, and the value's text through the reference to a
  // pointer. Passing a script's field as value therefore fills that field before the row itself is
  // assigned.
  GameObject* row = GameObject::Create(name, parent);
  auto* handler = row->AddComponent<PointerHandler>();
  // The row object carries no image, so the handler needs a size of its own, unlike the one in
  // Button.
  handler->size = {46.0f, 5.6f};
  handler->onDown = [click](const PointerEvent&) { click(); };
  GameObject* texte = GameObject::Create("Label", row);
  texte->transform.localPosition = {-21.5f, 0.0f, 0.0f};
  auto* text = texte->AddComponent<UiText>(label, 2.5f);
  text->bold = true;
  text->color = kEncre;
  // Left alignment makes labels of different lengths start at the same x in every row.
  text->align = UiText::Align::Left;
  GameObject* pill = Image("Pastille", row, "ui/pastille", true);
  pill->transform.localPosition = {15.5f, 0.0f, 0.0f};
  GameObject* shown = GameObject::Create("Valeur", pill);
  // Empty until the script writes the current setting. As a child of the pill, the text stays on
  // it wherever the row is placed.
  value = shown->AddComponent<UiText>("", 2.5f);
  value->bold = true;
  value->outline = true;
  return row;
}

}  // namespace

// The parts for jumping and firing go in pairs: in fleche, imageButton and buttonAction, index 0
// is jump and index 1 is fire. Keep the three in the same order, or an arrow and its touch area
// will no longer match.
EcranJeuScript* BuildEcranJeu(GameObject* canvas, PersoScript* perso, WeaponScript* weapon) {
  GameObject* panel = GameObject::Create("EcranJeu", canvas);
  GameObject* flecheJump = Image("FlecheJump", panel, "ui/fleche");
  GameObject* flecheFire = Image("FlecheFire", panel, "ui/fleche");
  // Both arrows use one sprite; mirroring it makes the arrow of the fire side point the other way.
  flecheFire->GetComponent<UiImage>()->flipX = true;
  GameObject* buttonJump = Image("ButtonJump", panel, "ui/buttonWhite");
  GameObject* buttonFire = Image("ButtonFire", panel, "ui/buttonWhite");
  auto* script = panel->AddComponent<EcranJeuScript>();
  script->fleche = {flecheJump, flecheFire};
  script->imageButton = {buttonJump, buttonFire};
  std::size_t a = 0;
  // The list order sets the index: "Jump" fills buttonAction[0] and "Fire" fills buttonAction[1].
  // The string also names the object and becomes buttonType, the one field that differs between
  // the two ButtonsScript components.
  for (const char* type : {"Jump", "Fire"}) {
    GameObject* area = GameObject::Create(std::string("Action") + type, panel);
    script->buttonAction[a++] = area;
    area->AddComponent<PointerHandler>();
    auto* buttons = area->AddComponent<ButtonsScript>();
    buttons->buttonType = type;
    buttons->persoScript = perso;
    buttons->weaponScript = weapon;
    buttons->ecranJeuScript = script;
    area->SetActive(false);
  }
  script->buttonPause =
      Button("ButtonPause", panel, "ui/buttonPause", [script] { script->ClickButtonPause(); });
  // Start pauses from a pad; the d-pad stays off the play screen, where A jumps.
  script->buttonPause->GetComponent<PointerHandler>()->focusable = false;
  // Button leaves its object active, so this one has to be switched off by hand to start hidden
  // like the rest of the panel.
  script->buttonPause->SetActive(false);
  script->score = Image("Score", panel, "ui/fondScore");
  script->textScore = Number(script->score, 0.25f);
  script->textScore->largestScale = 2.0f;
  // The sprites are reached by position: 0 jump, 1 fire, 2 white button, 3 white arrow. Add new
  // ones at the end to keep these indexes.
  for (const char* name : {"ui/buttonJump", "ui/buttonFire", "ui/buttonWhite", "ui/flecheWhite"})
    script->sprites.push_back(Art(name));
  panel->SetActive(false);
  return script;
}

EcranPauseScript* BuildEcranPause(GameObject* canvas, EcranJeuScript* ecranJeu) {
  GameObject* panel = GameObject::Create("EcranPause", canvas);
  GameObject* fond = Image("Fond", panel, "ui/fondPause", true);
  fond->GetComponent<UiImage>()->size = {1.0f, 1.0f};
  // The veil takes every touch that the resume button does not.
  fond->AddComponent<PointerHandler>();
  auto* script = panel->AddComponent<EcranPauseScript>();
  script->ecranJeuScript = ecranJeu;
  script->fond = fond;
  // Made after the veil so that it lies over it and gets its own touches first.
  script->buttonPlay = Button("ButtonPlay", panel, "ui/buttonPlay", [script] { script->ClickPlay(); });
  panel->SetActive(false);
  return script;
}

EcranIntroPersoScript* BuildEcranIntroPerso(GameObject* canvas, GameObject* ecranJeu, PersoScript* perso,
                                            WeaponScript* weapon) {
  GameObject* panel = GameObject::Create("EcranIntroPerso", canvas);
  // The beam starts hidden even when the panel is shown, so it has to be switched on separately.
  GameObject* rayon = Image("Rayon", panel, "ui/rayon");
  rayon->GetComponent<UiImage>()->size = {1.0f, 1.0f};
  auto* script = panel->AddComponent<EcranIntroPersoScript>();
  script->imageRayon = rayon;
  script->ecranJeu = ecranJeu;
  script->persoScript = perso;
  script->weaponScript = weapon;
  panel->SetActive(false);
  return script;
}

// Built from back to front: title and hand, the play area, the buttons, the best score, and last
// the cover. A part moved later in this order would start to take touches meant for those before
// it.
EcranPrincipalScript* BuildEcranPrincipal(GameObject* canvas, GameObject* ecranIntroPerso) {
  GameObject* panel = GameObject::Create("EcranPrincipal", canvas);
  auto* script = panel->AddComponent<EcranPrincipalScript>();
  script->ecranIntroPerso = ecranIntroPerso;
  script->imageTitre = Image("Titre", panel, "ui/titre", true);
  // The image component is kept instead of the object, which gives the script direct access to the
  // sprite shown.
  script->imageMain = Image("Main", panel, "ui/main0", true)->GetComponent<UiImage>();
  // Invisible and under the buttons: a touch anywhere else starts the run.
  GameObject* start = GameObject::Create("ButtonStart", panel);
  start->AddComponent<PointerHandler>()->size = {1.0f, 1.0f};
  start->GetComponent<PointerHandler>()->onDown = [script](const PointerEvent&) { script->ClicStart(); };
  script->buttonStart = start;
  script->buttonOptions =
      Button("ButtonOptions", panel, "ui/buttonOptions", [script] { script->ClicButtonOptions(); });
  script->buttonLeaderboard = Button("ButtonLeaderboard", panel, "ui/buttonLeaderboard",
                                     [script] { script->ClicButtonLeaderboard(); });
  script->buttonAchievements = Button("ButtonAchievements", panel, "ui/buttonAchievements",
                                      [script] { script->ClicButtonAchievements(); });
  GameObject* best = Image("BestScore", panel, "ui/bestScore", true);
  script->bestScore = best;
  script->textBestScore = Number(best, -1.0f);
  // A child of the best score pill, so the walker's offset is measured from the pill and it moves
  // and hides with it.
  GameObject* walker = Image("PersoUI", best, "UI/Perso/1", true);
  walker->transform.localPosition = {21.0f, 1.0f, 0.0f};
  walker->AddComponent<PersoUIScript>();
  // Has to stay the last child made, since it must lie over all the buttons above to hold back
  // their touches.
  GameObject* cover = Image("Wait", panel, "ui/cover", true);
  cover->GetComponent<UiImage>()->size = {1.0f, 1.0f};
  // Nothing behind the cover answers until it lifts.
  cover->AddComponent<PointerHandler>();
  script->wait = cover;
  // Entry 0 is the picture the hand already starts with, entry 1 the other one.
  for (const char* name : {"ui/main0", "ui/main1"}) script->sprites.push_back(Art(name));
  panel->SetActive(false);
  return script;
}

// placeButtonOptions may be null at this point: the stand-alone options scene passes null and sets
// the field once its quit button exists.
OptionsScript* BuildOptions(GameObject* canvas, GameObject* placeButtonOptions, bool closeButton) {
  GameObject* panel = GameObject::Create("Options", canvas);
  auto* script = panel->AddComponent<OptionsScript>();
  script->placeButtonOptions = placeButtonOptions;
  GameObject* fond = Image("Fond", panel, "ui/fondOptions", true);
  fond->GetComponent<UiImage>()->size = {1.0f, 1.0f};
  // Nothing of the menu under the panel answers while it is up.
  fond->AddComponent<PointerHandler>();
  script->fond = fond;
  // Both cards use the same art and are made before the switches and rows, which therefore lie on
  // top of them.
  script->carte = Image("Carte", panel, "ui/carteOptions", true);
  script->carteAccessibilite = Image("CarteAccessibilite", panel, "ui/carteOptions", true);
  // When this is skipped the options field is left at its default, so code that uses it must allow
  // for a panel without a close button.
  if (closeButton)
    script->options =
        Button("ButtonOptions", panel, "ui/buttonOptions", [script] { script->ClickButtonOptions(); });
  script->sounds = Button("ButtonSounds", panel, "ui/soundsOn", [script] { script->ClickButtonSounds(); });
  script->music = Button("ButtonMusic", panel, "ui/musicOn", [script] { script->ClickButtonMusic(); });
  // Runs after both buttons are stored, because it hangs a caption under each. The captions are
  // children, 12 units below the button's centre, and follow it when the panel is laid out.
  for (auto [button, name] : {std::pair{script->sounds, "SOUNDS"}, std::pair{script->music, "MUSIC"}}) {
    GameObject* label = GameObject::Create("Label", button);
    label->transform.localPosition = {0.0f, -12.0f, 0.0f};
    auto* text = label->AddComponent<UiText>(name, 3.0f);
    text->bold = true;
    text->color = kEncre;
  }
  // Each call fills two fields of the script, the row and, by reference, the text of its value.
  script->secousse = Row("ButtonSecousse", panel, "Camera shake", script->texteSecousse,
                         [script] { script->ClickButtonSecousse(); });
  script->cotes = Row("ButtonCotes", panel, "Swap jump and fire", script->texteCotes,
                      [script] { script->ClickButtonCotes(); });
  script->vibration = Row("ButtonVibration", panel, "Vibration", script->texteVibration,
                          [script] { script->ClickButtonVibration(); });
  script->imageSounds = script->sounds->GetComponent<UiImage>();
  script->imageMusic = script->music->GetComponent<UiImage>();
  // Off comes before on in both pairs: music at 0 and 1, sounds at 2 and 3. The picture for "on"
  // is thus one past the picture for "off".
  for (const char* name : {"ui/musicOff", "ui/musicOn", "ui/soundsOff", "ui/soundsOn"})
    script->sprites.push_back(Art(name));
  panel->SetActive(false);
  return script;
}

GestionEcransUIScript* BuildGestionEcransUI(GameObject* canvas, EcranPrincipalScript* menu,
                                            GameObject* ecranIntroPerso, GameObject* ecranJeu,
                                            GameObject* ecranGameOver) {
  // Left active, unlike the panels, since a hidden switcher could not open the first of them.
  auto* script = GameObject::Create("GestionEcransUI", canvas)->AddComponent<GestionEcransUIScript>();
  script->ecranPrincipalScript = menu;
  script->ecranIntroPerso = ecranIntroPerso;
  script->ecranJeu = ecranJeu;
  script->ecranGameOver = ecranGameOver;
  return script;
}
