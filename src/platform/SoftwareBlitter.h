#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/// Draws filtered, tinted, blended copies of ARGB8888 images (and of 8-bit coverage, as white
/// texels of that alpha) straight into an ARGB8888 picture, without allocating: the headless
/// picture's sprites and text, so that a frame costs neither SDL's temporary surfaces nor its
/// per-pixel generic blit.
class SoftwareBlitter {
 public:
  /// Pixels of an image; pitch in pixels. x, y, w, h is the part that is copied.
  struct Image {
    const std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int x = 0, y = 0, w = 0, h = 0;
    bool opaque = false;  ///< every texel has full alpha
    /// In place of pixels, a byte a texel (pitch in bytes): white of that alpha, a quarter the
    /// memory for text, drawn exactly as those white texels would be. Not for turned copies.
    const std::uint8_t* coverage = nullptr;
  };
  struct Tint {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
  };

  SoftwareBlitter() = default;
  /// Draws into pixels (pitch in pixels) from now on; sizes its tables once for that width and
  /// for images up to the widest atlas page.
  void Target(std::uint32_t* pixels, int pitch, int width, int height);
  /// Nothing outside this rectangle of the picture is written; clamped to the picture.
  void Clip(int x, int y, int w, int h);
  void Unclip() { Clip(0, 0, width_, height_); }

  /// A new frame begins: what was stretched in earlier frames may be kept for this one.
  void BeginFrame() {
    ++frame_;
    keptThisFrame_ = 0;
  }
  /// Bytes set aside for stretched images kept between frames; 0 keeps none. At most perFrame
  /// bytes of them are made in one frame (0: no limit); the rest are drawn straight meanwhile.
  void KeepStretched(std::size_t bytes, std::size_t perFrame = 0);
  /// Bytes of the room holding kept images now.
  std::size_t keptBytes() const { return stretchedUsed_ * sizeof(std::uint32_t); }

  /// While on, Copy draws nothing and only makes the kept stretch the image will be drawn from
  /// (within the frame's share, as a drawing would), and CopyTurned does nothing: for what a
  /// cover hides now and shows soon.
  void OnlyKeep(bool on) { onlyKeep_ = on; }

  /// The image stretched onto the whole-pixel rectangle dx, dy, dw, dh, mirrored on request.
  void Copy(const Image& src, int dx, int dy, int dw, int dh, Tint tint, bool flipX = false,
            bool flipY = false);
  /// The image stretched onto x, y, w, h, mirrored on request, then turned by degrees clockwise
  /// about (cx, cy), measured from the rectangle's top-left corner.
  void CopyTurned(const Image& src, float x, float y, float w, float h, double degrees, float cx, float cy,
                  Tint tint, bool flipX = false, bool flipY = false);

 private:
  struct Tap {
    int offset;  ///< first of the two texels, in pixels from the image's first one
    int next;    ///< 1, or 0 when the image is a single texel wide
    int frac;    ///< weight of the second texel, out of 128
  };
  static void Taps(int srcSize, int dstSize, int first, int count, bool flip, Tap* out);
  /// One source row filtered across into count columns, not yet rounded: four 16-bit channels
  /// a column, or one for coverage.
  static void AcrossRow4(const std::uint32_t* row, const Tap* cols, int count, std::uint64_t* out);
  static void AcrossRow1(const std::uint8_t* row, const Tap* cols, int count, std::uint16_t* out);
  /// Two rows filtered across blended down, fy out of 128, into bytes.
  static void DownRows(const std::uint16_t* above, const std::uint16_t* below, std::size_t lanes,
                       std::uint32_t fy, std::uint8_t* out);
  /// Blends count filtered pixels over dst.
  static void BlendRow(const std::uint32_t* src, std::uint32_t* dst, int count, Tint tint);
  /// Blends count filtered coverage texels over dst, as their white pixels would be.
  void BlendCoverage(const std::uint8_t* src, std::uint32_t* dst, int count, Tint tint);
  /// Filters destination rows y0..y1 and columns first..first+count of the image stretched to
  /// dw x dh, handing each row to emit(y, pixels): four bytes a texel, or one for coverage.
  template <int Channels, typename Emit>
  void Stretch(const Image& src, int dw, int dh, int first, int count, int y0, int y1, bool flipX, bool flipY,
               Emit&& emit);

