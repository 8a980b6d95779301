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
  const std::string& nom = stages.GetNom(quel);
  if (nom == "continue") return Controleur::Continue;
  if (stages.GetAnimType(quel) == "surf") return Controleur::Surf;
  if (nom == "cave0") return Controleur::Cave;
  if (nom == "woods") return Controleur::Woods;
  if (nom == "squid") return Controleur::Squid;
  return Controleur::Aucun;
}

void SpeciauxScript::ChargeStage(int quel) {
  Decharge();
  quelStage = quel;
  const Variables& v = *Variables::instance;
  posXreference = v.centreEcran + v.largeurEcran * 0.5f - kDecalageReference;
  const std::string_view layer = GestionScreensScript::layers[static_cast<std::size_t>(quelScreen)];
  controleur_ = Choisit(quel);
  switch (controleur_) {
    case Controleur::Continue:
      continueScript.Active(posXreference, layer, decorObjects, decorSprites);
      active = true;
      break;
    // The surf, cave, woods and squid controllers take their stages here when they come.
    case Controleur::Surf:
    case Controleur::Cave:
    case Controleur::Woods:
    case Controleur::Squid:
    case Controleur::Aucun:
      break;
  }
}

void SpeciauxScript::Decharge() {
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
    case Controleur::Cave:
    case Controleur::Woods:
    case Controleur::Squid:
    case Controleur::Aucun:
      break;
  }
}
