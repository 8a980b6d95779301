#include "ground/ContinueScript.h"

#include "core/GameController.h"
#include "core/Monde.h"
#include "core/SpritesScript.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"

namespace {
constexpr float kLargeurBande = 68.0f;
constexpr float kBoucle = 4.0f * kLargeurBande;
constexpr float kVitesseBande = 1.25f;
constexpr float kVitesseAmbulance = 5.0f;
constexpr int kOrdreBande = 105;
// Behind the platforms' front art, so the wheels sit in the road.
constexpr int kOrdreAmbulance = 95;
// The ambulance stops following its reference this far past the playable area's left edge.
constexpr float kMargeSortie = 12.5f;
}  // namespace

ContinueScript::ContinueScript() {
  decorObjects.reserve(combienObjets);
  decorSprites.reserve(combienObjets);
  ouX.reserve(combienObjets);
}

void ContinueScript::Active(float posXreference, std::string_view layerName,
                            const std::array<GameObject*, 12>& objects,
                            const std::array<SpriteRenderer*, 12>& sprites) {
  const SpritesScript& catalogue = *SpritesScript::instance;
  posXreferenceLow = posXreferenceMedium = posXreferenceHigh = posXreference;
  ouX.clear();
  decorObjects.clear();
  decorSprites.clear();
  x = 0.0f;
  for (std::size_t i = 0; i < 4; ++i) {
    ouX.push_back(x);
    x -= kLargeurBande;
    GameObject* g = objects[i];
    SpriteRenderer* sr = sprites[i];
    decorObjects.push_back(g);
    decorSprites.push_back(sr);
    vec2Leger = {posXreferenceMedium + ouX[i], 0.0f};
    g->transform.SetPosition(vec2Leger.x, vec2Leger.y);
    g->SetLayer(layerName);
    g->SetActive(true);
    sr->SetSortingLayer(layerName);
    sr->sortingOrder = kOrdreBande;
    sr->sprite = &catalogue.GetSpriteSpecial(i % 2 == 0 ? "front0" : "front1");
  }
  ouX.push_back(ambulanceDepartX);
  GameObject* ambulance = objects[4];
  SpriteRenderer* sr = sprites[4];
  decorObjects.push_back(ambulance);
  decorSprites.push_back(sr);
  ambulance->transform.SetPosition(ambulanceDepartX, ambulanceY);
  ambulance->SetLayer(layerName);
  ambulance->SetActive(true);
  sr->SetSortingLayer(layerName);
  sr->sortingOrder = kOrdreAmbulance;
  sr->sprite = &catalogue.GetSpriteSpecial("ambulance");
}

void ContinueScript::Actualise() {
  if (decorObjects.size() < combienObjets) return;
  const Engine& e = Engine::Get();
  const Variables& v = *Variables::instance;
  // The same pace as the platforms', so the decorations keep their place against them.
  const float pas = Monde::ScrollStep(v.solsSpeed, e.time);
  posXreferenceMedium -= kVitesseBande * pas;
  posXreferenceHigh -= kVitesseAmbulance * pas;

  for (std::size_t i = 0; i < 4; ++i) {
    vec2Leger = {posXreferenceMedium + ouX[i], 0.0f};
    decorObjects[i]->transform.SetPosition(vec2Leger.x, vec2Leger.y);
    if (vec2Leger.x <= posXchangement) ouX[i] += kBoucle;
  }

  Transform& ambulance = decorObjects[4]->transform;
  const Vec3 p = ambulance.position();
  if (p.x >= v.centreEcran - v.largeurEcranMax * 0.5f - kMargeSortie)
    ambulance.SetPosition(posXreferenceHigh + ouX[4], p.y);
  if (ambulance.position().x <= largueX && !largue) {
    largue = true;
    if (GameController::instance) GameController::instance->SetContinueReady();
  }
}
