#pragma once

#include <cstdint>
#include <memory>

struct SDL_Window;

/// Two images of a window's size in memory the X server shares, shown in turn without waiting
/// on the server. SDL's own window update waits for a round trip every frame, and the X library
/// allocates each reply; the image shown is drawn again only a frame later, by which time the
/// server has long copied it. Only for a local X server with the shared-memory extension and a
/// 32-bit true-colour window in SDL's ARGB8888 layout: elsewhere Open fails and SDL's window
/// surface serves.
class SharedWindowImages {
 public:
  SharedWindowImages();
  ~SharedWindowImages();
  SharedWindowImages(const SharedWindowImages&) = delete;
  SharedWindowImages& operator=(const SharedWindowImages&) = delete;

  /// Makes both images at this size, black, in place of any before; false, with none, when the
  /// window cannot have them.
  bool Open(SDL_Window* window, int width, int height);
  void Close();
  bool isOpen() const { return width_ > 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  /// Image 0 or 1, rows of `pitch` pixels.
  std::uint32_t* pixels(int image) const;
  int pitch() const { return pitch_; }
  /// Queues image's top-left width x height for the window's top-left corner, and sends it.
  void Show(int image, int width, int height);

 private:
  struct Images;
  std::unique_ptr<Images> images_;
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
};
