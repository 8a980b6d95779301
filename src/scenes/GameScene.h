#pragma once

/// The game scene, loaded again for every run: the controller, the object pool, the sprite
/// catalogue and the objects of play.
void BuildGameScene();
