#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/MathUtil.h"
#include "platform/SharedWindowImages.h"
#include "platform/SoftwareBlitter.h"
#include "platform/SpriteAtlas.h"
#include "platform/WindowFit.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FRect;
class Engine;
class SpriteRenderer;
class GameObject;
class Camera;
class Canvas;
class UiImage;
class UiText;
class PointerHandler;

/// Draws the cameras' sprites and the canvas into a picture of the screen's size: headless a
/// software surface, in a window a texture that is then shown scaled and centred in the
/// window, whatever size the player gives it, so that screenshots look the same everywhere.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Opens a window (headless == false) or a software surface. Returns false with a message.
  bool Open(bool headless, int width, int height, const std::string& title, std::string& error);
  bool isOpen() const { return renderer_ != nullptr; }
  bool shown() const { return shown_; }  ///< a software window has had a frame presented
  /// Gives back the window's shared images, before the video system closes its display.
  void ReleaseWindowImages();
  /// Whether Open(headless, ...) will draw sprites from the atlas's pages in memory rather than
  /// from textures, known before it is called.
  static bool DrawsFromMemory(bool headless) { return headless || PrefersSoftwareDrawing(); }
  bool headless() const { return window_ == nullptr; }
  SDL_Renderer* sdl() const { return renderer_; }
  SDL_Window* window() const { return window_; }
  /// The picture's size: the screen the game lays out for.
  int width() const { return width_; }
  int height() const { return height_; }

  /// Makes the picture the window's present pixel size (a scene load does, so that the game
  /// lays out for the new shape); true when it changed.
  bool AdoptWindowSize();
  /// Where the picture lies in the window now, and how window points map onto it.
  WindowFit fit() const;
  /// Desktop fullscreen (the desktop's own resolution, no mode change).
  void SetFullscreen(bool on);
  bool fullscreen() const;
  void Maximise();
  bool maximised() const;
  /// The window's size in its own coordinates; zero headless.
  void WindowSize(int& w, int& h) const;

  /// Fonts for texts; missing files are an asset error at first use.
  void SetFonts(std::string regular, std::string bold);
  /// Lists the glyph sheets every interface text under the live canvases needs, shown or hidden,
  /// to be built over the next frames, the shown texts' first: a panel appearing mid-run does not
  /// stop the game to build a font, and a build does not wait for any.
  void PrepareFonts(const Engine& engine);
  /// Builds a few glyphs of the sheets the last PrepareFonts listed; called once a frame.
  void PrepareOneLaterFont();
  /// Glyph sheets made so far, one per font and size.
  std::size_t fontsMade() const { return fonts_.size(); }

  /// Sprites drawn from the atlas's own pages: a page not yet in memory is waited for when a
  /// sprite of it is drawn.
  void UseAtlas(SpriteAtlas& atlas);

  void Draw(Engine& engine);
  void Present();
  /// Writes what was last drawn as a PNG.
  bool SaveScreenshot(const std::string& path, std::string& error);

 private:
  struct DrawItem {
    int rank;
    int order;
    std::uint64_t sequence;
    SpriteRenderer* sprite;
  };
  struct Font;
  struct TintState {
    SDL_Texture* texture;
    unsigned char r, g, b, a;
  };
  struct FontBuild;
  Font& FontFor(bool bold, int pixelSize);
  std::unique_ptr<FontBuild> StartFont(bool bold, int pixelSize);
  /// Renders up to count more of the build's glyphs; true when all are rendered.
  static bool RenderGlyphs(FontBuild& build, int count);
  Font& FinishFont(FontBuild& build);
  void Tint(SDL_Texture* texture, const Color& c);
  /// The sprites the camera sees, in drawing order, into items_.
  void Gather(const Engine& engine, const Camera& cam);
  /// Whether the gathered sprites include opaque ones that hide the whole viewport.
  bool HiddenUnderOpaqueSprites(float ppu, Vec2 camPos, int vpW, int vpH) const;
  void DrawSprite(const SpriteRenderer& s, float ppu, Vec2 camPos, float vpX, float vpY, float vpW,
                  float vpH);
  void DrawCanvas(Engine& engine, const Canvas& canvas);
  /// The sprites last gathered, drawn in the camera's viewport; with pagesInOnly, those whose
  /// page is not in yet are left out rather than waited for.
  void DrawGathered(const Camera& cam, const PixelRect& vp, bool pagesInOnly);
  /// Under an interface cover over the whole picture: the cameras' stretches kept, nothing drawn.
  void KeepUnderCover(const Engine& engine, Camera* const* cams, int camCount);
  void DrawFocus(const Canvas& canvas, const PointerHandler& focus);
  void DrawUiObject(Engine& engine, const Canvas& canvas, GameObject& go);
  /// Where an interface image lands on the picture, before whole pixels are taken.
  SDL_FRect ImageRect(const Canvas& canvas, const GameObject& go, const UiImage& img) const;
  /// The last opaque interface image over the whole picture under go, into uiCover_; before a
  /// software window first shows, one whose page is still decoding sets coverDecoding_.
  void FindUiCover(const Canvas& canvas, const GameObject& go);
  void DrawText(const UiText& text, Vec2 centrePx, float scale, float ppu);
  void PrepareFontsUnder(const Canvas& canvas, const GameObject& go, bool shown);
  Font* FindFont(bool bold, int pixelSize) const;
  struct LaterFont {
    bool bold;
    int pixelSize;
    bool operator==(const LaterFont&) const = default;
  };
  bool MakePicture(std::string& error);
  bool MakeSoftwarePicture(int roomW, int roomH, std::string& error);
  static bool PrefersSoftwareDrawing();
  /// The window's size in device pixels, what the picture is fitted into.
  void WindowPixels(int& w, int& h) const;
  /// Points the software drawing at the window's own image when it is the picture's size (one
  /// of the two shared ones, the other than last shown, or SDL's surface), else at the picture;
  /// picks again when the window's image is remade.
  void AimSoftwareDrawing();
  /// Makes the two shared window images at the picture's size, each with SDL's drawer over it;
  /// false, with none, when the window cannot have them.
  bool OpenSharedImages();
  void CloseSharedImages();
  /// Takes the window's image from the system and blackens it, once, before the first drawing.
  void TakeWindowImage();
  void PresentSoftware();
  void WarmUp();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SpriteAtlas::PageMemory surfacePixels_;  ///< surface_'s, touched only where drawn
  SDL_Surface* target_ = nullptr;          ///< what software drawing goes into: surface_ or the window's
  void* targetPixels_ = nullptr;           ///< target_'s pixels when it was aimed at
  SDL_Texture* picture_ = nullptr;
  bool softwareWindow_ = false;
  SharedWindowImages shared_;  ///< the window's own images, where the X server shares memory
  std::array<SDL_Surface*, 2> sharedSurfaces_{};
  std::array<SDL_Renderer*, 2> sharedRenderers_{};
  bool sharedWanted_ = false;  ///< a software window tries the shared images, until one fails
  int drawInto_ = 0;           ///< the shared image the frame draws into
  bool sharedShown_ = false;   ///< that one went to the window: the next frame draws the other
  int windowedW_ = 0;          ///< the window's size before it went fullscreen
  int windowedH_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<DrawItem> items_;
  // The interface image that hides all drawn before it this frame, until drawing reaches it.
  const GameObject* uiCover_ = nullptr;
  bool coverDecoding_ = false;
  bool shown_ = false;        ///< a software window has had a frame presented
  bool windowTaken_ = false;  ///< the window's image has been taken and blackened
  bool holdBack_ = false;     ///< this frame shows nothing: Present leaves the window alone
  std::vector<TintState> tints_;
  std::string fontRegular_;
  std::string fontBold_;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::vector<LaterFont> laterFonts_;
  std::unique_ptr<FontBuild> building_;  ///< the later font being made over frames
  static constexpr int kLaterGlyphsPerFrame = 24;
  SoftwareBlitter blitter_;  ///< draws the headless surface's copies
  SpriteAtlas* atlas_ = nullptr;
};
