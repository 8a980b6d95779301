#pragma once

struct SDL_Window;

/// Gives a new window a black background that the windowing system paints itself, where it can:
/// SDL leaves an X window without one, showing whatever was under it until the game's first
/// full update, and the X server paints a background without reading the image an update sends.
void BlackWindowBackground(SDL_Window* window);
