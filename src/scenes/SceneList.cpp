#include "scenes/SceneList.h"

#include "platform/Engine.h"
#include "scenes/SandboxScene.h"

void RegisterScenes(Engine& engine) { engine.RegisterScene("sandbox", BuildSandboxScene); }
