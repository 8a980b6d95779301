#pragma once

class EcranGameOverScript;
class GameObject;

/// Builds the game-over panel under the interface canvas: background, skull, laugh bubble, the
/// continue, restart and quit buttons, and the score-progression display. The panel is created
/// hidden; the game controller shows it at game over.
EcranGameOverScript* BuildEcranGameOver(GameObject* canvas);
