#pragma once

class Engine;

/// The scene the executable opens when none is named.
inline constexpr const char* kFirstScene = "LaunchScene";

/// Makes every scene loadable by name.
void RegisterScenes(Engine& engine);
