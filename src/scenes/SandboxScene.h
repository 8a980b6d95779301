#pragma once

/// The engine's own test bench: two cameras cut at a moving boundary, sprites on two render
/// layers and on the shared one, bodies crossing trigger areas, a blinking routine and a
/// pause button.
void BuildSandboxScene();

inline constexpr const char* kSandboxScene = "sandbox";

/// The sandbox's own atlas, a folder under the cooked assets: its test art stays out of the
/// game's pages. It is not installed with the game.
inline constexpr const char* kSandboxAtlasFolder = "sandbox";
