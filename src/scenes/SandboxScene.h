#pragma once

/// The engine's own test bench: two cameras cut at a moving boundary, sprites on two render
/// layers and on the shared one, bodies crossing trigger areas, a blinking routine and a
/// pause button.
void BuildSandboxScene();
