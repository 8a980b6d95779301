#include "enemies/EnnemiContactMortScript.h"

#include "enemies/EnnemiScript.h"
#include "platform/GameObject.h"
#include "platform/Trigger2D.h"

void EnnemiContactMortScript::OnCreate() {
  ennemiScript = gameObject()->parent()->GetComponent<EnnemiScript>();
}

void EnnemiContactMortScript::OnTriggerEnter(Trigger2D& other) {
  // Projectiles and blasts are told here too once the weapons exist.
  if (ennemiScript && other.gameObject()->tag == "Perso") ennemiScript->PersoTouche(other.gameObject());
}

void EnnemiContactMortScript::OnTriggerStay(Trigger2D& other) { OnTriggerEnter(other); }
