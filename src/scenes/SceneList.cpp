/*
 * Ties each scene name to the function that builds it; the sandbox entry takes its name from a
 * shared constant, the others from literals.
 */
#include "scenes/SceneList.h"

#include "platform/Engine.h"
#include "scenes/GalleryScene.h"
#include "scenes/GameScene.h"
#include "scenes/LaunchScene.h"
#include "scenes/OptionsScene.h"
#include "scenes/SandboxScene.h"

void RegisterScenes(Engine& engine) {
  engine.RegisterScene("LaunchScene", BuildLaunchScene);
  engine.RegisterScene("GameScene", BuildGameScene);
  engine.RegisterScene("GalleryScene", BuildGalleryScene);
  engine.RegisterScene("OptionsScene", BuildOptionsScene);
  engine.RegisterScene(kSandboxScene, BuildSandboxScene);
}
