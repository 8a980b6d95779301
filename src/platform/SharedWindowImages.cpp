#include "platform/SharedWindowImages.h"

#include <SDL.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(DB_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#define DB_SHARED_IMAGES 1
#endif

struct SharedWindowImages::Images {
#ifdef DB_SHARED_IMAGES
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  struct One {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool attached = false;
  };
  One one[2];
  ~Images();
#endif
};

#ifdef DB_SHARED_IMAGES
namespace {
// A server that cannot map the memory (a remote one, say) refuses the attach with an error,
// which Xlib's own handler would end the process for.
bool g_refused = false;
int Refused(Display*, XErrorEvent*) {
  g_refused = true;
  return 0;
}
}  // namespace

SharedWindowImages::Images::~Images() {
  bool detached = false;
  for (One& o : one)
    if (o.attached) {
      XShmDetach(display, &o.shm);
      detached = true;
    }
  if (gc) XFreeGC(display, gc);
  if (detached) XSync(display, False);
  for (One& o : one) {
    if (o.image) {
      // The pixels are the shared memory's, given back below; only the image's record is Xlib's.
      o.image->data = nullptr;
      o.image->obdata = nullptr;
      XDestroyImage(o.image);
    }
    if (o.shm.shmaddr) shmdt(o.shm.shmaddr);
  }
}
#endif

SharedWindowImages::SharedWindowImages() = default;
SharedWindowImages::~SharedWindowImages() { Close(); }

std::uint32_t* SharedWindowImages::pixels(int image) const {
#ifdef DB_SHARED_IMAGES
  if (images_ && (image == 0 || image == 1))
    return reinterpret_cast<std::uint32_t*>(images_->one[image].image->data);
#else
  (void)image;
#endif
  return nullptr;
}

bool SharedWindowImages::Open(SDL_Window* window, int width, int height) {
  Close();
#ifdef DB_SHARED_IMAGES
  if (!window || width <= 0 || height <= 0) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes{};
  if (!XShmQueryExtension(display) || !XGetWindowAttributes(display, info.info.x11.window, &attributes) ||
      !attributes.visual ||
      // SDL gives a direct-colour window a linear colour map: its pixels read as true colour.
      (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
    return false;
  auto images = std::make_unique<Images>();
  images->display = display;
  images->window = info.info.x11.window;
  constexpr int kOrder = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
  bool made = true;
  g_refused = false;
  const XErrorHandler before = XSetErrorHandler(Refused);
  for (Images::One& o : images->one) {
    o.image = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                              nullptr, &o.shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The drawing writes ARGB8888 words: the image must read them as they are.
    if (!o.image || o.image->bits_per_pixel != 32 || o.image->byte_order != kOrder ||
        o.image->red_mask != 0xff0000 || o.image->green_mask != 0xff00 || o.image->blue_mask != 0xff ||
        o.image->bytes_per_line % 4 != 0) {
      made = false;
      break;
    }
    o.shm.shmid = shmget(IPC_PRIVATE,
                         static_cast<std::size_t>(o.image->bytes_per_line) * static_cast<std::size_t>(height),
                         IPC_CREAT | 0600);
    if (o.shm.shmid < 0) {
      made = false;
      break;
    }
    void* at = shmat(o.shm.shmid, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
      shmctl(o.shm.shmid, IPC_RMID, nullptr);
      made = false;
      break;
    }
    o.shm.shmaddr = o.image->data = static_cast<char*>(at);
    o.shm.readOnly = True;
    o.attached = XShmAttach(display, &o.shm) != 0;
    made = made && o.attached;
  }
  // The one round trip: the server has mapped both, or said it cannot.
  XSync(display, False);
  XSetErrorHandler(before);
  for (Images::One& o : images->one) {
    // Gone from the system once both sides let go, however the game ends.
    if (o.shm.shmaddr) shmctl(o.shm.shmid, IPC_RMID, nullptr);
    if (g_refused) o.attached = false;
  }
  if (made && !g_refused) images->gc = XCreateGC(display, images->window, 0, nullptr);
  if (!images->gc) return false;
  width_ = width;
  height_ = height;
  pitch_ = images->one[0].image->bytes_per_line / 4;
  images_ = std::move(images);
  return true;
#else
  (void)window;
  (void)width;
  (void)height;
  return false;
#endif
}

void SharedWindowImages::Close() {
  images_.reset();
  width_ = height_ = pitch_ = 0;
}

void SharedWindowImages::Show(int image, int width, int height) {
#ifdef DB_SHARED_IMAGES
  if (!images_ || (image != 0 && image != 1)) return;
  Images& m = *images_;
  XShmPutImage(m.display, m.window, m.gc, m.one[image].image, 0, 0, 0, 0, static_cast<unsigned>(width),
               static_cast<unsigned>(height), False);
  XFlush(m.display);
#else
  (void)image;
  (void)width;
  (void)height;
#endif
}
