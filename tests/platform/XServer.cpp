/*
 * Runs a private Xvfb for the lifetime of an object and reads single pixels back from it. The
 * constructor forks the server, waits on a pipe for its display number, then points DISPLAY and
 * SDL_VIDEODRIVER at it, so SDL's video must start after that. The destructor restores both
 * variables, then stops the server.
 */
#include "XServer.h"

#ifdef DB_TEST_X11
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "app/AddressSanitizer.h"

#ifdef DB_ASAN
// Both compilers' sanitizer runtimes have them; not every compiler installs their header.
extern "C" void __lsan_disable();
extern "C" void __lsan_enable();
#endif

XServer::XServer() {
  if (!std::filesystem::exists("/usr/bin/Xvfb")) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten",
          "tcp", static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  // With this end still open here, the read below would never see end of file if the server died
  // silently.
  close(fds[1]);
  // The server writes its display's number once it takes connections.
  char number[16]{};
  const ssize_t n = pid_ > 0 ? read(fds[0], number, sizeof number - 1) : -1;
  close(fds[0]);
  if (n <= 0) return;
  display_ = ":" + std::string(number, static_cast<std::size_t>(n));
  while (!display_.empty() && (display_.back() == '\n' || display_.back() == ' ')) display_.pop_back();
  const char* was = std::getenv("DISPLAY");
  hadDisplay_ = was != nullptr;
  if (was) oldDisplay_ = was;
  if (const char* driver = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = driver;
  setenv("DISPLAY", display_.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
#ifdef DB_ASAN
  __lsan_disable();
#endif
}

XServer::~XServer() {
  if (!display_.empty()) {
#ifdef DB_ASAN
    __lsan_enable();
#endif
    if (oldDriver_.empty())
      unsetenv("SDL_VIDEODRIVER");
    else
      setenv("SDL_VIDEODRIVER", oldDriver_.c_str(), 1);
    if (hadDisplay_)
      setenv("DISPLAY", oldDisplay_.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  // Checked apart from display_: a child may exist though no display number arrived.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::array<int, 3> ShownByTheServer(SDL_Window* window, int x, int y) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {-1, -1, -1};
  XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return {-1, -1, -1};
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Takes 8 bits a channel, red highest: 0x336699 gives {51, 102, 153}.
  return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}
#endif
