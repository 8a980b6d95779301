/*
 * Links one pooled projectile object to the ProjectilesScript that launched it. Active stores the
 * owner and the slot number; a trigger contact then looks up the slot's position and reports the
 * end of the flight through Fin. The sprite methods treat the four per-screen copies as one
 * picture.
 */
#include "weapons/ProjectileScript.h"

#include "core/GameController.h"
#include "core/Tags.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/SpriteRenderer.h"
#include "platform/Trigger2D.h"
#include "weapons/ProjectilesScript.h"
#include "world/GestionScreensScript.h"

void ProjectileScript::OnCreate() {
  Layers& layers = Engine::Get().layers;
  for (std::size_t i = 0; i < sr.size(); ++i)
    layers_[i] = layers.RenderLayer(GestionScreensScript::layers[i]);
}

// Also runs while a contact lasts, through OnTriggerStay: the screen under the projectile can
// change after the contact began, and a platform ignored at first then counts.
void ProjectileScript::OnTriggerEnter(Trigger2D& other) {
  const GameObject* g = other.gameObject();
  if (!projectilesScript || (g->tag != Tags::kSol && g->tag != Tags::kPasSol)) return;
  // Every world screen keeps its platforms at the same coordinates: only those of the screen
  // shown where the projectile flies are in its way.
  const float x = projectilesScript->GetOuProjectile(quelProjectile).x;
  const int screen = GameController::instance ? GameController::instance->GetSurQuelScreen(x) : 0;
  // The screen number is checked before it serves as an index; one outside the four layers stops
  // nothing.
  if (screen >= 0 && screen < static_cast<int>(layers_.size()) &&
      g->layer() == layers_[static_cast<std::size_t>(screen)])
    projectilesScript->Fin(quelProjectile);
}

void ProjectileScript::Active(ProjectilesScript* projectilesScri, int quelProj, const Sprite& sprite) {
  projectilesScript = projectilesScri;
  quelProjectile = quelProj;
  ChangeImage(sprite);
}

// The renderers keep the sprite's address, so the sprite must outlive its display.
void ProjectileScript::ChangeImage(const Sprite& sprite) {
  for (SpriteRenderer* s : sr) s->sprite = &sprite;
}

// The first renderer speaks for the four, since ChangeOrderLayer gives them the same order.
bool ProjectileScript::IsSameLayerOrder(int order) const { return sr[0]->sortingOrder == order; }

void ProjectileScript::ChangeOrderLayer(int order) {
  for (SpriteRenderer* s : sr) s->sortingOrder = order;
}

void ProjectileScript::ActiveSprite(int quelScreen) {
  sr[static_cast<std::size_t>(quelScreen)]->gameObject()->SetActive(true);
}

void ProjectileScript::DesactiveSprite(int quelScreen) {
  sr[static_cast<std::size_t>(quelScreen)]->gameObject()->SetActive(false);
}
