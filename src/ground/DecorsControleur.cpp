/*
 * Holds the layout and scrolling shared by the stage decorations. A layout starts with Recommence,
 * then Prend appends borrowed objects while PoseBande also records their offsets. Each step lowers
 * a reference, and DefileBande rebuilds positions as reference plus offset, so decorObjects and
 * ouX must keep matching indices.
 */
#include "ground/DecorsControleur.h"

#include "core/Monde.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"

DecorsControleur::DecorsControleur() {
  decorObjects.reserve(combienPrete);
  decorSprites.reserve(combienPrete);
  ouX.reserve(combienPrete);
}

void DecorsControleur::Recommence(float reference) {
  posXreferenceLow = posXreferenceMedium = posXreferenceHigh = reference;
  ouX.clear();
  decorObjects.clear();
  decorSprites.clear();
  x = 0.0f;
}

// `quel` indexes the lent arrays, while later access goes by order of taking; the two agree only
// if objects are taken in index order from 0. The image is kept by address and must outlive its
// use here.
void DecorsControleur::Prend(int quel, float px, float py, std::string_view layerName, int ordre,
                             const Sprite& image, const Objets& objects, const Sprites& sprites) {
  GameObject* g = objects[static_cast<std::size_t>(quel)];
  SpriteRenderer* sr = sprites[static_cast<std::size_t>(quel)];
  decorObjects.push_back(g);
  decorSprites.push_back(sr);
  vec2Leger = {px, py};
  g->transform.SetPosition(vec2Leger.x, vec2Leger.y);
  g->SetLayer(layerName);
  g->SetActive(true);
  sr->SetSortingLayer(layerName);
  sr->sortingOrder = ordre;
  sr->sprite = &image;
}

void DecorsControleur::PoseBande(int premier, float reference, std::string_view layerName, int ordre,
                                 const Sprite& pair, const Sprite& impair, const Objets& objects,
                                 const Sprites& sprites) {
  x = 0.0f;
  // Offsets run leftwards: 0, -68, -136, -204. Pieces already past the change line are brought
  // round to the right by DefileBande.
  for (int i = 0; i < 4; ++i) {
    ouX.push_back(x);
    x -= largeurBande;
    Prend(premier + i, reference + ouX.back(), 0.0f, layerName, ordre, i % 2 == 0 ? pair : impair, objects,
          sprites);
  }
}

void DecorsControleur::DefileBande(std::size_t premier, float reference) {
  for (std::size_t i = premier; i < premier + 4 && i < decorObjects.size(); ++i) {
    vec2Leger = {reference + ouX[i], 0.0f};
    decorObjects[i]->transform.SetPosition(vec2Leger.x, vec2Leger.y);
    // Only the offset changes here, so the jump shows on the next call. A piece at -186 gets 272
    // added and next appears near 86, less that step's scroll. Four pieces jumping a full loop
    // keep the even and odd images alternating.
    if (vec2Leger.x <= posXchangement) ouX[i] += boucle;
  }
}

void DecorsControleur::PoseFront(float reference, std::string_view layerName, const Sprite& pair,
                                 const Sprite& impair, const Objets& objects, const Sprites& sprites) {
  Recommence(reference + decalage);
  PoseBande(0, posXreferenceHigh, layerName, ordreFront, pair, impair, objects, sprites);
}

void DecorsControleur::DefileFront() {
  // Fewer than four objects means no strip has been laid yet.
  if (decorObjects.size() < 4) return;
  posXreferenceHigh -= vitesseFront * Pas(1.0f);
  DefileBande(0, posXreferenceHigh);
}

float DecorsControleur::Pas(float facteur) {
  // The platforms' own pace, so the strips keep their place against them.
  return Monde::ScrollStep(Variables::instance->solsSpeed, Engine::Get().time, facteur);
}
