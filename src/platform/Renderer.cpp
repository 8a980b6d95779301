#include "platform/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "platform/AssetError.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/PngFile.h"
#include "platform/PointerHandler.h"
#include "platform/SpriteAtlas.h"
#include "platform/SpriteRenderer.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "platform/WindowBackground.h"

namespace {
constexpr int kFirstGlyph = 32;
constexpr int kGlyphCount = 95;
// Room for the stretched sprites a software picture keeps between frames: a few screens' worth.
constexpr std::size_t kKeptStretchedBytes = 24u << 20;
// How much of that room one frame may fill: refilling it all at once cost a frame 20 ms.
constexpr std::size_t kKeptStretchedBytesPerFrame = 1u << 20;

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SoftwareBlitter::Tint TintOf(const Color& c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

SoftwareBlitter::Image ImageOf(const Sprite& sp) {
  return {sp.pagePixels, sp.pagePitch, sp.x, sp.y, sp.w, sp.h, sp.opaque};
}

// The alpha of a glyph's top-left w x h texels into out, pitch bytes a row.
void CopyAlpha(SDL_Surface& glyph, int w, int h, std::uint8_t* out, int pitch) {
  SDL_Surface* argb = glyph.format->format == SDL_PIXELFORMAT_ARGB8888
                          ? &glyph
                          : SDL_ConvertSurfaceFormat(&glyph, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return;
  SDL_LockSurface(argb);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < w; ++x)
      out[static_cast<std::ptrdiff_t>(y) * pitch + x] = static_cast<std::uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(argb);
  if (argb != &glyph) SDL_FreeSurface(argb);
}

/// SDL's drawer for a surface, blending, with its command pool filled. SDL takes each draw's
/// commands (viewport, clip, colour, the draw) from a pool it grows on demand, so the first
/// clear after many frames an opaque backdrop covered would allocate: a fill clipped to nothing
/// meets the worst case now.
SDL_Renderer* SurfaceDrawer(SDL_Surface* surface) {
  SDL_Renderer* drawer = SDL_CreateSoftwareRenderer(surface);
  if (!drawer) return nullptr;
  const SDL_Rect nowhere{0, 0, 0, 0};
  SDL_RenderSetClipRect(drawer, &nowhere);
  SDL_SetRenderDrawColor(drawer, 0, 0, 0, 255);
  SDL_SetRenderDrawBlendMode(drawer, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(drawer, nullptr);
  SDL_RenderSetClipRect(drawer, nullptr);
  SDL_SetRenderDrawBlendMode(drawer, SDL_BLENDMODE_BLEND);
  return drawer;
}
}  // namespace

struct Renderer::Font {
  bool bold = false;
  int pixelSize = 0;
  SDL_Texture* texture = nullptr;
  /// The sheet's alpha, a byte a texel (its colour is all white), for drawing into a surface.
  std::unique_ptr<std::uint8_t[]> coverage;
  int coveragePitch = 0;
  int height = 0;
  struct Glyph {
    SDL_Rect src{};
    int advance = 0;
  } glyphs[kGlyphCount];
  ~Font() {
    if (texture) SDL_DestroyTexture(texture);
  }
};

Renderer::Renderer() = default;

Renderer::~Renderer() {
  building_.reset();
  fonts_.clear();
  if (picture_) SDL_DestroyTexture(picture_);
  CloseSharedImages();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (TTF_WasInit()) TTF_Quit();
}

namespace {
// The window's pixels are fresh shared memory, which the first fill would take from the system
// a page at a time; one call takes them all at about half the cost (a few ms of the start for a
// 1280x720 window).
void TakePagesAtOnce(void* pixels, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(pixels) & ~(page - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(pixels) + bytes + page - 1) & ~(page - 1);
  // A system without the advice refuses it, and the fill takes the pages as before.
  ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)pixels;
  (void)bytes;
#endif
}
}  // namespace

bool Renderer::Open(bool headless, int width, int height, const std::string& title, std::string& error) {
  width_ = width;
  height_ = height;
  // Art is cooked at several densities and scaled to the screen: filter it, don't block it. The
  // headless surface filters too, so that screenshots show what a player sees.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (headless) {
    if (!MakeSoftwarePicture(width, height, error)) return false;
  } else {
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      error = SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    if (PrefersSoftwareDrawing()) {
      // The device's own pixels on a high-density display; room for the largest display, so a
      // later resize or fullscreen draws into the same picture without starting again.
      SDL_GetWindowSizeInPixels(window_, &width_, &height_);
      int roomW = width_, roomH = height_;
      for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(d, &mode) != 0) continue;
        roomW = std::max(roomW, mode.w);
        roomH = std::max(roomH, mode.h);
      }
      if (!MakeSoftwarePicture(roomW, roomH, error)) return false;
      softwareWindow_ = true;
      // Else SDL backs the window's surface with a GL texture, and the GL it avoided comes back.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      // The window's image is made now rather than in a frame, and the X server paints the
      // window black itself meanwhile: its first read of a whole image sent by an update costs
      // it several ms, which the first frame that shows the start-up cover pays instead. Its
      // pages are taken at the first draw, in a frame under the cover, not before the first.
      sharedWanted_ = true;
      if (OpenSharedImages() || SDL_GetWindowSurface(window_)) BlackWindowBackground(window_);
    } else {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      // The device's own pixels on a high-density display; later resizes scale the picture.
      if (renderer_) SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    }
  }
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  if (window_ && !softwareWindow_ && !MakePicture(error)) return false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (window_ && !softwareWindow_) WarmUp();
  items_.reserve(4096);
  tints_.reserve(64);
  laterFonts_.reserve(64);
  return true;
}

bool Renderer::PrefersSoftwareDrawing() {
  // A driver asked for by name is obeyed: ours for "software", the system's for any other.
  if (const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER); asked && *asked)
    return std::string_view(asked) == "software";
#if defined(__linux__) && !defined(__ANDROID__)
  // Without a graphics device the system's GL draws on the processor, spread over every core,
  // at several times the cost of drawing the picture ourselves.
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return false;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().starts_with("renderD")) return false;
  return true;
#else
  return false;
#endif
}

