#include "enemies/EnnemiContactMortScript.h"

#include "enemies/EnnemiScript.h"
#include "platform/GameObject.h"

void EnnemiContactMortScript::OnCreate() {
  ennemiScript = gameObject()->parent()->GetComponent<EnnemiScript>();
}
