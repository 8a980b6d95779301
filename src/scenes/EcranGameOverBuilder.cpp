/*
 * Assembles the game-over panel as a tree of objects under the canvas and hands the parts to one
 * EcranGameOverScript, which drives them afterwards. Buttons are images with a pointer handler
 * whose lift calls back into that script. Images start inactive, and the panel itself is switched
 * off at the end. The canvas object must carry a Canvas, and Variables::instance must be set
 * before the call.
 */
#include "scenes/EcranGameOverBuilder.h"

#include "core/Variables.h"
#include "panels/EcranGameOverScript.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PointerHandler.h"
#include "platform/SpriteAtlas.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

#include <functional>

namespace {

// Hidden until the panel's start-up places and shows it.
GameObject* Image(GameObject* parent, const char* name, const Sprite* sprite) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<UiImage>(sprite);
  g->SetActive(false);
  return g;
}

// A button acts when the finger lifts on it; one that slides off first is taken back.
void Button(GameObject* button, const Canvas* canvas, std::function<void()> click) {
  auto* handler = button->AddComponent<PointerHandler>();
  // The handler, the canvas and the script inside click are held as plain pointers, so they must
  // live as long as the button can be pressed.
  handler->onUp = [handler, canvas, click = std::move(click)](const PointerEvent& e) {
    const Engine& en = Engine::Get();
    // The lift is converted to canvas units with the screen size of that moment, so a window
    // resized since the build is tested at its current size.
    if (handler->Hit(canvas->ScreenToCanvas({e.x, e.y}, en.screenWidth(), en.screenHeight()))) click();
  };
}

// Along the top edge, clear of the buttons and of the in-game score at the bottom.
constexpr float kScoreProgressionSousHaut = 9.5f;
// Right of the star drawn on the score's background.
constexpr float kTexteX = 2.5f;

}  // namespace

EcranGameOverScript* BuildEcranGameOver(GameObject* canvas) {
  const SpriteAtlas& atlas = Engine::Get().atlas;
  const Canvas* surface = canvas->GetComponent<Canvas>();
  GameObject* panel = GameObject::Create("EcranGameOver", canvas);
  auto* script = panel->AddComponent<EcranGameOverScript>();
  // The order fixes the indices: 0 and 1 are the laugh frames, 2 and 3 the skull frames.
  for (const char* nom : {"ui/ah-0", "ui/ah-1", "ui/skullHead-0", "ui/skullHead-1"})
    script->sprites.push_back(&atlas.Get(nom));
  // Filled before the buttons are made, because the continue button takes its first sprite from
  // here.
  script->spritesContinue = {&atlas.Get("ui/buttonContinue-0"), &atlas.Get("ui/buttonContinue-1")};

  // A plain rectangle, one unit square, that the panel stretches over the view.
  GameObject* fond = Image(panel, "Fond", nullptr);
  auto* fondImage = fond->GetComponent<UiImage>();
  // UiImage would otherwise keep its default of 10 by 10; at one unit, the transform's scale is
  // the size in canvas units.
  fondImage->size = {1.0f, 1.0f};
  fondImage->color = Color{0.0f, 0.0f, 0.0f, 0.0f};
  script->fond = fondImage;
  script->skullHead = Image(panel, "SkullHead", &atlas.Get("ui/skullHead-0"))->GetComponent<UiImage>();
  script->ahahah = Image(panel, "Ahahah", &atlas.Get("ui/ah-0"))->GetComponent<UiImage>();
  script->buttonContinue = Image(panel, "ButtonContinue", script->spritesContinue[0]);
  Button(script->buttonContinue, surface, [script] { script->ClickButtonContinue(); });
  script->buttonRestart = Image(panel, "ButtonRestart", &atlas.Get("ui/buttonRestart"));
  Button(script->buttonRestart, surface, [script] { script->ClickButtonRestart(); });
  script->buttonQuit = Image(panel, "ButtonQuit", &atlas.Get("ui/buttonQuit"));
  Button(script->buttonQuit, surface, [script] { script->ClickButtonQuit(); });

  GameObject* progression = Image(panel, "ScoreProgression", &atlas.Get("ui/fondScore"));
  // Measured from the centre: with a hauteurEcranMax of 100 the display sits at 50 - 9.5 = 40.5.
  progression->transform.localPosition = {
      0.0f, Variables::instance->hauteurEcranMax * 0.5f - kScoreProgressionSousHaut, 0.0f};
  GameObject* score = GameObject::Create("Score", progression);
  score->transform.localPosition = {kTexteX, 1.3f, 0.0f};
  // Neither text is switched off here: both hang under progression, which Image left inactive, so
  // they show and hide with it.
  script->scoreText = score->AddComponent<UiText>("0", 5.0f);
  script->scoreText->bold = true;
  script->scoreText->outline = true;
  GameObject* best = GameObject::Create("BestScore", progression);
  best->transform.localPosition = {kTexteX, -3.2f, 0.0f};
  script->bestScoreText = best->AddComponent<UiText>("BEST 0", 2.6f);
  script->bestScoreText->bold = true;
  script->scoreProgression = progression;

  GameObject* message = GameObject::Create("MessageAdvert", panel);
  script->messageAdvert = message->AddComponent<UiText>("THE ADVERT COULD NOT BE SHOWN", 3.2f);
  script->messageAdvert->bold = true;
  script->messageAdvert->outline = true;
  // Image did not make this object, so it is hidden by hand; otherwise the message would appear
  // along with the panel.
  message->SetActive(false);

  panel->SetActive(false);
  return script;
}
