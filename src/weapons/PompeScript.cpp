/*
 * Plays a six-image blast that follows the weapon, with a hit polygon open for only part of it.
 * Boom resets the animation, loads the polygon and starts TempsPompe, which closes the polygon,
 * while OnFrame moves the object and steps the images on its own clock. After the last image
 * OnFrame deactivates the object.
 */
#include "weapons/PompeScript.h"

#include "core/SpritesScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PolygonTrigger.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "weapons/WeaponScript.h"

#include <string>

namespace {
constexpr float kOuverture = 0.1f;
constexpr float kPremiereImage = 0.02f;
constexpr float kImage = 0.03f;
constexpr int kEcartOrdre = 9;
// 3 tall at its back, 12 behind the centre; 17 wide 8 ahead; closed to a point at 12 ahead.
constexpr Vec2 kCoin[] = {{8.0f, 8.5f}, {-12.0f, 1.5f}, {-12.0f, -1.5f}, {8.0f, -8.5f}, {12.0f, 0.0f}};
}  // namespace

void PompeScript::OnCreate() {
  for (const GameObject* g = gameObject()->parent(); g && !weaponScript; g = g->parent())
    weaponScript = g->GetComponent<WeaponScript>();
  polyPompe = gameObject()->GetComponent<PolygonTrigger>();
  vecsPoly.reserve(std::size(kCoin));
}

void PompeScript::OnStart() {
  const SpritesScript& catalogue = *SpritesScript::instance;
  for (std::size_t n = 0; n < images_.size(); ++n)
    images_[n] = &catalogue.GetSpriteWeapon("pompe-" + std::to_string(n));
  gameObject()->SetActive(false);
}

void PompeScript::Place() {
  const Vec2 w = weaponScript->GetPosition();
  transform().SetPosition(Vec3{w.x + vecPosition.x, w.y + vecPosition.y, 0.0f});
}

void PompeScript::Montre(int image) {
  for (SpriteRenderer* s : sr) s->sprite = images_[static_cast<std::size_t>(image)];
}

void PompeScript::Boom() {
  // The offset is to the centre of the wedge: its back lies 17.5 - 12 = 5.5 ahead of the weapon
  // and its point 29.5 ahead.
  vecPosition = {17.5f, -0.5f};
  Place();
  quelleImageJoueBoom = 0;
  tempsBoom = Engine::Get().time.realtime;
  tempsDureeBoom = kPremiereImage;
  Montre(0);
  vecsPoly.clear();
  for (Vec2 p : kCoin) {
    vecPoint = p;
    vecsPoly.push_back(vecPoint);
  }
  if (polyPompe) polyPompe->SetPoints(vecsPoly.data(), static_cast<int>(vecsPoly.size()));
  // A blast cut short by the next one must not close the new one's window early.
  if (routine) StopRoutine(routine);
  routine = StartRoutine(TempsPompe());
  if (polyPompe) polyPompe->SetEnabled(true);
}

Routine PompeScript::TempsPompe() {
  co_await Wait{kOuverture};
  if (polyPompe) polyPompe->SetEnabled(false);
  // Forgets the finished routine, so the next Boom does not try to stop it.
  routine = 0;
}

void PompeScript::OnFrame() {
  // Placed before the image timer is tested, so the blast follows the weapon on frames that keep
  // the same image too.
  Place();
  const int ordre = weaponScript->GetSortingOrder() + kEcartOrdre;
  if (sr[0]->sortingOrder != ordre)
    for (SpriteRenderer* s : sr) s->sortingOrder = ordre;
  const Time& t = Engine::Get().time;
  // Real time against a duration stretched by the time scale. At normal speed the images last 0.02
  // s and then five times 0.03 s, about 0.17 s in all, longer than the 0.1 s opening.
  if (t.realtime - tempsBoom < tempsDureeBoom / t.timeScale) return;
  tempsBoom = t.realtime;
  tempsDureeBoom = kImage;
  // The count is tested before Montre, which would otherwise index past the sixth image.
  if (++quelleImageJoueBoom >= combienImages) {
    gameObject()->SetActive(false);
    return;
  }
  Montre(quelleImageJoueBoom);
}

void PompeScript::ActiveSprite(int quelScreen) {
  sr[static_cast<std::size_t>(quelScreen)]->gameObject()->SetActive(true);
}

void PompeScript::DesactiveSprite(int quelScreen) {
  sr[static_cast<std::size_t>(quelScreen)]->gameObject()->SetActive(false);
}
