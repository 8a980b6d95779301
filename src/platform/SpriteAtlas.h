#pragma once

#include "platform/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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
  /// the pages' headers are read and checked now (throwing as Load does), and the pages decode
  /// into memory the atlas owns on worker threads while the caller goes on. Nothing of the
  /// folder is served until FinishLoading.
  void StartLoadingPixels(const std::string& folder);

  /// Waits for StartLoadingPixels' pages and serves them. Throws AssetError naming a page that did
  /// not decode; the atlas then keeps what it had. Does nothing when no load was started.
  void FinishLoading();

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

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* texture) const;
  };
  using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
  struct PageCheck;
  struct Staged;
  struct PendingPixels;

  static Staged Stage(const std::string& folder);
  void Load(const std::string& folder, SDL_Renderer* renderer, bool checkLater);
  /// Takes over the staged sprites with their pages' textures, or their pages' own memory.
  void Serve(Staged& staged, std::vector<TexturePtr> pages,
             std::vector<std::unique_ptr<std::uint32_t[]>> memory);

  // Sorted by name: lookups binary-search a string_view without building a std::string.
  std::vector<Sprite> sprites_;
  std::vector<TexturePtr> pages_;
  std::vector<std::unique_ptr<std::uint32_t[]>> ownPages_;  ///< pages decoded into memory, pitch = width
  float pixelsPerUnit_ = 0.0f;
  std::unique_ptr<PageCheck> check_;
  std::unique_ptr<PendingPixels> pending_;
};
