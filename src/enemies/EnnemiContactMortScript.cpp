/*
 * Sorts contacts by the tag of the other object and passes them to the EnnemiScript on the parent;
 * other tags are ignored.
 */
#include "enemies/EnnemiContactMortScript.h"

#include "core/Tags.h"
#include "enemies/EnnemiScript.h"
#include "platform/GameObject.h"
#include "platform/Trigger2D.h"

void EnnemiContactMortScript::OnCreate() {
  ennemiScript = gameObject()->parent()->GetComponent<EnnemiScript>();
}

void EnnemiContactMortScript::OnTriggerEnter(Trigger2D& other) {
  if (!ennemiScript) return;
  GameObject* g = other.gameObject();
  if (g->tag == Tags::kProjectile)
    ennemiScript->ProjectileTouche(g);
  else if (g->tag == Tags::kBoom)
    ennemiScript->BoomTouche(g);
  else if (g->tag == Tags::kPerso)
    ennemiScript->PersoTouche(g);
}

// Repeats the report while contact lasts, so a touch refused on entry can still count.
void EnnemiContactMortScript::OnTriggerStay(Trigger2D& other) { OnTriggerEnter(other); }
