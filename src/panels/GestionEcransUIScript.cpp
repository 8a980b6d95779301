#include "panels/GestionEcransUIScript.h"

#include "core/GameController.h"
#include "core/Variables.h"
#include "panels/EcranPrincipalScript.h"
#include "platform/GameObject.h"

#include <string>

void GestionEcransUIScript::OnCreate() {
  const std::string& mode = Variables::instance->ecranUILancement;
  GameObject* menu = ecranPrincipalScript ? ecranPrincipalScript->gameObject() : nullptr;
  if (mode == "Play") {
    if (menu) menu->SetActive(true);
    return;
  }
  // A menu that never shows must not stay behind: while it exists the back key quits the game,
  // which in a run would leave the pause unreachable.
  if (menu) {
    if (GameController* c = GameController::instance; c && c->ecranPricipal == menu)
      c->ecranPricipal = nullptr;
    GameObject::Destroy(menu);
  }
  if (mode == "Restart" || mode == "Continue") {
    if (ecranIntroPerso) ecranIntroPerso->SetActive(true);
  } else if (mode == "GameOver") {
    if (ecranJeu) ecranJeu->SetActive(true);
    if (ecranGameOver) ecranGameOver->SetActive(true);
  }
}
