/*
 * Plays a short dust animation that scrolls with the ground. Active places the puff, puts it on
 * one screen's layer and rewinds it; OnFrame then moves it, changes its image and finally
 * deactivates the object.
 */
#include "character/PoufScript.h"

#include "core/Monde.h"
#include "core/SpritesScript.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "world/GestionScreensScript.h"

#include <string>

void PoufScript::OnCreate() {
  poufSprite = gameObject()->GetComponent<SpriteRenderer>();
  for (int i = 0; i < tailleAnim; ++i)
    images_[static_cast<std::size_t>(i)] =
        &SpritesScript::instance->GetSpritePouf("pouf-" + std::to_string(i));
  // Made shown so that it looks its frames up before play; it waits hidden for its first start.
  gameObject()->SetActive(false);
}

void PoufScript::Active(int quelScreen, int ordre, Vec2 position) {
  vecPosition = {position.x - 1.0f, position.y};
  transform().SetPosition(Vec3{vecPosition.x, vecPosition.y, 0.0f});
  const std::string_view layer = GestionScreensScript::layers.at(static_cast<std::size_t>(quelScreen));
  gameObject()->SetLayer(layer);
  poufSprite->SetSortingLayer(layer);
  poufSprite->sortingOrder = ordre;
  tempsPasseeAnim = Engine::Get().time.realtime;
  quelleImageJoue = 0;
  poufSprite->sprite = images_[0];
}

void PoufScript::OnFrame() {
  const Engine& e = Engine::Get();
  vecPosition.x -= Monde::ScrollStep(Variables::instance->solsSpeed, e.time);
  transform().SetPosition(Vec3{vecPosition.x, vecPosition.y, 0.0f});
  // Real time is compared with a delay stretched by the time scale: at 0.5, 0.07 becomes 0.14
  // seconds. Testing for zero first avoids the division while time is stopped.
  if (e.time.timeScale <= 0.0f || e.time.realtime - tempsPasseeAnim < tempsAnim / e.time.timeScale) return;
  tempsPasseeAnim = e.time.realtime;
  ++quelleImageJoue;
  // The end is tested before indexing, as index 4 would lie past the four images.
  if (quelleImageJoue >= tailleAnim) {
    gameObject()->SetActive(false);
    return;
  }
  poufSprite->sprite = images_[static_cast<std::size_t>(quelleImageJoue)];
}
