#pragma once

/// The stage gallery: four world screens standing side by side, each showing the backgrounds and
/// decorations of one of the first playable stages, and a quit button back to the game scene.
void BuildGalleryScene();
