#pragma once

#include <SDL.h>

#include <array>
#include <string>
#include <sys/types.h>

// The window tests that need a real X server: built where SDL has its X11 driver.
#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xutil.h>)
#define DB_TEST_X11 1

/// A fresh X server of the test's own (when Xvfb is installed), which SDL's video uses while it
/// lives. The X and D-Bus client libraries keep some allocations to the end of the process:
/// the leak checker of a sanitizer build is told to look away from what is allocated meanwhile.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  bool up() const { return !display_.empty(); }

 private:
  pid_t pid_ = -1;
  std::string display_, oldDisplay_, oldDriver_;
  bool hadDisplay_ = false;
};

/// What the X server shows of the window at a point, read back from the server itself; -1s when
/// it is no X window.
std::array<int, 3> ShownByTheServer(SDL_Window* window, int x, int y);
#endif
