#pragma once

/// The scene the game opens with: it makes the objects that live as long as the application
/// (the stage table first, since the global state's start-up reads it), then loads the game scene.
void BuildLaunchScene();
