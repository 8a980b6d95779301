#include "ground/SolContactScript.h"

void SolContactScript::Active(GestionBloodScript* gestionBloodScri) { gestionBloodScript = gestionBloodScri; }
