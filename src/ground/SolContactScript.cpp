/*
 * Reports each blood-tagged object entering this trigger to the blood manager, along with the
 * platform box it hit, once Active has supplied that manager.
 */
#include "ground/SolContactScript.h"

#include "core/Tags.h"
#include "effects/GestionBloodScript.h"
#include "platform/GameObject.h"
#include "platform/Trigger2D.h"

void SolContactScript::Active(GestionBloodScript* gestionBloodScri) { gestionBloodScript = gestionBloodScri; }

void SolContactScript::OnTriggerEnter(Trigger2D& other) {
  if (gestionBloodScript && other.gameObject()->tag == Tags::kBlood)
    gestionBloodScript->ToucheSol(other.gameObject(), gameObject());
}
