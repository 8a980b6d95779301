#pragma once

/// The scene the game opens with: it makes the objects that live as long as the application,
/// then asks for the privacy policy and offers the rating before it loads the game scene.
void BuildLaunchScene();

/// The objects that live as long as the application (the stage table first, since the global
/// state's start-up reads it); the side scenes make them too when they are opened first.
void BuildPersistentObjects();
