/*
 * Links one enemy object to its slot in the squad: Active stores the squad and the index, and the
 * Touche methods pass contacts on with that index. Until Active has run there is no squad, and
 * contacts are dropped.
 */
#include "enemies/EnnemiScript.h"

#include "enemies/EnnemisScript.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "world/GestionScreensScript.h"

void EnnemiScript::Active(EnnemisScript* ennemisScri, int quelEnn, int quelScreen) {
  ennemisScript = ennemisScri;
  quelEnnemi = quelEnn;
  // The index is checked by at, so a screen number outside the table throws instead of reading
  // past it.
  const std::string_view layer = GestionScreensScript::layers.at(static_cast<std::size_t>(quelScreen));
  // The living body carries the screen's layer too, so hits are counted per world screen.
  vivant->SetLayer(layer);
  sr->gameObject()->SetLayer(layer);
  sr->SetSortingLayer(layer);
}

void EnnemiScript::ChangeImage(const Sprite& sprite) { sr->sprite = &sprite; }

int EnnemiScript::GetSortingOrder() const { return sr->sortingOrder; }

void EnnemiScript::ChangeOrderLayer(int order) { sr->sortingOrder = order; }

bool EnnemiScript::IsSameLayerOrder(int order) const { return sr->sortingOrder == order; }

void EnnemiScript::PersoTouche(GameObject* perso) {
  if (ennemisScript) ennemisScript->PersoTouche(quelEnnemi, perso);
}

void EnnemiScript::ProjectileTouche(GameObject* projectile) {
  if (ennemisScript) ennemisScript->ProjectileTouche(quelEnnemi, projectile);
}

void EnnemiScript::BoomTouche(GameObject* boom) {
  if (ennemisScript) ennemisScript->BoomTouche(quelEnnemi, boom);
}