  // A sprite drawn at the same size frame after frame is stretched once and then only blended.
  // An image is kept the second time it is asked for, so one whose size changes every frame (a
  // pop) never displaces the rest; when the table is full everything goes, and when the room is,
  // what the screen has stopped showing goes if that makes room for what it shows now.
  struct Kept {
    const void* pixels;
    int pitch, x, y, w, h, dw, dh;
    bool flipX, flipY;
    bool coverage;       ///< kept a byte a pixel
    std::size_t offset;  ///< into stretched_, or kNone while only seen once
    unsigned frame;      ///< when it was first seen
    unsigned used;       ///< when it was last drawn
  };
  static constexpr std::size_t kNone = ~std::size_t{0};
  /// Room a kept stretch of dw x dh takes, in pixels of the room.
  static std::size_t Units(int dw, int dh, bool coverage);
  /// Copy's filtering and blending once it knows what is kept: stretches src into kept when
  /// make, draws from kept when it holds it, else stretches only what shows.
  template <int Channels, typename Put>
  void Draw(const Image& src, bool make, const Kept* kept, int dx, int dy, int dw, int dh, int x0, int count,
            int y0, int y1, bool flipX, bool flipY, Put& put);
  std::size_t FirstSlot(const void* pixels, int x, int y, int w, int h, int dw, int dh, bool flipX,
                        bool flipY) const;
  Kept* FindKept(const Image& src, int dw, int dh, bool flipX, bool flipY);
  void ForgetKept();
  /// Drops what the last kRecentFrames frames did not draw and packs the rest at the room's start.
  void KeepOnlyRecent();
  void RebuildSlots();
  std::unique_ptr<std::uint32_t[]> stretched_;
  std::size_t stretchedSize_ = 0;
  std::size_t stretchedUsed_ = 0;
  std::size_t keptPerFrame_ = 0;   ///< pixels; 0 for no limit
  std::size_t keptThisFrame_ = 0;  ///< pixels made into kept images this frame
  std::vector<Kept> kept_;
  std::vector<int> slots_;    ///< hash of a Kept's key to its index in kept_, -1 when free
  std::vector<int> packing_;  ///< scratch for KeepOnlyRecent: kept_ indices by offset
  /// Frames an image may go undrawn and keep its room: one that blinks or hides behind a
  /// pop for a moment is not made again.
  static constexpr unsigned kRecentFrames = 4;
  /// Not drawn in the last kRecentFrames frames.
  bool Stale(const Kept& k) const { return frame_ - k.used > kRecentFrames; }
  /// Room held by stale kept images.
  std::size_t StaleUnits() const;
  unsigned frame_ = 0;
  unsigned packedAt_ = 0;  ///< the last frame KeepOnlyRecent ran in
  bool onlyKeep_ = false;

  std::uint32_t* pixels_ = nullptr;
  int pitch_ = 0;
  int width_ = 0;
  int height_ = 0;
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
  // Whether an image is all one colour, found once: such an image stretched is that colour, so it
  // is filled in rather than filtered or kept. Open addressing, emptied when half full.
  struct Flat {
    const std::uint32_t* pixels;  ///< nullptr for a free slot
    int pitch, x, y, w, h;
    std::uint32_t colour;
    bool flat;
  };
  /// Whether src is one colour, into colour.
  bool OneColour(const Image& src, std::uint32_t& colour);
  /// Fills or blends colour over x0..x1, y0..y1 of the picture as a copy of it would.
  void FillColour(std::uint32_t colour, int x0, int y0, int x1, int y1, Tint tint);
  std::vector<Flat> flats_;
  std::size_t flatCount_ = 0;

  std::vector<Tap> columns_;
  std::vector<std::uint32_t> row_;
  std::vector<std::uint8_t> coverageRow_;
  std::vector<std::uint16_t> across_;  ///< two source rows filtered across, per channel
  std::vector<std::uint16_t> rows_;    ///< two source rows mixed, per channel; grows to the widest image
};
