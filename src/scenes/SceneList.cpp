#include "scenes/SceneList.h"

#include "platform/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/LaunchScene.h"
#include "scenes/SandboxScene.h"

void RegisterScenes(Engine& engine) {
  engine.RegisterScene("LaunchScene", BuildLaunchScene);
  engine.RegisterScene("GameScene", BuildGameScene);
  engine.RegisterScene("sandbox", BuildSandboxScene);
}
