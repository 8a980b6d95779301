#include "enemies/EnnemiContactMortScript.h"

#include "enemies/EnnemiScript.h"
#include "platform/GameObject.h"
#include "platform/Trigger2D.h"

void EnnemiContactMortScript::OnCreate() {
  ennemiScript = gameObject()->parent()->GetComponent<EnnemiScript>();
}

void EnnemiContactMortScript::OnTriggerEnter(Trigger2D& other) {
  if (!ennemiScript) return;
  GameObject* g = other.gameObject();
  if (g->tag == "Projectile")
    ennemiScript->ProjectileTouche(g);
  else if (g->tag == "Boom")
    ennemiScript->BoomTouche(g);
  else if (g->tag == "Perso")
    ennemiScript->PersoTouche(g);
}

void EnnemiContactMortScript::OnTriggerStay(Trigger2D& other) { OnTriggerEnter(other); }
