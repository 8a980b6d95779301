#include "scenes/LaunchScene.h"

#include "core/Stages.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

void BuildLaunchScene() {
  Engine& engine = Engine::Get();
  const Settings& settings = engine.settings;
  GameObject* g = GameObject::Create("Variables");
  g->AddComponent<Stages>();
  auto* variables = g->AddComponent<Variables>();
  variables->development = settings.GetBool("development", variables->development);
  variables->effaceMemoire = settings.GetBool("effaceMemoire", variables->effaceMemoire);
  variables->testStage = settings.GetInt("testStage", variables->testStage);
  variables->timeSpeed = settings.GetFloat("timeSpeed", variables->timeSpeed);
  engine.LoadScene("GameScene");
}