bool Renderer::MakeSoftwarePicture(int roomW, int roomH, std::string& error) {
  // SDL would clear the whole room at once; the system's zeroed pages cost nothing until drawn
  // on. A window drawn in place never touches them; a resized one, only the part it shows.
  surfacePixels_ = SpriteAtlas::MapPage(static_cast<std::size_t>(roomW) * static_cast<std::size_t>(roomH));
  surface_ = SDL_CreateRGBSurfaceWithFormatFrom(surfacePixels_.get(), roomW, roomH, 32, roomW * 4,
                                                SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
  renderer_ = SurfaceDrawer(surface_);
  target_ = surface_;
  targetPixels_ = surface_->pixels;
  blitter_.Target(static_cast<Uint32*>(surface_->pixels), surface_->pitch / 4, width_, height_);
  blitter_.KeepStretched(kKeptStretchedBytes, kKeptStretchedBytesPerFrame);
  return renderer_ != nullptr;
}

void Renderer::WindowPixels(int& w, int& h) const {
  w = width_;
  h = height_;
  if (softwareWindow_)
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  else
    SDL_GetRendererOutputSize(renderer_, &w, &h);
}

bool Renderer::MakePicture(std::string& error) {
  if (picture_) SDL_DestroyTexture(picture_);
  picture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
  if (!picture_) {
    error = SDL_GetError();
    return false;
  }
  // The picture is opaque: copying it over the window needs no blending.
  SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
  return true;
}

void Renderer::WarmUp() {
  // A GL driver builds the code for each kind of draw the first time it meets it, and that
  // stalls and allocates; meet every kind the game draws now, in a corner that is cleared after.
  SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
  if (!probe) return;
  const Uint32 pixels[16] = {0xffffffffu, 0x80ffffffu, 0x00ffffffu, 0xff000000u, 0xffffffffu, 0x80ffffffu,
                             0x00ffffffu, 0xff000000u, 0xffffffffu, 0x80ffffffu, 0x00ffffffu, 0xff000000u,
                             0xffffffffu, 0x80ffffffu, 0x00ffffffu, 0xff000000u};
  SDL_UpdateTexture(probe, nullptr, pixels, 4 * sizeof(Uint32));
  SDL_SetTextureBlendMode(probe, SDL_BLENDMODE_BLEND);
  const SDL_FRect dst{0.0f, 0.0f, 3.0f, 3.0f};
  const SDL_FPoint centre{1.5f, 1.5f};
  auto kinds = [&] {
    SDL_SetTextureColorMod(probe, 255, 255, 255);
    SDL_SetTextureAlphaMod(probe, 255);
    SDL_RenderCopyF(renderer_, probe, nullptr, &dst);
    SDL_SetTextureColorMod(probe, 200, 100, 50);
    SDL_SetTextureAlphaMod(probe, 128);
    SDL_RenderCopyF(renderer_, probe, nullptr, &dst);
    SDL_RenderCopyExF(renderer_, probe, nullptr, &dst, 30.0, &centre, SDL_FLIP_NONE);
    SDL_RenderCopyExF(renderer_, probe, nullptr, &dst, 0.0, &centre, SDL_FLIP_HORIZONTAL);
    SDL_RenderCopyExF(renderer_, probe, nullptr, &dst, 0.0, &centre, SDL_FLIP_VERTICAL);
    SDL_SetRenderDrawColor(renderer_, 10, 20, 30, 128);
    SDL_RenderFillRectF(renderer_, &dst);
    const SDL_FRect sides[2] = {{0.0f, 0.0f, 1.0f, 3.0f}, {2.0f, 0.0f, 1.0f, 3.0f}};
    SDL_RenderFillRectsF(renderer_, sides, 2);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(renderer_, &dst);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  };
  SDL_SetRenderTarget(renderer_, picture_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  kinds();
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  kinds();
  const SDL_Rect whole{0, 0, 8, 8};
  SDL_RenderCopy(renderer_, picture_, nullptr, &whole);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderTarget(renderer_, picture_);
  SDL_RenderClear(renderer_);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderFlush(renderer_);
  SDL_DestroyTexture(probe);
}

bool Renderer::AdoptWindowSize() {
  if (!window_ || !renderer_) return false;
  int w = 0, h = 0;
  WindowPixels(w, h);
  if (w <= 0 || h <= 0 || (w == width_ && h == height_)) return false;
  if (softwareWindow_) {
    // Larger than any display was at start (a new monitor): keep the size and scale.
    if (w > surface_->w || h > surface_->h) return false;
    width_ = w;
    height_ = h;
    target_ = nullptr;
    AimSoftwareDrawing();
    return true;
  }
  const int oldW = width_, oldH = height_;
  width_ = w;
  height_ = h;
  std::string error;
  if (!MakePicture(error)) {
    // Keep drawing at the old size rather than not at all.
    width_ = oldW;
    height_ = oldH;
    MakePicture(error);
    return false;
  }
  return true;
}

WindowFit Renderer::fit() const {
  if (!window_ || !renderer_) return WindowFit(width_, height_, width_, height_, width_, height_);
  int dw = width_, dh = height_, ww = 0, wh = 0;
  WindowPixels(dw, dh);
  SDL_GetWindowSize(window_, &ww, &wh);
  return WindowFit(width_, height_, dw, dh, ww, wh);
}

void Renderer::SetFullscreen(bool on) {
  if (!window_ || on == fullscreen()) return;
  if (on) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Not every video driver gives the window its own size back.
  if (!on && !maximised() && windowedW_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
}

bool Renderer::fullscreen() const {
  return window_ &&
         (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Renderer::Maximise() {
  if (window_) SDL_MaximizeWindow(window_);
}

bool Renderer::maximised() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED); }

void Renderer::WindowSize(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
}

void Renderer::SetFonts(std::string regular, std::string bold) {
  fontRegular_ = std::move(regular);
  fontBold_ = std::move(bold);
}

// A font on its way to a glyph sheet: its glyphs are rendered a few at a time, then laid out.
struct Renderer::FontBuild {
  TTF_Font* ttf = nullptr;
  std::unique_ptr<Font> font;
  std::array<SDL_Surface*, kGlyphCount> rendered{};
  int next = 0;  // the next glyph to render
  ~FontBuild() {
    for (SDL_Surface* g : rendered)
      if (g) SDL_FreeSurface(g);
    if (ttf) TTF_CloseFont(ttf);
  }
};

std::unique_ptr<Renderer::FontBuild> Renderer::StartFont(bool bold, int pixelSize) {
  if (!TTF_WasInit() && TTF_Init() != 0) throw AssetError(std::string("font system: ") + TTF_GetError());
  const std::string& path = bold && !fontBold_.empty() ? fontBold_ : fontRegular_;
  auto build = std::make_unique<FontBuild>();
  build->ttf = TTF_OpenFont(path.c_str(), pixelSize);
  if (!build->ttf) throw AssetError("font file " + path + ": " + TTF_GetError());
  build->font = std::make_unique<Font>();
  build->font->bold = bold;
  build->font->pixelSize = pixelSize;
  build->font->height = TTF_FontHeight(build->ttf);
  return build;
}

bool Renderer::RenderGlyphs(FontBuild& build, int count) {
  for (; build.next < kGlyphCount && count > 0; ++build.next, --count) {
    const Uint16 ch = static_cast<Uint16>(kFirstGlyph + build.next);
    int minx, maxx, miny, maxy, advance = 0;
    TTF_GlyphMetrics(build.ttf, ch, &minx, &maxx, &miny, &maxy, &advance);
    build.font->glyphs[build.next].advance = advance;
    build.rendered[build.next] = TTF_RenderGlyph_Blended(build.ttf, ch, SDL_Color{255, 255, 255, 255});
  }
  return build.next == kGlyphCount;
}

Renderer::Font& Renderer::FinishFont(FontBuild& build) {
  RenderGlyphs(build, kGlyphCount);
  std::unique_ptr<Font> font = std::move(build.font);
  // Every printable ASCII glyph in one texture, so drawing text never allocates. Glyphs sit in
  // rows as wide as they are, two clear pixels apart: a large size's sheet is megabytes.
  const int cell = font->height + 2;
  const auto& rendered = build.rendered;
  int widths = 0, widest = 0;
  for (const SDL_Surface* g : rendered) {
    if (!g) continue;
    const int w = std::min(g->w, cell) + 2;
    widths += w;
    widest = std::max(widest, w);
  }
  // About square: as wide as the rows are tall together.
  const int sheetW =
      std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(widths) * cell))));
  int rows = 1;
  for (int i = 0, x = 0; i < kGlyphCount; ++i) {
    if (!rendered[i]) continue;
    const int w = std::min(rendered[i]->w, cell) + 2;
    if (x + w > sheetW) {
      ++rows;
      x = 0;
    }
    x += w;
  }
  // Our own copies draw from the glyphs' alpha alone (they are white), never from a sheet of four
  // bytes a texel; only the system's renderer needs a texture.
  SDL_Surface* sheet = nullptr;
  if (surface_) {
    font->coveragePitch = sheetW;
    font->coverage = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(sheetW) * rows * cell);
  } else {
    sheet = SDL_CreateRGBSurfaceWithFormat(0, sheetW, rows * cell, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(sheet, nullptr, 0);
  }
  for (int i = 0, x = 0, y = 0; i < kGlyphCount; ++i) {
    SDL_Surface* g = rendered[i];
    if (!g) continue;
    const int w = std::min(g->w, cell);
    if (x + w + 2 > sheetW) {
      y += cell;
      x = 0;
    }
    SDL_Rect dst{x, y, w, std::min(g->h, cell)};
    SDL_Rect src{0, 0, dst.w, dst.h};
    if (sheet) {
      SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(g, &src, sheet, &dst);
    } else {
      CopyAlpha(*g, dst.w, dst.h, font->coverage.get() + static_cast<std::ptrdiff_t>(y) * sheetW + x, sheetW);
    }
    font->glyphs[i].src = dst;
    x += w + 2;
  }
  if (sheet) {
    font->texture = SDL_CreateTextureFromSurface(renderer_, sheet);
    SDL_SetTextureBlendMode(font->texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(sheet);
  }
  fonts_.push_back(std::move(font));
  return *fonts_.back();
}

Renderer::Font& Renderer::FontFor(bool bold, int pixelSize) {
  if (Font* known = FindFont(bold, pixelSize)) return *known;
  // Wanted now while it is being made over frames: made whole now.
  if (building_ && building_->font->bold == bold && building_->font->pixelSize == pixelSize) {
    const std::unique_ptr<FontBuild> build = std::move(building_);
    return FinishFont(*build);
  }
  const std::unique_ptr<FontBuild> build = StartFont(bold, pixelSize);
  return FinishFont(*build);
}

void Renderer::Tint(SDL_Texture* texture, const Color& c) {
  // Each change of a texture's tint makes the software renderer rebuild its blit map, which
  // allocates; most sprites share the plain white tint, so only real changes are passed on.
  const Uint8 r = Channel(c.r), g = Channel(c.g), b = Channel(c.b), a = Channel(c.a);
  TintState* slot = nullptr;
  for (TintState& t : tints_)
    if (t.texture == texture) slot = &t;
  if (!slot) {
    tints_.push_back({texture, 255, 255, 255, 255});
    slot = &tints_.back();
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  if (slot->r != r || slot->g != g || slot->b != b) {
    SDL_SetTextureColorMod(texture, r, g, b);
    slot->r = r;
    slot->g = g;
    slot->b = b;
  }
  if (slot->a != a) {
    SDL_SetTextureAlphaMod(texture, a);
    slot->a = a;
  }
}

namespace {
// Where a sprite lands in its camera's viewport, and how it is turned and mirrored.
struct Placed {
  SDL_FRect dst;
  float w, h;    // the drawn size before the edges snap
  float px, py;  // the pivot's fraction of the drawn size, after mirroring
  float angle;
  bool turned, mirrorX;
};

bool Place(const SpriteRenderer& s, float ppu, Vec2 camPos, float vpW, float vpH, Placed& out) {
  const Sprite* sp = s.sprite;
  const Transform& t = s.transform();
  const Vec3 p = t.position();
  const Vec2 scale = t.lossyScale();
  const Vec2 size = s.size();
  const float w = size.x * scale.x * ppu;
  const float h = size.y * scale.y * ppu;
  if (w <= 0.0f || h <= 0.0f) return false;
  out.w = w;
  out.h = h;
  out.mirrorX = s.flipX != t.mirrored();
  out.px = out.mirrorX ? 1.0f - sp->pivotX : sp->pivotX;
  out.py = s.flipY ? 1.0f - sp->pivotY : sp->pivotY;
  const float sx = vpW * 0.5f + (p.x - camPos.x) * ppu;
  const float sy = vpH * 0.5f - (p.y - camPos.y) * ppu;
  // Edges snap to whole pixels, each from its own world position, so tiles that meet in the
  // world meet on screen without a hairline between them.
  const float left = std::round(sx - out.px * w), right = std::round(sx + (1.0f - out.px) * w);
  const float top = std::round(sy - (1.0f - out.py) * h), bottom = std::round(sy + out.py * h);
  out.dst = {left, top, right - left, bottom - top};
  if (out.dst.w <= 0.0f || out.dst.h <= 0.0f) return false;
  out.angle = std::fmod(t.angle(), 360.0f);
  out.turned = std::fabs(out.angle) > 0.01f;
  return true;
}
}  // namespace

bool Renderer::HiddenUnderOpaqueSprites(float ppu, Vec2 camPos, int vpW, int vpH) const {
  // Opaque copies replace every pixel they cover; those spanning the viewport's height, side by
  // side across its width, leave nothing of what is under them to be seen.
  struct Span {
    float from, to;
  };
  Span spans[16];
  int count = 0;
  const float w = static_cast<float>(vpW), h = static_cast<float>(vpH);
  for (const DrawItem& it : items_) {
    const SpriteRenderer& s = *it.sprite;
    if (!s.sprite->opaque || !s.sprite->pagePixels || Channel(s.color.a) != 255) continue;
    Placed at{};
    if (!Place(s, ppu, camPos, w, h, at) || at.turned || at.dst.y > 0.0f || at.dst.y + at.dst.h < h) continue;
    const Span span{std::max(0.0f, at.dst.x), std::min(w, at.dst.x + at.dst.w)};
    if (span.to <= span.from) continue;
    if (count == 16) break;
    int i = count++;
    for (; i > 0 && spans[i - 1].from > span.from; --i) spans[i] = spans[i - 1];
    spans[i] = span;
  }
  float covered = 0.0f;
  for (int i = 0; i < count && spans[i].from <= covered; ++i) covered = std::max(covered, spans[i].to);
  return covered >= w;
}

void Renderer::DrawSprite(const SpriteRenderer& s, float ppu, Vec2 camPos, float vpX, float vpY, float vpW,
                          float vpH) {
  const Sprite* sp = s.sprite;
  if (!sp->texture && !sp->pagePixels && !(atlas_ && atlas_->Require(*sp))) return;
  Placed at{};
  if (!Place(s, ppu, camPos, vpW, vpH, at)) return;
  const SDL_FRect& dst = at.dst;
  const float w = at.w, h = at.h;
  const float px = at.px, py = at.py, angle = at.angle;
  const bool turned = at.turned, mirrorX = at.mirrorX;
  if (surface_ && sp->pagePixels) {
    const SoftwareBlitter::Image img = ImageOf(*sp);
    if (turned)
      blitter_.CopyTurned(img, vpX + dst.x, vpY + dst.y, dst.w, dst.h, -angle, px * w, (1.0f - py) * h,
                          TintOf(s.color), mirrorX, s.flipY);
    else
      blitter_.Copy(img, static_cast<int>(vpX + dst.x), static_cast<int>(vpY + dst.y),
                    static_cast<int>(dst.w), static_cast<int>(dst.h), TintOf(s.color), mirrorX, s.flipY);
    return;
  }
  const SDL_Rect src{sp->x, sp->y, sp->w, sp->h};
  Tint(sp->texture, s.color);
  if (!turned && !mirrorX && !s.flipY) {
    SDL_RenderCopyF(renderer_, sp->texture, &src, &dst);
    return;
  }
  const SDL_FPoint centre{px * w, (1.0f - py) * h};
  const int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (s.flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(renderer_, sp->texture, &src, &dst, turned ? -angle : 0.0, &centre,
                    static_cast<SDL_RendererFlip>(flip));
}

void Renderer::Gather(const Engine& engine, const Camera& cam) {
  const Layers& layers = engine.layers;
  const Rect view = cam.WorldView(width_, height_);
  items_.clear();
  for (SpriteRenderer* s : engine.sprites()) {
    if (!s->enabled() || !s->sprite || !cam.DrawsLayer(s->gameObject()->layer())) continue;
    if (!s->Bounds().Overlaps(view)) continue;
    items_.push_back({layers.SortingRank(s->sortingLayer), s->sortingOrder, s->creationRank(), s});
  }
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
  });
}

void Renderer::UseAtlas(SpriteAtlas& atlas) { atlas_ = &atlas; }

void Renderer::Draw(Engine& engine) {
  if (atlas_) atlas_->Update();
  // Drawing ourselves, an opaque interface image over the whole picture hides the cameras and
  // the interface before it.
  uiCover_ = nullptr;
  coverDecoding_ = false;
  if (surface_)
    for (const Canvas* c : engine.canvases()) FindUiCover(*c, *c->gameObject());
  // Until a first frame shows, a frame whose whole-picture image (the start-up cover) is still
  // decoding shows nothing: the window stays black, rather than the frame wait for the image or
  // show what it is there to hide.
  holdBack_ = !uiCover_ && coverDecoding_;
  if (holdBack_) return;
  if (softwareWindow_) {
    if (!windowTaken_) TakeWindowImage();
    AimSoftwareDrawing();
  }
  if (!renderer_) return;
  if (picture_) SDL_SetRenderTarget(renderer_, picture_);
  blitter_.BeginFrame();
  const SDL_Rect whole{0, 0, width_, height_};
  SDL_RenderSetViewport(renderer_, &whole);
  SDL_RenderSetClipRect(renderer_, nullptr);

  Camera* cams[32];
  int camCount = 0;
  for (Camera* c : engine.cameras())
    if (camCount < 32) cams[camCount++] = c;
  // Insertion sort: stable, and unlike std::stable_sort it needs no scratch memory.
  for (int i = 1; i < camCount; ++i)
    for (int j = i; j > 0 && cams[j - 1]->depth > cams[j]->depth; --j) std::swap(cams[j - 1], cams[j]);

  // A first camera that fills the whole picture with its background makes a clear to black
  // redundant: clear straight to its colour instead and skip its fill, one full pass fewer.
  int firstFilled = -1;
  for (int ci = 0; ci < camCount; ++ci) {
    const PixelRect vp = cams[ci]->PixelViewport(width_, height_);
    if (vp.w <= 0 || vp.h <= 0) continue;
    if (cams[ci]->clear && vp.x <= 0 && vp.y <= 0 && vp.x + vp.w >= width_ && vp.y + vp.h >= height_)
      firstFilled = ci;
    break;
  }
  // With no interface cover, the last camera over the whole picture whose opaque sprites hide
  // all of it hides everything drawn before it, the clear included: drawing starts there.
  int first = -1;
  if (uiCover_) {
    first = camCount;
    KeepUnderCover(engine, cams, camCount);
  } else if (surface_) {
    for (int ci = camCount - 1; ci >= 0; --ci) {
      const PixelRect vp = cams[ci]->PixelViewport(width_, height_);
      if (vp.w <= 0 || vp.h <= 0 || vp.x > 0 || vp.y > 0 || vp.x + vp.w < width_ || vp.y + vp.h < height_)
        continue;
      Gather(engine, *cams[ci]);
      const Vec3 cp = cams[ci]->transform().position();
      if (HiddenUnderOpaqueSprites(cams[ci]->PixelsPerUnit(width_, height_), {cp.x, cp.y}, vp.w, vp.h)) {
        first = ci;
        firstFilled = -1;
      }
      break;
    }
  }
  if (first < 0) {
    if (firstFilled >= 0) {
      const Color& bg = cams[firstFilled]->background;
      SDL_SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    } else {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    }
    if (softwareWindow_) {
      // A clear would wipe the whole room kept for larger windows, not just the picture.
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(renderer_, nullptr);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    } else {
      SDL_RenderClear(renderer_);
    }
  }

  for (int ci = std::max(first, 0); ci < camCount; ++ci) {
    Camera& cam = *cams[ci];
    const PixelRect vp = cam.PixelViewport(width_, height_);
    if (vp.w <= 0 || vp.h <= 0) continue;
    const SDL_Rect vpr{vp.x, vp.y, vp.w, vp.h};
    SDL_RenderSetViewport(renderer_, &vpr);
    // SDL's clip rectangle is relative to the viewport.
    const SDL_Rect clip{0, 0, vp.w, vp.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    // The camera drawing starts with was gathered, and found hidden, already.
    if (ci != first) Gather(engine, cam);
    const float ppu = cam.PixelsPerUnit(width_, height_);
    const Vec3 cp = cam.transform().position();
    if (cam.clear && ci != firstFilled && ci != first &&
        !(surface_ && HiddenUnderOpaqueSprites(ppu, {cp.x, cp.y}, vp.w, vp.h))) {
      // Opaque: blending it would give the same pixels at a higher price.
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, Channel(cam.background.r), Channel(cam.background.g),
                             Channel(cam.background.b), 255);
      SDL_RenderFillRect(renderer_, nullptr);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    if (surface_) {
      // SDL's own fills land before ours do.
      SDL_RenderFlush(renderer_);
      blitter_.Clip(vp.x, vp.y, vp.w, vp.h);
    }
    DrawGathered(cam, vp, false);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderSetViewport(renderer_, &whole);
  blitter_.Unclip();
  for (Canvas* c : engine.canvases()) DrawCanvas(engine, *c);
  if (const PointerHandler* f = engine.focused(); f && !engine.canvases().empty())
    DrawFocus(*engine.canvases().back(), *f);
}

void Renderer::KeepUnderCover(const Engine& engine, Camera* const* cams, int camCount) {
  if (!surface_) return;
  // What the cover hides shows the frame it goes: the stretches it will need are kept over the
  // frames before, so that frame only blends them.
  blitter_.OnlyKeep(true);
  for (int ci = 0; ci < camCount; ++ci) {
    const Camera& cam = *cams[ci];
    const PixelRect vp = cam.PixelViewport(width_, height_);
    if (vp.w <= 0 || vp.h <= 0) continue;
    blitter_.Clip(vp.x, vp.y, vp.w, vp.h);
    Gather(engine, cam);
    // Only from pages already in: one still decoding is not waited for.
    DrawGathered(cam, vp, true);
  }
  blitter_.Unclip();
  blitter_.OnlyKeep(false);
}

void Renderer::DrawGathered(const Camera& cam, const PixelRect& vp, bool pagesInOnly) {
  const float ppu = cam.PixelsPerUnit(width_, height_);
  const Vec3 cp = cam.transform().position();
  for (const DrawItem& it : items_)
    if (!pagesInOnly || it.sprite->sprite->pagePixels)
      DrawSprite(*it.sprite, ppu, {cp.x, cp.y}, static_cast<float>(vp.x), static_cast<float>(vp.y),
                 static_cast<float>(vp.w), static_cast<float>(vp.h));
}

void Renderer::DrawFocus(const Canvas& canvas, const PointerHandler& focus) {
  const float ppu = canvas.PixelsPerUnit(height_);
  const Vec3 p = focus.transform().position();
  const Vec2 centre = canvas.CanvasToScreen({p.x, p.y}, width_, height_);
  const Vec2 size = focus.HitSize();
  const float w = size.x * ppu, h = size.y * ppu;
  const float thick = std::max(2.0f, static_cast<float>(height_) / 150.0f);
  SDL_SetRenderDrawColor(renderer_, 255, 214, 64, 255);
  // A frame just outside the button, clamped so a full-screen area still shows one.
  const float l = std::max(0.0f, centre.x - w * 0.5f - thick),
              t = std::max(0.0f, centre.y - h * 0.5f - thick);
  const float r = std::min(static_cast<float>(width_), centre.x + w * 0.5f + thick);
  const float b = std::min(static_cast<float>(height_), centre.y + h * 0.5f + thick);
  const SDL_FRect sides[4] = {
      {l, t, r - l, thick}, {l, b - thick, r - l, thick}, {l, t, thick, b - t}, {r - thick, t, thick, b - t}};
  SDL_RenderFillRectsF(renderer_, sides, 4);
}

void Renderer::DrawCanvas(Engine& engine, const Canvas& canvas) {
  DrawUiObject(engine, canvas, *canvas.gameObject());
}

SDL_FRect Renderer::ImageRect(const Canvas& canvas, const GameObject& go, const UiImage& img) const {
  const float ppu = canvas.PixelsPerUnit(height_);
  const Vec3 p = go.transform.position();
  const Vec2 centre = canvas.CanvasToScreen({p.x, p.y}, width_, height_);
  const Vec2 scale = go.transform.lossyScale();
  const float w = img.size.x * scale.x * ppu;
  const float h = img.size.y * scale.y * ppu;
  return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
}

void Renderer::FindUiCover(const Canvas& canvas, const GameObject& go) {
  if (!go.activeInHierarchy()) return;
  const UiImage* img = go.GetComponent<UiImage>();
  const Sprite* sp = img && img->enabled() ? img->sprite : nullptr;
  // A cover in, or (only before the window first shows) one on its way.
  const bool in = sp && sp->opaque && sp->pagePixels && Channel(img->color.a) == 255 &&
                  std::fabs(go.transform.angle()) <= 0.01f;
  const bool coming = sp && !sp->pagePixels && softwareWindow_ && !shown_ && atlas_ && atlas_->Decoding(*sp);
  if (in || coming) {
    const SDL_FRect r = ImageRect(canvas, go, *img);
    // The pixels the copy covers, as it takes them, toward zero.
    const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
    if (x <= 0 && y <= 0 && x + static_cast<int>(r.w) >= width_ && y + static_cast<int>(r.h) >= height_) {
      if (in)
        uiCover_ = &go;
      else
        coverDecoding_ = true;
    }
  }
  for (const GameObject* child : go.children()) FindUiCover(canvas, *child);
}

void Renderer::DrawUiObject(Engine& engine, const Canvas& canvas, GameObject& go) {
  if (!go.activeInHierarchy()) return;
  if (&go == uiCover_) uiCover_ = nullptr;
  const float ppu = canvas.PixelsPerUnit(height_);
  const Vec3 p = go.transform.position();
  const Vec2 centre = canvas.CanvasToScreen({p.x, p.y}, width_, height_);
  const Vec2 scale = go.transform.lossyScale();
  // Under the cover nothing of it would show: at most a copy from a page already in is kept
  // for when it does.
  const bool covered = uiCover_ != nullptr;
  if (const UiImage* img = go.GetComponent<UiImage>();
      img && img->enabled() && (!covered || (surface_ && img->sprite && img->sprite->pagePixels))) {
    const SDL_FRect dst = ImageRect(canvas, go, *img);
    if (img->sprite && !img->sprite->texture && !img->sprite->pagePixels && atlas_)
      atlas_->Require(*img->sprite);
    if (img->sprite && surface_ && img->sprite->pagePixels) {
      const float angle = go.transform.angle();
      blitter_.OnlyKeep(covered);
      // Whole pixels the way SDL takes a float rectangle, toward zero.
      if (std::fabs(angle) > 0.01f)
        blitter_.CopyTurned(ImageOf(*img->sprite), dst.x, dst.y, dst.w, dst.h, -angle, dst.w * 0.5f,
                            dst.h * 0.5f, TintOf(img->color), img->flipX, false);
      else
        blitter_.Copy(ImageOf(*img->sprite), static_cast<int>(dst.x), static_cast<int>(dst.y),
                      static_cast<int>(dst.w), static_cast<int>(dst.h), TintOf(img->color), img->flipX,
                      false);
      blitter_.OnlyKeep(false);
    } else if (img->sprite && img->sprite->texture) {
      const Sprite* sp = img->sprite;
      const SDL_Rect src{sp->x, sp->y, sp->w, sp->h};
      Tint(sp->texture, img->color);
      const float angle = go.transform.angle();
      if (std::fabs(angle) > 0.01f || img->flipX)
        SDL_RenderCopyExF(renderer_, sp->texture, &src, &dst, -angle, nullptr,
                          img->flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
      else
        SDL_RenderCopyF(renderer_, sp->texture, &src, &dst);
    } else if (!img->sprite) {
      SDL_SetRenderDrawColor(renderer_, Channel(img->color.r), Channel(img->color.g), Channel(img->color.b),
                             Channel(img->color.a));
      SDL_RenderFillRectF(renderer_, &dst);
      if (surface_) SDL_RenderFlush(renderer_);
    }
  }
  if (const UiText* text = go.GetComponent<UiText>();
      !uiCover_ && text && text->enabled() && !text->text().empty())
    DrawText(*text, centre, scale.y, ppu);
  for (GameObject* child : go.children()) DrawUiObject(engine, canvas, *child);
}

namespace {
int TextPixelSize(const UiText& text, float ppu) {
  return std::max(4, static_cast<int>(std::lround(text.fontSize * ppu)));
}
// A text drawn larger than its size (a score that pops) takes a second sheet baked at the
// largest size it reaches and drawn down: filtered down, glyphs stay crisp at every size between,
// and no font is built mid-play.
int LargestPixelSize(const UiText& text, float ppu) {
  return std::max(TextPixelSize(text, ppu),
                  static_cast<int>(std::lround(text.fontSize * ppu * std::max(1.0f, text.largestScale))));
}
}  // namespace

void Renderer::PrepareFonts(const Engine& engine) {
  if (!renderer_ || fontRegular_.empty()) return;
  laterFonts_.clear();
  // Built over the next frames, the shown texts' first (the list is taken from its end). A text
  // drawn before its font is done has it finished as it is drawn; one that does not show yet,
  // such as everything under the start-up cover, keeps nobody waiting.
  for (const bool shown : {false, true})
    for (const Canvas* c : engine.canvases()) PrepareFontsUnder(*c, *c->gameObject(), shown);
}

Renderer::Font* Renderer::FindFont(bool bold, int pixelSize) const {
  for (const auto& f : fonts_)
    if (f->bold == bold && f->pixelSize == pixelSize) return f.get();
  return nullptr;
}

void Renderer::PrepareFontsUnder(const Canvas& canvas, const GameObject& go, bool shown) {
  if (const UiText* text = go.GetComponent<UiText>();
      text && (go.activeInHierarchy() && text->enabled()) == shown) {
    const float ppu = canvas.PixelsPerUnit(height_);
    for (const int size : {TextPixelSize(*text, ppu), LargestPixelSize(*text, ppu)}) {
      if (FindFont(text->bold, size)) continue;
      // Once in the list, at the place of its last asker: a shown text's font goes to the end.
      std::erase(laterFonts_, LaterFont{text->bold, size});
      laterFonts_.push_back({text->bold, size});
    }
  }
  for (const GameObject* child : go.children()) PrepareFontsUnder(canvas, *child, shown);
}

void Renderer::PrepareOneLaterFont() {
  if (!building_) {
    while (!laterFonts_.empty() && FindFont(laterFonts_.back().bold, laterFonts_.back().pixelSize))
      laterFonts_.pop_back();
    if (laterFonts_.empty()) return;
    const LaterFont next = laterFonts_.back();
    laterFonts_.pop_back();
    building_ = StartFont(next.bold, next.pixelSize);
  }
  // A large size's glyphs take several milliseconds together: a few a frame keep each frame short.
  if (RenderGlyphs(*building_, kLaterGlyphsPerFrame)) {
    const std::unique_ptr<FontBuild> build = std::move(building_);
    FinishFont(*build);
  }
}

void Renderer::DrawText(const UiText& text, Vec2 centrePx, float scale, float ppu) {
  const int pixelSize = TextPixelSize(text, ppu);
  const int sheetSize = scale > 1.0f ? LargestPixelSize(text, ppu) : pixelSize;
  Font& font = FontFor(text.bold, sheetSize);
  int width = 0;
  for (char c : text.text()) {
    const int gi = static_cast<unsigned char>(c) - kFirstGlyph;
    width += font.glyphs[gi >= 0 && gi < kGlyphCount ? gi : '?' - kFirstGlyph].advance;
  }
  const float k = scale * static_cast<float>(pixelSize) / static_cast<float>(sheetSize);
  float x = centrePx.x;
  if (text.align == UiText::Align::Center) x -= static_cast<float>(width) * k * 0.5f;
  if (text.align == UiText::Align::Right) x -= static_cast<float>(width) * k;
  const float y = centrePx.y - static_cast<float>(font.height) * k * 0.5f;
  const bool ours = surface_ && font.coverage;
  SoftwareBlitter::Image sheet{};
  sheet.coverage = font.coverage.get();
  sheet.pitch = font.coveragePitch;
  auto run = [&](float ox, float oy, const Color& c) {
    if (!ours) Tint(font.texture, c);
    float pen = x + ox;
    for (char ch : text.text()) {
      int gi = static_cast<unsigned char>(ch) - kFirstGlyph;
      if (gi < 0 || gi >= kGlyphCount) gi = '?' - kFirstGlyph;
      const auto& g = font.glyphs[gi];
      const SDL_FRect dst{pen, y + oy, static_cast<float>(g.src.w) * k, static_cast<float>(g.src.h) * k};
      if (g.src.w > 0 && ours) {
        SoftwareBlitter::Image glyph = sheet;
        glyph.x = g.src.x;
        glyph.y = g.src.y;
        glyph.w = g.src.w;
        glyph.h = g.src.h;
        blitter_.Copy(glyph, static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h), TintOf(c));
      } else if (g.src.w > 0) {
        SDL_RenderCopyF(renderer_, font.texture, &g.src, &dst);
      }
      pen += static_cast<float>(g.advance) * k;
    }
  };
  if (text.outline) {
    const float o = std::max(1.0f, static_cast<float>(sheetSize) * k / 16.0f);
    const Color dark{0.08f, 0.06f, 0.1f, text.color.a};
    run(-o, 0, dark);
    run(o, 0, dark);
    run(0, -o, dark);
    run(0, o, dark);
  }
  run(0, 0, text.color);
}

void Renderer::Present() {
  if (!renderer_ || holdBack_) return;
  if (softwareWindow_) {
    PresentSoftware();
    shown_ = true;
    return;
  }
  if (picture_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const PixelRect r = fit().picture();
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    // The picture is opaque and copied without blending: bars need a clear, a full fit does not.
    if (r.x > 0 || r.y > 0 || r.x + r.w < outW || r.y + r.h < outH) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    const SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_RenderCopy(renderer_, picture_, nullptr, &dst);
  }
  SDL_RenderPresent(renderer_);
}

namespace {
// Four bytes a pixel with red, green and blue in the same places: a row of one is a row of the
// other, whatever the fourth byte means.
bool SameColourLayout(const SDL_PixelFormat& a, const SDL_PixelFormat& b) {
  return a.BytesPerPixel == 4 && b.BytesPerPixel == 4 && a.Rmask == b.Rmask && a.Gmask == b.Gmask &&
         a.Bmask == b.Bmask;
}
}  // namespace

void Renderer::AimSoftwareDrawing() {
  if (sharedWanted_ && (shared_.width() != width_ || shared_.height() != height_)) OpenSharedImages();
  if (shared_.isOpen()) {
    if (sharedShown_) drawInto_ ^= 1;
    sharedShown_ = false;
    SDL_Surface* want = sharedSurfaces_[static_cast<std::size_t>(drawInto_)];
    if (want == target_) return;
    if (renderer_ && renderer_ != sharedRenderers_[0] && renderer_ != sharedRenderers_[1])
      SDL_DestroyRenderer(renderer_);
    renderer_ = sharedRenderers_[static_cast<std::size_t>(drawInto_)];
    target_ = want;
    targetPixels_ = want->pixels;
    blitter_.Target(static_cast<Uint32*>(want->pixels), want->pitch / 4, width_, height_);
    return;
  }
  // A window the picture's size is drawn in place: no copy of the picture into it each frame,
  // and the picture's own memory is never touched. The window's surface is remade by SDL after a
  // resize, at the next time it is asked for.
  SDL_Surface* want = surface_;
  if (SDL_Surface* screen = SDL_GetWindowSurface(window_);
      screen && screen->w == width_ && screen->h == height_ &&
      SameColourLayout(*screen->format, *surface_->format) && !SDL_MUSTLOCK(screen))
    want = screen;
  if (want == target_ && want->pixels == targetPixels_) return;
  // SDL may have freed the old target already: its drawer goes before anything else is done.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = SurfaceDrawer(want);
  if (!renderer_ && want != surface_) renderer_ = SurfaceDrawer(want = surface_);
  target_ = renderer_ ? want : nullptr;
  targetPixels_ = target_ ? target_->pixels : nullptr;
  if (!renderer_) return;
  blitter_.Target(static_cast<Uint32*>(want->pixels), want->pitch / 4, width_, height_);
}

bool Renderer::OpenSharedImages() {
  CloseSharedImages();
  if (shared_.Open(window_, width_, height_)) {
    bool made = true;
    for (std::size_t i = 0; i < 2 && made; ++i) {
      sharedSurfaces_[i] =
          SDL_CreateRGBSurfaceWithFormatFrom(shared_.pixels(static_cast<int>(i)), width_, height_, 32,
                                             shared_.pitch() * 4, SDL_PIXELFORMAT_ARGB8888);
      if (sharedSurfaces_[i]) {
        SDL_SetSurfaceBlendMode(sharedSurfaces_[i], SDL_BLENDMODE_NONE);
        sharedRenderers_[i] = SurfaceDrawer(sharedSurfaces_[i]);
      }
      made = sharedRenderers_[i] != nullptr;
    }
    if (made) {
      drawInto_ = 0;
      sharedShown_ = false;
      return true;
    }
  }
  // Not to be tried again: the window goes on with SDL's surface.
  CloseSharedImages();
  sharedWanted_ = false;
  return false;
}

void Renderer::ReleaseWindowImages() {
  CloseSharedImages();
  sharedWanted_ = false;
}

void Renderer::CloseSharedImages() {
  if (renderer_ && (renderer_ == sharedRenderers_[0] || renderer_ == sharedRenderers_[1])) {
    renderer_ = nullptr;
    target_ = nullptr;
    targetPixels_ = nullptr;
  }
  for (std::size_t i = 0; i < 2; ++i) {
    if (sharedRenderers_[i]) SDL_DestroyRenderer(sharedRenderers_[i]);
    if (sharedSurfaces_[i]) SDL_FreeSurface(sharedSurfaces_[i]);
    sharedRenderers_[i] = nullptr;
    sharedSurfaces_[i] = nullptr;
  }
  shared_.Close();
}

void Renderer::TakeWindowImage() {
  windowTaken_ = true;
  if (shared_.isOpen()) {
    // Fresh shared memory is zeroed, which is black already.
    for (int i = 0; i < 2; ++i)
      TakePagesAtOnce(shared_.pixels(i), static_cast<std::size_t>(shared_.pitch()) * 4 *
                                             static_cast<std::size_t>(shared_.height()));
    return;
  }
  SDL_Surface* screen = SDL_GetWindowSurface(window_);
  if (!screen) return;
  TakePagesAtOnce(screen->pixels,
                  static_cast<std::size_t>(screen->pitch) * static_cast<std::size_t>(screen->h));
  // Without shared memory SDL's image is not cleared; a frame drawn in place covers it only
  // where it draws.
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
}

void Renderer::PresentSoftware() {
  SDL_RenderFlush(renderer_);
  if (shared_.isOpen() && target_ == sharedSurfaces_[static_cast<std::size_t>(drawInto_)]) {
    int w = 0, h = 0;
    WindowPixels(w, h);
    if (w == width_ && h == height_) {
      shared_.Show(drawInto_, width_, height_);
      sharedShown_ = true;
      return;
    }
  }
  // A window not (yet) the picture's size shows it scaled, through SDL's surface.
  SDL_Surface* screen = SDL_GetWindowSurface(window_);
  if (!screen) return;
  if (screen == target_) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  SDL_Surface* from = target_ ? target_ : surface_;
  const PixelRect r = fit().picture();
  SDL_Rect src{0, 0, width_, height_};
  SDL_Rect dst{r.x, r.y, r.w, r.h};
  if (r.x > 0 || r.y > 0 || r.x + r.w < screen->w || r.y + r.h < screen->h)
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
  if (r.w == width_ && r.h == height_ && SameColourLayout(*screen->format, *from->format) &&
      !SDL_MUSTLOCK(screen)) {
    // Row copies: SDL converts pixel by pixel whenever the two formats differ at all, even when
    // only in whether the fourth byte is alpha.
    const int x0 = std::max(0, dst.x), y0 = std::max(0, dst.y);
    const int w = std::min(width_, screen->w - x0), h = std::min(height_, screen->h - y0);
    for (int y = 0; y < h; ++y)
      std::memcpy(
          static_cast<unsigned char*>(screen->pixels) + static_cast<std::ptrdiff_t>(y0 + y) * screen->pitch +
              static_cast<std::ptrdiff_t>(x0) * 4,
          static_cast<const unsigned char*>(from->pixels) + static_cast<std::ptrdiff_t>(y) * from->pitch,
          static_cast<std::size_t>(std::max(0, w)) * 4);
  } else if (r.w == width_ && r.h == height_) {
    SDL_BlitSurface(from, &src, screen, &dst);
  } else if (screen->format->format == from->format->format)
    SDL_SoftStretchLinear(from, &src, screen, &dst);
  else
    SDL_BlitScaled(from, &src, screen, &dst);
  SDL_UpdateWindowSurface(window_);
}

bool Renderer::SaveScreenshot(const std::string& path, std::string& error) {
  if (!renderer_) {
    error = "no renderer";
    return false;
  }
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) {
    error = SDL_GetError();
    return false;
  }
  // The picture itself, not the window: the same pixels whatever the window's size.
  if (picture_) SDL_SetRenderTarget(renderer_, picture_);
  SDL_RenderSetViewport(renderer_, nullptr);
  const SDL_Rect whole{0, 0, width_, height_};
  bool ok = SDL_RenderReadPixels(renderer_, &whole, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (!ok)
    error = SDL_GetError();
  else
    ok = WritePng(path, static_cast<const std::uint32_t*>(shot->pixels), width_, height_, shot->pitch / 4,
                  error);
  if (picture_) SDL_SetRenderTarget(renderer_, nullptr);
  SDL_FreeSurface(shot);
  return ok;
}
