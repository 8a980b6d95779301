/*
 * Lays a foreground strip and an ambulance, then scrolls them left at different speeds. Active
 * must run first, since Actualise works on the objects and offsets it stored. When the ambulance
 * reaches largueX, the game controller is told once.
 */
#include "ground/ContinueScript.h"

#include "core/GameController.h"
#include "core/SpritesScript.h"
#include "core/Variables.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"

namespace {
constexpr float kVitesseBande = 1.25f;
constexpr float kVitesseAmbulance = 5.0f;
constexpr int kOrdreBande = 105;
// Behind the platforms' front art, so the wheels sit in the road.
constexpr int kOrdreAmbulance = 95;
// The ambulance stops following its reference this far past the playable area's left edge.
constexpr float kMargeSortie = 12.5f;
}  // namespace

void ContinueScript::Active(float posXreference, std::string_view layerName, const Objets& objects,
                            const Sprites& sprites) {
  const SpritesScript& catalogue = *SpritesScript::instance;
  Recommence(posXreference);
  PoseBande(0, posXreferenceMedium, layerName, kOrdreBande, catalogue.GetSpriteSpecial("front0"),
            catalogue.GetSpriteSpecial("front1"), objects, sprites);
  // Prend stores no offset, so it is pushed here; after the strip's four, it lands at index 4, the
  // ambulance's place in decorObjects too.
  ouX.push_back(ambulanceDepartX);
  Prend(4, ambulanceDepartX, ambulanceY, layerName, kOrdreAmbulance, catalogue.GetSpriteSpecial("ambulance"),
        objects, sprites);
}

void ContinueScript::Actualise() {
  if (decorObjects.size() < combienObjets) return;
  const Variables& v = *Variables::instance;
  const float pas = Pas(1.0f);
  posXreferenceMedium -= kVitesseBande * pas;
  posXreferenceHigh -= kVitesseAmbulance * pas;
  DefileBande(0, posXreferenceMedium);

  Transform& ambulance = decorObjects[4]->transform;
  const Vec3 p = ambulance.position();
  // Beyond this limit the ambulance stays where it is: with centre 0 and maximum width 100, it
  // stops following once left of -62.5.
  if (p.x >= v.centreEcran - v.largeurEcranMax * 0.5f - kMargeSortie)
    ambulance.SetPosition(posXreferenceHigh + ouX[4], p.y);
  // The flag keeps later frames, which still satisfy the position test, from sending the signal
  // again.
  if (ambulance.position().x <= largueX && !largue) {
    largue = true;
    if (GameController::instance) GameController::instance->SetContinueReady();
  }
}
