/*
 * Keeps the sprites of one impact in step: order and image go to all of them, so IsSameLayerOrder
 * need read only the first, while Active colours just the one it shows.
 */
#include "effects/ImpactScript.h"

#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"

bool ImpactScript::IsSameLayerOrder(int quel) const { return sr[0]->sortingOrder == quel; }

void ImpactScript::ChangeOrderLayer(int quel) {
  for (SpriteRenderer* s : sr) s->sortingOrder = quel;
}

void ImpactScript::Active(int quelScreen, Color color) {
  for (std::size_t i = 0; i < sr.size(); ++i) {
    const bool montre = static_cast<int>(i) == quelScreen;
    sr[i]->SetEnabled(montre);
    if (montre) sr[i]->color = color;
  }
}

void ImpactScript::ChangeImage(const Sprite& quelSprite) {
  for (SpriteRenderer* s : sr) s->sprite = &quelSprite;
}
