/*
 * Lends twelve pooled objects to the one decoration controller that suits the loaded stage.
 * ChargeStage hides everything, computes the starting reference, chooses the controller and lets
 * it lay out its objects. OnFrame then forwards to that same controller while active is set.
 * Decharge stops the updates and hides the objects, which stay owned by this screen for the next
 * stage.
 */
#include "ground/DecorsScript.h"

#include "core/ObjectPooler.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "platform/AssetError.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "world/GestionScreensScript.h"

namespace {
constexpr float kDecalageReference = 34.0f;
}  // namespace

void SpeciauxScript::OnStart() { Creation(); }

void SpeciauxScript::Creation() {
  if (cree_) return;
  cree_ = true;
  for (std::size_t i = 0; i < decorObjects.size(); ++i) {
    // A missing pooler and an exhausted pool both give null and end in the same error.
    GameObject* g = ObjectPooler::instance ? ObjectPooler::instance->GetPooledObject("Special") : nullptr;
    if (!g) throw AssetError("the stage specials need twelve pooled \"Special\" objects");
    g->SetActive(true);
    decorObjects[i] = g;
    decorSprites[i] = g->GetComponent<SpriteRenderer>();
    if (!decorSprites[i]) throw AssetError("a pooled \"Special\" object has no sprite");
  }
}

SpeciauxScript::Controleur SpeciauxScript::Choisit(int quel) {
  const Stages& stages = *Stages::instance;
  const Special special = stages.GetSpecial(quel);
  // Tested before the movement type, so a continue stage keeps its own controller even if its
  // enemies surf. Surf in turn wins over Cave, Woods and Squid.
  if (special == Special::Continue) return Controleur::Continue;
  if (stages.GetAnimType(quel) == Mouvement::Surf) return Controleur::Surf;
  switch (special) {
    case Special::Cave:
      return Controleur::Cave;
    case Special::Woods:
      return Controleur::Woods;
    case Special::Squid:
      return Controleur::Squid;
    case Special::Aucun:
    case Special::Continue:
      break;
  }
  return Controleur::Aucun;
}

void SpeciauxScript::ChargeStage(int quel) {
  // Hiding all twelve first matters because a controller activates only the objects it takes; the
  // previous stage's others would otherwise stay on screen.
  Decharge();
  quelStage = quel;
  const Variables& v = *Variables::instance;
  // The reference lies 34 inside the view's right edge: centre 10 and width 100 give 26.
  posXreference = v.centreEcran + v.largeurEcran * 0.5f - kDecalageReference;
  const std::string_view layer = GestionScreensScript::layers[static_cast<std::size_t>(quelScreen)];
  controleur_ = Choisit(quel);
  switch (controleur_) {
    case Controleur::Continue:
      continueScript.Active(posXreference, layer, decorObjects, decorSprites);
      break;
    case Controleur::Surf:
      surfScript.Active(posXreference, layer, persoScript, decorObjects, decorSprites);
      break;
    case Controleur::Cave:
      caveScript.Active(posXreference, layer, decorObjects, decorSprites);
      break;
    case Controleur::Woods:
      woodsScript.Active(posXreference, layer, decorObjects, decorSprites);
      break;
    case Controleur::Squid:
      squidScript.Active(posXreference, layer, decorObjects, decorSprites);
      break;
    case Controleur::Aucun:
      // Leaves active false, so OnFrame does nothing for a stage without decorations.
      return;
  }
  active = true;
}

void SpeciauxScript::Decharge() {
  // Makes sure the objects exist before the loop, since a load or unload can come before OnStart.
  Creation();
  active = false;
  for (GameObject* g : decorObjects) g->SetActive(false);
}

void SpeciauxScript::OnFrame() {
  if (!active) return;
  switch (controleur_) {
    case Controleur::Continue:
      continueScript.Actualise();
      break;
    case Controleur::Surf:
      surfScript.Actualise();
      break;
    case Controleur::Cave:
      caveScript.Actualise();
      break;
    case Controleur::Woods:
      woodsScript.Actualise();
      break;
    case Controleur::Squid:
      squidScript.Actualise();
      break;
    case Controleur::Aucun:
      break;
  }
}
