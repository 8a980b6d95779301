#include "platform/WindowBackground.h"

#include <SDL.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(DB_X11)
#include <SDL_syswm.h>
#endif

void BlackWindowBackground(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(DB_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Pixel 0 is black in the true-colour visuals SDL's windows use.
  XSetWindowBackground(info.info.x11.display, info.info.x11.window, 0);
  XClearWindow(info.info.x11.display, info.info.x11.window);
  // Painted while the game goes on with its start.
  XFlush(info.info.x11.display);
#else
  (void)window;
#endif
}
