#pragma once

#include "platform/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;

/// The cooked sprite pages and their index. Sprite pointers stay valid until the next Load or
/// until the atlas is destroyed; destroy it before the renderer its textures belong to.
class SpriteAtlas {
 public:
  /// Bounds on what an index may ask for, checked before anything is allocated for it.
  static constexpr int kMaxPageSide = 8192;
  static constexpr std::uintmax_t kMaxIndexBytes = 16u << 20;
  static constexpr int kMaxIndexDepth = 16;
  /// Named page groups an index may have: a keeper's groups are bits of one word.
  static constexpr int kMaxGroups = 64;

  SpriteAtlas();
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;
  SpriteAtlas(SpriteAtlas&&) noexcept;
  SpriteAtlas& operator=(SpriteAtlas&&) noexcept;

  /// Loads atlas.json and its pages from the folder. With renderer == nullptr only the index is
  /// read and each page's PNG is still checked to exist and decode. Throws AssetError naming the
  /// file on a missing or corrupt index or page; on a throw the atlas keeps what it had.
  void Load(const std::string& folder, SDL_Renderer* renderer);

  /// As Load without a renderer, except that the pages' pixels are decode-checked on a worker
  /// thread while the caller goes on: for a run that never draws.
  void LoadCheckingLater(const std::string& folder);

  /// As Load, for a renderer that draws sprites from memory rather than textures: the index and
  /// the pages' headers are read and checked, and the pages of group "" (below) decode into
  /// memory the atlas owns, all on worker threads while the caller goes on. Nothing of the
  /// folder is served until FinishLoading.
  void StartLoadingPixels(const std::string& folder);

  /// Serves StartLoadingPixels' sprites. Throws AssetError as Load does for a bad index or page
  /// header, and the atlas then keeps what it had. With waitForPixels, first waits for the pages
  /// of group "" and throws the same way for one that did not decode; without, the sprites are
  /// served at once and those pages come in as they decode (Update, Require), which then throw
  /// AssetError for one that did not. Does nothing when no load was started.
  void FinishLoading(bool waitForPixels = true);

  /// Pages held in the atlas's own memory (StartLoadingPixels) belong to a group: "" for the art
  /// shown at any time, a stage's or a panel's name for theirs. Only group "" is decoded at load.
  /// Each keeper (a name of the caller's) says which groups it may show next: a page is held
  /// while a keeper keeps its group, or once a sprite of it was drawn until ForgetKeepers, and
  /// pages kept and missing decode on a worker while the caller goes on. Nothing for an atlas
  /// drawn from textures or not drawn.
  void KeepGroups(std::string_view keeper, std::span<const std::string_view> groups);
  void KeepAll(std::string_view keeper);
  /// A new scene says again what it keeps: every keeper is forgotten.
  void ForgetKeepers();
  /// Serves the pages the worker has finished and lets go of those no longer kept; once a frame,
  /// before drawing, so a keeper that lets go and keeps again within a frame costs nothing.
  void Update();
  /// Makes sure the sprite's page is in memory, waiting for its decode if need be; false when
  /// the sprite has no pixels to draw (drawn from a texture, never decoded, or a broken page).
  bool Require(const Sprite& sprite);
  /// Whether the sprite's page is on its way into memory: asked for and not decoded yet.
  bool Decoding(const Sprite& sprite) const;

  /// Throws the AssetError that LoadCheckingLater's check found, once it has found it; with
  /// wait, first waits for the check to end.
  void ThrowIfPageCorrupt(bool wait) const;

  /// The sprite of that name, or null when the atlas has none.
  const Sprite* Find(std::string_view name) const;

  /// The sprite of that name; throws AssetError naming it when the atlas has none.
  const Sprite& Get(std::string_view name) const;

  /// Every sprite whose name starts with the prefix, sorted by name ("loading all sprites under a
  /// path").
  std::vector<const Sprite*> WithPrefix(std::string_view prefix) const;

  /// Number of sprites in the index.
  std::size_t size() const;

  /// Texels per world unit the pages were cooked at.
  float pixelsPerUnit() const;

  // Own pages are mapped from the system, each at an address of its own for the atlas's life;
  // a page let go of gives its memory back and keeps the address. The allocator would keep a
  // freed block of a page's size for itself, and the memory would stay the game's.
  struct PageUnmap {
    std::size_t bytes = 0;
    void operator()(std::uint32_t* pixels) const;
  };
  using PageMemory = std::unique_ptr<std::uint32_t[], PageUnmap>;
  /// Zeroed pixels from the system, lent page by page as they are first written.
  static PageMemory MapPage(std::size_t pixels);

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* texture) const;
  };
  using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
  static void GiveBack(PageMemory& memory);
  struct PageCheck;
  struct Staged;
  struct PendingPixels;
  struct OwnPages;
  struct Served;

  static Staged Stage(const std::string& folder);
  void Load(const std::string& folder, SDL_Renderer* renderer, bool checkLater);
  /// Takes over the staged sprites with their pages' textures, if any.
  void Serve(Staged& staged, std::vector<TexturePtr> pages);
  /// Serve in two halves: what is served, made on any thread, then taken over. With ownPages the
  /// pages are held in the atlas's own memory, none of them in it yet.
  static Served Prepare(Staged& staged, std::vector<TexturePtr> pages, bool ownPages);
  void Install(Served&& served);
  // With own_'s lock held: sets the page's sprites' pixels as its state says, serves or lets go
  // of a decoded page, lets go of a page; Want marks what is kept and queues what is missing.
  void Publish(std::size_t page);
  void Want();
  void Keep(std::string_view keeper, std::span<const int> bits);
  void Settle(std::size_t page);
  void Release(std::size_t page);

  // Sorted by name: lookups binary-search a string_view without building a std::string.
  std::vector<Sprite> sprites_;
  std::vector<TexturePtr> pages_;
  std::unique_ptr<OwnPages> own_;  ///< pages decoded into memory, pitch = width
  float pixelsPerUnit_ = 0.0f;
  std::unique_ptr<PageCheck> check_;
  std::unique_ptr<PendingPixels> pending_;
};
