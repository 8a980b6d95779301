#include "platform/SpriteAtlas.h"

#include "platform/AssetError.h"
#include "platform/PngErrors.h"
#include "platform/Settings.h"

#include <SDL.h>
#include <fcntl.h>
#include <png.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <mutex>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

bool NameLess(const Sprite& sprite, std::string_view name) { return sprite.name < name; }

// A page is named relative to the index; anything reaching out of the folder is a broken index.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

json ReadIndex(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (!fs::exists(status)) throw AssetError("missing atlas index " + path.string());
  if (!fs::is_regular_file(status))
    throw AssetError("atlas index " + path.string() + " is not a regular file");
  if (fs::file_size(path, ec) > SpriteAtlas::kMaxIndexBytes)
    throw AssetError("atlas index " + path.string() + " is larger than " +
                     std::to_string(SpriteAtlas::kMaxIndexBytes) + " bytes");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AssetError("missing atlas index " + path.string());
  // Read whole, then parsed: parsing straight from the stream takes a character at a time.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Depth is limited, so a deeply nested index is refused instead of overflowing the stack;
  // looked for first, as a parse that watches each value for it takes twice as long.
  if (Settings::NestsTooDeep(text, SpriteAtlas::kMaxIndexDepth))
    throw AssetError("corrupt atlas index " + path.string() + ": nests too deep");
  try {
    return json::parse(text);
  } catch (const std::exception& e) {
    throw AssetError("corrupt atlas index " + path.string() + ": " + e.what());
  }
}

// A worker's memory for decoding a page, used again for each page it decodes: libpng's and
// zlib's working memory and the file's read buffer, so that a page decoded again in play (its
// stage come round once more) allocates nothing. Untouched until used: only what a page needs
// is ever resident.
struct DecodeMemory {
  static constexpr std::size_t kBytes = 256 * 1024;
  static constexpr std::size_t kReadBytes = 64 * 1024;
  std::unique_ptr<unsigned char[]> block = std::make_unique_for_overwrite<unsigned char[]>(kBytes);
  std::unique_ptr<unsigned char[]> read = std::make_unique_for_overwrite<unsigned char[]>(kReadBytes);
  std::size_t used = 0;
  int fd = -1;
  std::size_t have = 0, at = 0;  ///< bytes in read, and how many of them were taken
  void Start(int file) {
    used = have = at = 0;
    fd = file;
  }
  bool Holds(const void* p) const {
    const auto* b = static_cast<const unsigned char*>(p);
    return b >= block.get() && b < block.get() + kBytes;
  }
};

// Given out in order and taken back all at once when the next page starts; past the block,
// which no page has needed, from the system.
png_voidp TakeDecodeMemory(png_structp png, png_alloc_size_t size) {
  auto& m = *static_cast<DecodeMemory*>(png_get_mem_ptr(png));
  const std::size_t rounded = (size + 15) & ~std::size_t{15};
  if (rounded >= size && rounded <= DecodeMemory::kBytes - m.used) {
    void* p = m.block.get() + m.used;
    m.used += rounded;
    return p;
  }
  return std::malloc(size);
}

void GiveBackDecodeMemory(png_structp png, png_voidp p) {
  if (p && !static_cast<const DecodeMemory*>(png_get_mem_ptr(png))->Holds(p)) std::free(p);
}

void ReadDecodeFile(png_structp png, png_bytep out, std::size_t n) {
  auto& m = *static_cast<DecodeMemory*>(png_get_io_ptr(png));
  while (n > 0) {
    if (m.at == m.have) {
      const ssize_t got = ::read(m.fd, m.read.get(), DecodeMemory::kReadBytes);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) png_error(png, "the file ends early");
      m.have = static_cast<std::size_t>(got);
      m.at = 0;
    }
    const std::size_t take = std::min(n, m.have - m.at);
    std::memcpy(out, m.read.get() + m.at, take);
    m.at += take;
    out += take;
    n -= take;
  }
}

// One page's PNG, read a band of rows at a time: a page is never held whole outside its texture.
struct PageReader {
  fs::path path;
  std::FILE* file = nullptr;
  int fd = -1;  ///< read through a worker's DecodeMemory instead of file
  png_structp png = nullptr;
  png_infop info = nullptr;
  int passes = 1;
  PngMessage message;
  std::string error;
  ~PageReader() {
    if (png) png_destroy_read_struct(&png, &info, nullptr);
    if (file) std::fclose(file);
    if (fd >= 0) ::close(fd);
  }
};

// libpng reports errors by longjmp: these two hold nothing that needs unwinding.
bool ReadHeader(PageReader& page) {
  if (setjmp(png_jmpbuf(page.png))) return false;
  png_read_info(page.png, page.info);
  png_set_expand(page.png);
  png_set_strip_16(page.png);
  png_set_gray_to_rgb(page.png);
  png_set_add_alpha(page.png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(page.png);
  page.passes = png_set_interlace_handling(page.png);
  png_read_update_info(page.png, page.info);
  return true;
}

bool ReadRows(PageReader& page, unsigned char* rows, int count, std::size_t pitch, bool last) {
  if (setjmp(png_jmpbuf(page.png))) return false;
  // An interlaced page comes as one band, each pass filling in more of the same rows.
  for (int pass = 0; pass < page.passes; ++pass)
    for (int i = 0; i < count; ++i)
      png_read_row(page.png, rows + static_cast<std::size_t>(i) * pitch, nullptr);
  if (last) png_read_end(page.png, nullptr);
  return true;
}

std::string Corrupt(const PageReader& page, const fs::path& path) {
  return "corrupt atlas page " + path.string() + ": " + page.message.text;
}

// Opens the page at path (page.path's own, or one the caller keeps) and reads its header;
// through memory when one is given.
void OpenPage(PageReader& page, const fs::path& path, DecodeMemory* memory = nullptr) {
  if (memory) {
    struct stat st {};
    page.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (page.fd < 0 || ::fstat(page.fd, &st) != 0 || !S_ISREG(st.st_mode))
      throw AssetError("missing atlas page " + path.string());
    memory->Start(page.fd);
    page.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &page.message, OnPngError, OnPngWarning,
                                        memory, TakeDecodeMemory, GiveBackDecodeMemory);
    if (page.png) png_set_read_fn(page.png, memory, ReadDecodeFile);
  } else {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) throw AssetError("missing atlas page " + path.string());
    page.file = std::fopen(path.string().c_str(), "rb");
    if (!page.file) throw AssetError("missing atlas page " + path.string());
    page.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &page.message, OnPngError, OnPngWarning);
    if (page.png) png_init_io(page.png, page.file);
  }
  if (page.png) page.info = png_create_info_struct(page.png);
  if (!page.info) throw AssetError("cannot read atlas page " + path.string() + ": out of memory");
  if (!ReadHeader(page)) throw AssetError(Corrupt(page, path));
}

constexpr int kBandRows = 32;

// A page's pixels in memory, BGRA rows top down, decoded into.
struct PagePixels {
  unsigned char* pixels;
  int pitch;
  int w, h;
};

// Straight into the page's own memory: nothing to hand over, nothing held twice.
void DecodeInPlace(PageReader& page, const PagePixels& to, const fs::path& path) {
  const int bandRows = page.passes > 1 ? to.h : std::min(kBandRows, to.h);
  for (int y = 0; y < to.h; y += bandRows) {
    const int rows = std::min(bandRows, to.h - y);
    if (!ReadRows(page, to.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(to.pitch), rows,
                  static_cast<std::size_t>(to.pitch), y + rows == to.h)) {
      page.error = Corrupt(page, path);
      return;
    }
  }
}

bool AllOpaque(const PagePixels& on, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(on.pixels + static_cast<std::size_t>(y) * on.pitch);
    std::uint32_t all = 0xff000000u;
    for (int x = x0; x < x0 + w; ++x) all &= row[x];
    if ((all >> 24) != 0xffu) return false;
  }
  return true;
}

// Workers decode the pages a band at a time; the calling thread, which owns the renderer, uploads
// each band and hands its buffer back, so only a couple of bands a page are ever in memory.
// Returns why an upload failed, or nothing; a page that does not decode keeps its error. A set
// cancel stops the workers early.
std::string DecodePages(std::vector<std::unique_ptr<PageReader>>& pages,
                        const std::vector<SDL_Texture*>& textures, const std::atomic<bool>* cancel) {
  struct Band {
    std::size_t page;
    int y, rows;
    unsigned char* pixels;
  };
  const bool upload = !textures.empty() && textures.front();
  const std::size_t buffers = upload ? 2 : 1;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Band> ready;
  std::vector<std::vector<unsigned char*>> spare(pages.size());
  std::size_t finished = 0;
  std::atomic<bool> failed{false};
  std::atomic<std::size_t> next{0};

  auto decode = [&](std::size_t i) {
    PageReader& page = *pages[i];
    const int h = static_cast<int>(png_get_image_height(page.png, page.info));
    const std::size_t pitch = png_get_rowbytes(page.png, page.info);
    const int bandRows = page.passes > 1 ? h : std::min(kBandRows, h);
    std::vector<std::vector<unsigned char>> store(buffers, std::vector<unsigned char>(pitch * bandRows));
    {
      std::lock_guard lock(mutex);
      for (auto& b : store) spare[i].push_back(b.data());
    }
    for (int y = 0; y < h && !failed && !(cancel && *cancel); y += bandRows) {
      const int rows = std::min(bandRows, h - y);
      unsigned char* pixels = nullptr;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !spare[i].empty(); });
        pixels = spare[i].back();
        spare[i].pop_back();
      }
      const bool ok = ReadRows(page, pixels, rows, pitch, y + rows == h);
      if (!ok) {
        page.error = Corrupt(page, page.path);
        failed = true;
      }
      std::lock_guard lock(mutex);
      if (ok && upload)
        ready.push_back({i, y, rows, pixels});
      else
        spare[i].push_back(pixels);
      changed.notify_all();
      if (!ok) break;
    }
    // The buffers are this worker's: it waits until the uploader has given them all back.
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return spare[i].size() == buffers; });
    ++finished;
    changed.notify_all();
  };
  auto work = [&] {
    for (std::size_t i = next++; i < pages.size(); i = next++) decode(i);
  };

  const std::size_t threads =
      std::min<std::size_t>(pages.size(), std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> workers;
  for (std::size_t t = upload ? 0 : 1; t < threads; ++t) workers.emplace_back(work);
  std::string uploadError;
  if (upload) {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return !ready.empty() || finished == pages.size(); });
      if (ready.empty()) break;
      const Band band = ready.front();
      ready.pop_front();
      lock.unlock();
      const int w = static_cast<int>(png_get_image_width(pages[band.page]->png, pages[band.page]->info));
      const SDL_Rect rect{0, band.y, w, band.rows};
      if (SDL_UpdateTexture(textures[band.page], &rect, band.pixels, w * 4) != 0 && uploadError.empty())
        uploadError = "cannot fill the texture of atlas page " + pages[band.page]->path.string() + ": " +
                      SDL_GetError();
      lock.lock();
      spare[band.page].push_back(band.pixels);
      changed.notify_all();
    }
  } else {
    work();
  }
  for (std::thread& t : workers) t.join();
  return uploadError;
}

Sprite ParseSprite(const std::string& name, const json& node) {
  Sprite s;
  s.name = name;
  s.page = node.at("page").get<int>();
  s.x = node.at("x").get<int>();
  s.y = node.at("y").get<int>();
  s.w = node.at("w").get<int>();
  s.h = node.at("h").get<int>();
  const json& pivot = node.at("pivot");
  if (!pivot.is_array() || pivot.size() != 2) throw AssetError("pivot must be [x, y]");
  s.pivotX = pivot[0].get<float>();
  s.pivotY = pivot[1].get<float>();
  s.width = node.at("width").get<float>();
  s.height = node.at("height").get<float>();
  return s;
}

}  // namespace

// Pages held in the atlas's own memory: those of group "" always, a stage's while it is kept. A
// few workers decode the pages asked for, so the caller never waits unless it draws one first.
struct SpriteAtlas::OwnPages {
  /// The start-up's two large pages decode side by side, and a stage's with the menu's.
  static constexpr std::size_t kWorkers = 3;
  enum class State : unsigned char { Absent, Queued, Decoding, Decoded, Resident, Failed };
  struct Page {
    fs::path path;
    int w = 0, h = 0;
    std::vector<std::size_t> sprites;  ///< indices into the atlas's sprites
    std::vector<SDL_Rect> rects;       ///< those sprites' places, read by the worker
    std::vector<char> opaque;          ///< written by the worker, one per sprite
    PageMemory pixels;
    State state = State::Absent;  ///< guarded by mutex
    int bit = -1;                 ///< the group's among the keepers' masks; -1 for ""
    bool wanted = true;
    bool drawn = false;  ///< a sprite of it was drawn since the keepers were last forgotten
    std::string error;   ///< written by the worker before Decoded or Failed
  };
  std::vector<Page> pages;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::size_t> queue;    ///< pages waiting for a worker, oldest first; guarded by mutex
  std::vector<std::thread> workers;  ///< guarded by mutex
  std::size_t idle = 0;              ///< workers waiting for a page; guarded by mutex
  bool stop = false;
  std::vector<std::string> groups;  ///< the named groups; a group's index is its bit
  struct Keeper {
    std::string name;
    std::uint64_t groups = 0;
  };
  std::array<Keeper, 8> keepers;
  bool sceneStarting = false;  ///< the keepers were forgotten and the next update comes before they say again

  ~OwnPages() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    changed.notify_all();
    // None is started once stop is set, so the list no longer changes.
    for (std::thread& t : workers) t.join();
  }

  void Work() {
    DecodeMemory memory;
    std::unique_lock lock(mutex);
    for (;;) {
      ++idle;
      changed.wait(lock, [&] { return stop || !queue.empty(); });
      --idle;
      if (stop) return;
      const std::size_t i = queue.front();
      queue.erase(queue.begin());
      Page& page = pages[i];
      page.state = State::Decoding;
      lock.unlock();
      const bool ok = Decode(page, memory);
      lock.lock();
      page.state = ok ? State::Decoded : State::Failed;
      changed.notify_all();
    }
  }

  // On the worker: the page's memory was made by the caller, who does not touch it until Decoded.
  static bool Decode(Page& page, DecodeMemory& memory) {
    try {
      PageReader reader;
      OpenPage(reader, page.path, &memory);
      if (png_get_image_width(reader.png, reader.info) != static_cast<png_uint_32>(page.w) ||
          png_get_image_height(reader.png, reader.info) != static_cast<png_uint_32>(page.h) ||
          png_get_rowbytes(reader.png, reader.info) != static_cast<std::size_t>(page.w) * 4) {
        page.error = "atlas page " + page.path.string() + " changed since the game started";
        return false;
      }
      const PagePixels to{reinterpret_cast<unsigned char*>(page.pixels.get()), page.w * 4, page.w, page.h};
      DecodeInPlace(reader, to, page.path);
      if (!reader.error.empty()) {
        page.error = reader.error;
        return false;
      }
      for (std::size_t k = 0; k < page.rects.size(); ++k) {
        const SDL_Rect& r = page.rects[k];
        page.opaque[k] = AllOpaque(to, r.x, r.y, r.w, r.h) ? 1 : 0;
      }
      return true;
    } catch (const std::exception& e) {
      page.error = e.what();
      return false;
    }
  }

  // Called with the lock held.
  void Queue(std::size_t i, bool first) {
    Page& page = pages[i];
    if (!page.pixels) page.pixels = MapPage(static_cast<std::size_t>(page.w) * page.h);
    page.state = State::Queued;
    queue.insert(first ? queue.begin() : queue.end(), i);
    if (queue.size() > idle && workers.size() < kWorkers) workers.emplace_back([this] { Work(); });
    changed.notify_all();
  }
};

void SpriteAtlas::TextureDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

void SpriteAtlas::PageUnmap::operator()(std::uint32_t* pixels) const {
  if (pixels) ::munmap(pixels, bytes);
}

void SpriteAtlas::GiveBack(PageMemory& memory) {
  // The memory goes back to the system but the address stays the page's: what was drawn from it
  // and kept elsewhere is that page's art again once it is decoded there anew.
  if (memory) ::madvise(memory.get(), memory.get_deleter().bytes, MADV_DONTNEED);
}

SpriteAtlas::PageMemory SpriteAtlas::MapPage(std::size_t pixels) {
  const std::size_t bytes = pixels * sizeof(std::uint32_t);
  // Untouched until decoded into: the system lends the pages as they are first written.
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return PageMemory(static_cast<std::uint32_t*>(p), PageUnmap{bytes});
}

SpriteAtlas::SpriteAtlas() = default;
SpriteAtlas::~SpriteAtlas() = default;
SpriteAtlas::SpriteAtlas(SpriteAtlas&&) noexcept = default;
SpriteAtlas& SpriteAtlas::operator=(SpriteAtlas&&) noexcept = default;

struct SpriteAtlas::PageCheck {
  std::thread thread;
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  std::string error;  // written before done
  ~PageCheck() {
    cancel = true;
    if (thread.joinable()) thread.join();
  }
};

void SpriteAtlas::Load(const std::string& folder, SDL_Renderer* renderer) { Load(folder, renderer, false); }

void SpriteAtlas::LoadCheckingLater(const std::string& folder) { Load(folder, nullptr, true); }

// What a load has read and checked before any pixel is decoded: the index, and each page's
// header opened and matched against it.
struct SpriteAtlas::Staged {
  float pixelsPerUnit = 0.0f;
  std::vector<Sprite> sprites;
  std::vector<std::unique_ptr<PageReader>> images;
  std::vector<std::pair<int, int>> sizes;
  std::vector<std::string> groups;  ///< each page's; "" for the pages held always
};

SpriteAtlas::Staged SpriteAtlas::Stage(const std::string& folder) {
  const fs::path indexPath = fs::path(folder) / "atlas.json";
  const json index = ReadIndex(indexPath);
  const std::string where = "atlas index " + indexPath.string();

  Staged staged;
  std::vector<std::string> pageNames;
  try {
    staged.pixelsPerUnit = index.at("pixelsPerUnit").get<float>();
    if (!(staged.pixelsPerUnit > 0.0f)) throw AssetError("pixelsPerUnit must be positive");
    pageNames = index.at("pages").get<std::vector<std::string>>();
    const json& sizes = index.at("pageSizes");
    if (!sizes.is_array() || sizes.size() != pageNames.size())
      throw AssetError("pageSizes must give [width, height] for each page");
    for (const json& size : sizes) {
      if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
          !size[1].is_number_integer())
        throw AssetError("pageSizes must give [width, height] for each page");
      const long long w = size[0].get<long long>(), h = size[1].get<long long>();
      if (w < 1 || h < 1 || w > kMaxPageSide || h > kMaxPageSide)
        throw AssetError("a page of " + size.dump() + " pixels is outside 1 to " +
                         std::to_string(kMaxPageSide));
      staged.sizes.emplace_back(static_cast<int>(w), static_cast<int>(h));
    }
    staged.groups.assign(pageNames.size(), std::string());
    if (index.contains("pageGroups")) {
      const json& groups = index.at("pageGroups");
      if (!groups.is_array() || groups.size() != pageNames.size())
        throw AssetError("pageGroups must give a group name for each page");
      for (std::size_t i = 0; i < groups.size(); ++i) {
        if (!groups[i].is_string()) throw AssetError("pageGroups must give a group name for each page");
        staged.groups[i] = groups[i].get<std::string>();
      }
      std::vector<std::string> named(staged.groups);
      std::erase(named, std::string());
      std::sort(named.begin(), named.end());
      if (std::unique(named.begin(), named.end()) - named.begin() > kMaxGroups)
        throw AssetError("pageGroups may name at most " + std::to_string(kMaxGroups) + " groups");
    }
    for (const auto& [name, node] : index.at("sprites").items()) {
      try {
        staged.sprites.push_back(ParseSprite(name, node));
      } catch (const std::exception& e) {
        throw AssetError("sprite '" + name + "': " + e.what());
      }
    }
  } catch (const std::exception& e) {
    throw AssetError("corrupt " + where + ": " + e.what());
  }
  for (const std::string& page : pageNames) {
    if (!IsPlainFileName(page)) throw AssetError("corrupt " + where + ": bad page name '" + page + "'");
  }
  for (const std::string& pageName : pageNames) {
    auto img = std::make_unique<PageReader>();
    img->path = fs::path(folder) / pageName;
    OpenPage(*img, img->path);
    const int pageIndex = static_cast<int>(staged.images.size());
    // The header's size is checked before the pixels are allocated: a PNG may claim any size.
    const auto [w, h] = staged.sizes[static_cast<std::size_t>(pageIndex)];
    const png_uint_32 pngW = png_get_image_width(img->png, img->info);
    const png_uint_32 pngH = png_get_image_height(img->png, img->info);
    if (pngW != static_cast<png_uint_32>(w) || pngH != static_cast<png_uint_32>(h)) {
      throw AssetError("corrupt atlas page " + img->path.string() + ": it is " + std::to_string(pngW) + "x" +
                       std::to_string(pngH) + " pixels, the index says " + std::to_string(w) + "x" +
                       std::to_string(h));
    }
    if (png_get_rowbytes(img->png, img->info) != static_cast<std::size_t>(w) * 4)
      throw AssetError("corrupt atlas page " + img->path.string() + ": it does not read as 8-bit BGRA");
    for (const Sprite& s : staged.sprites) {
      if (s.page != pageIndex) continue;
      if (s.x < 0 || s.y < 0 || s.w <= 0 || s.h <= 0 || s.x + s.w > w || s.y + s.h > h) {
        throw AssetError("corrupt " + where + ": sprite '" + s.name + "' lies outside " + img->path.string());
      }
    }
    staged.images.push_back(std::move(img));
  }
  for (const Sprite& s : staged.sprites) {
    if (s.page < 0 || s.page >= static_cast<int>(staged.images.size())) {
      throw AssetError("corrupt " + where + ": sprite '" + s.name + "' is on page " + std::to_string(s.page) +
                       " of " + std::to_string(staged.images.size()));
    }
  }
  return staged;
}

struct SpriteAtlas::Served {
  std::vector<Sprite> sprites;
  std::vector<TexturePtr> pages;
  std::unique_ptr<OwnPages> own;
  float pixelsPerUnit = 0.0f;
};

void SpriteAtlas::Serve(Staged& staged, std::vector<TexturePtr> pages) {
  Install(Prepare(staged, std::move(pages), false));
}

SpriteAtlas::Served SpriteAtlas::Prepare(Staged& staged, std::vector<TexturePtr> pages, bool ownPages) {
  for (Sprite& s : staged.sprites) {
    const auto page = static_cast<std::size_t>(s.page);
    if (page < pages.size()) s.texture = pages[page].get();
  }
  std::sort(staged.sprites.begin(), staged.sprites.end(),
            [](const Sprite& a, const Sprite& b) { return a.name < b.name; });
  std::unique_ptr<OwnPages> own;
  if (ownPages) {
    const std::size_t count = staged.images.size();
    own = std::make_unique<OwnPages>();
    own->pages.resize(count);
    own->queue.reserve(count + 1);
    for (std::size_t i = 0; i < count; ++i) {
      OwnPages::Page& page = own->pages[i];
      page.path = staged.images[i]->path;
      page.w = staged.sizes[i].first;
      page.h = staged.sizes[i].second;
      const std::string& group = staged.groups[i];
      page.wanted = group.empty();
      if (!group.empty()) {
        auto it = std::find(own->groups.begin(), own->groups.end(), group);
        if (it == own->groups.end()) it = own->groups.insert(it, group);
        page.bit = static_cast<int>(it - own->groups.begin());
      }
    }
    for (std::size_t k = 0; k < staged.sprites.size(); ++k) {
      const Sprite& s = staged.sprites[k];
      OwnPages::Page& page = own->pages[static_cast<std::size_t>(s.page)];
      page.sprites.push_back(k);
      page.rects.push_back({s.x, s.y, s.w, s.h});
    }
    for (OwnPages::Page& page : own->pages) page.opaque.assign(page.sprites.size(), 0);
  }
  return {std::move(staged.sprites), std::move(pages), std::move(own), staged.pixelsPerUnit};
}

void SpriteAtlas::Install(Served&& served) {
  check_.reset();
  pending_.reset();
  own_.reset();
  sprites_ = std::move(served.sprites);
  pages_ = std::move(served.pages);
  own_ = std::move(served.own);
  pixelsPerUnit_ = served.pixelsPerUnit;
}

void SpriteAtlas::Load(const std::string& folder, SDL_Renderer* renderer, bool checkLater) {
  Staged staged = Stage(folder);
  std::vector<TexturePtr> pages;
  for (std::size_t i = 0; renderer && i < staged.images.size(); ++i) {
    const auto [w, h] = staged.sizes[i];
    // Static: a streaming texture keeps a second copy of its pixels.
    TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGRA32, SDL_TEXTUREACCESS_STATIC, w, h));
    if (!texture)
      throw AssetError("cannot make a texture of atlas page " + staged.images[i]->path.string() + ": " +
                       SDL_GetError());
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    pages.push_back(std::move(texture));
  }
  if (!checkLater) {
    std::vector<SDL_Texture*> textures;
    for (const TexturePtr& page : pages) textures.push_back(page.get());
    const std::string uploadError = DecodePages(staged.images, textures, nullptr);
    for (const auto& img : staged.images)
      if (!img->error.empty()) throw AssetError(img->error);
    if (!uploadError.empty()) throw AssetError(uploadError);
  }
  std::vector<std::unique_ptr<PageReader>> images = std::move(staged.images);
  Serve(staged, std::move(pages));
  if (checkLater) {
    check_ = std::make_unique<PageCheck>();
    check_->thread = std::thread([check = check_.get(), images = std::move(images)]() mutable {
      DecodePages(images, {}, &check->cancel);
      for (const auto& img : images)
        if (!img->error.empty()) {
          check->error = img->error;
          break;
        }
      check->done = true;
    });
  }
}

struct SpriteAtlas::PendingPixels {
  /// Reads the index and the pages' headers, then queues the pages of group "" on the own
  /// pages' workers; what it threw, if anything.
  std::thread starter;
  std::exception_ptr failure;
  Served served;
  ~PendingPixels() {
    if (starter.joinable()) starter.join();
  }
  void Start(const std::string& folder) {
    Staged staged = Stage(folder);
    // The workers read each page again from its start; the headers were checked.
    served = Prepare(staged, {}, true);
    staged.images.clear();
    OwnPages& own = *served.own;
    std::lock_guard lock(own.mutex);
    for (std::size_t i = 0; i < own.pages.size(); ++i)
      if (own.pages[i].wanted) own.Queue(i, false);
  }
};

void SpriteAtlas::StartLoadingPixels(const std::string& folder) {
  auto pending = std::make_unique<PendingPixels>();
  // Reading the index takes a few milliseconds that the caller spends opening the window.
  pending->starter = std::thread([p = pending.get(), folder] {
    try {
      p->Start(folder);
    } catch (...) {
      p->failure = std::current_exception();
    }
  });
  pending_ = std::move(pending);
}

void SpriteAtlas::FinishLoading(bool waitForPixels) {
  if (!pending_) return;
  std::unique_ptr<PendingPixels> pending = std::move(pending_);
  pending->starter.join();
  if (pending->failure) std::rethrow_exception(pending->failure);
  OwnPages& own = *pending->served.own;
  if (waitForPixels) {
    std::unique_lock lock(own.mutex);
    using State = OwnPages::State;
    const auto busy = [](const OwnPages::Page& p) {
      return p.state == State::Queued || p.state == State::Decoding;
    };
    own.changed.wait(lock, [&] { return std::none_of(own.pages.begin(), own.pages.end(), busy); });
    for (const OwnPages::Page& p : own.pages)
      if (p.state == State::Failed) throw AssetError(p.error);
  }
  Install(std::move(pending->served));
  Update();
}

void SpriteAtlas::Publish(std::size_t index) {
  OwnPages::Page& page = own_->pages[index];
  const bool resident = page.state == OwnPages::State::Resident;
  for (std::size_t k = 0; k < page.sprites.size(); ++k) {
    Sprite& s = sprites_[page.sprites[k]];
    s.pagePixels = resident ? page.pixels.get() : nullptr;
    s.pagePitch = resident ? page.w : 0;
    if (resident) s.opaque = page.opaque[k] != 0;
  }
}

void SpriteAtlas::Settle(std::size_t index) {
  OwnPages::Page& page = own_->pages[index];
  if (page.state == OwnPages::State::Failed) {
    // Told once; its sprites are not drawn from then on. Without the art shown at any time the
    // game cannot go on.
    std::string error = std::move(page.error);
    page.error.clear();
    GiveBack(page.pixels);
    if (page.bit < 0 && !error.empty()) throw AssetError(error);
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  if (page.state != OwnPages::State::Decoded) return;
  page.state = OwnPages::State::Resident;
  Publish(index);
}

void SpriteAtlas::Release(std::size_t index) {
  OwnPages::Page& page = own_->pages[index];
  page.state = OwnPages::State::Absent;
  Publish(index);
  GiveBack(page.pixels);
}

void SpriteAtlas::Want() {
  std::uint64_t kept = 0;
  for (const OwnPages::Keeper& k : own_->keepers) kept |= k.groups;
  for (std::size_t i = 0; i < own_->pages.size(); ++i) {
    OwnPages::Page& page = own_->pages[i];
    page.wanted = page.bit < 0 || page.drawn || (kept >> page.bit & 1u) != 0;
    if (page.wanted && page.state == OwnPages::State::Absent) own_->Queue(i, false);
  }
}

void SpriteAtlas::KeepGroups(std::string_view keeper, std::span<const std::string_view> groups) {
  if (!own_) return;
  std::lock_guard lock(own_->mutex);
  int bits[kMaxGroups];
  std::size_t count = 0;
  for (const std::string_view g : groups) {
    const auto it = std::find(own_->groups.begin(), own_->groups.end(), g);
    if (it != own_->groups.end() && count < kMaxGroups)
      bits[count++] = static_cast<int>(it - own_->groups.begin());
  }
  Keep(keeper, std::span<const int>(bits, count));
}

void SpriteAtlas::KeepAll(std::string_view keeper) {
  if (!own_) return;
  std::lock_guard lock(own_->mutex);
  int bits[kMaxGroups];
  const std::size_t count = own_->groups.size();
  for (std::size_t i = 0; i < count; ++i) bits[i] = static_cast<int>(i);
  Keep(keeper, std::span<const int>(bits, count));
}

void SpriteAtlas::Keep(std::string_view keeper, std::span<const int> bits) {
  std::uint64_t mask = 0;
  for (const int bit : bits) mask |= std::uint64_t{1} << bit;
  auto& keepers = own_->keepers;
  auto slot = std::find_if(keepers.begin(), keepers.end(), [&](const auto& k) { return k.name == keeper; });
  if (slot == keepers.end())
    slot = std::find_if(keepers.begin(), keepers.end(), [](const auto& k) { return k.name.empty(); });
  if (slot == keepers.end())
    throw std::logic_error("more atlas keepers than " + std::to_string(keepers.size()));
  slot->name.assign(keeper);
  slot->groups = mask;
  // What the caller names first decodes first.
  for (const int bit : bits)
    for (std::size_t i = 0; i < own_->pages.size(); ++i) {
      OwnPages::Page& page = own_->pages[i];
      if (page.bit == bit && page.state == OwnPages::State::Absent) own_->Queue(i, false);
    }
  Want();
}

void SpriteAtlas::ForgetKeepers() {
  if (!own_) return;
  std::lock_guard lock(own_->mutex);
  for (OwnPages::Keeper& k : own_->keepers) k = {};
  for (OwnPages::Page& page : own_->pages) page.drawn = false;
  own_->sceneStarting = true;
  Want();
}

void SpriteAtlas::Update() {
  if (!own_) return;
  std::lock_guard lock(own_->mutex);
  // A scene is drawn once before its objects start and say what they keep: the art it shares
  // with the scene before stays until they have.
  const bool release = !own_->sceneStarting;
  own_->sceneStarting = false;
  for (std::size_t i = 0; i < own_->pages.size(); ++i) {
    Settle(i);
    OwnPages::Page& page = own_->pages[i];
    if (release && !page.wanted && page.state == OwnPages::State::Resident) Release(i);
  }
}

bool SpriteAtlas::Require(const Sprite& sprite) {
  if (sprite.pagePixels) return true;
  if (!own_ || sprite.page < 0 || static_cast<std::size_t>(sprite.page) >= own_->pages.size()) return false;
  const auto index = static_cast<std::size_t>(sprite.page);
  OwnPages::Page& page = own_->pages[index];
  using State = OwnPages::State;
  std::unique_lock lock(own_->mutex);
  if (page.state == State::Failed) {
    Settle(index);
    return false;
  }
  // Shown before it was kept: this frame waits for it, and it stays for the rest of the scene.
  page.drawn = page.drawn || !page.wanted;
  page.wanted = true;
  if (page.state == State::Absent) {
    own_->Queue(index, true);
  } else if (page.state == State::Queued) {
    auto& q = own_->queue;
    q.erase(std::find(q.begin(), q.end(), index));
    q.insert(q.begin(), index);
  }
  own_->changed.wait(lock, [&] { return page.state != State::Queued && page.state != State::Decoding; });
  Settle(index);
  return sprite.pagePixels != nullptr;
}

bool SpriteAtlas::Decoding(const Sprite& sprite) const {
  if (sprite.pagePixels || !own_ || sprite.page < 0 ||
      static_cast<std::size_t>(sprite.page) >= own_->pages.size())
    return false;
  std::lock_guard lock(own_->mutex);
  const OwnPages::State state = own_->pages[static_cast<std::size_t>(sprite.page)].state;
  return state == OwnPages::State::Queued || state == OwnPages::State::Decoding;
}

void SpriteAtlas::ThrowIfPageCorrupt(bool wait) const {
  if (!check_) return;
  if (wait && check_->thread.joinable()) check_->thread.join();
  if (check_->done && !check_->error.empty()) throw AssetError(check_->error);
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
  auto it = std::lower_bound(sprites_.begin(), sprites_.end(), name, NameLess);
  if (it == sprites_.end() || it->name != name) return nullptr;
  return &*it;
}

const Sprite& SpriteAtlas::Get(std::string_view name) const {
  const Sprite* sprite = Find(name);
  if (!sprite) throw AssetError("no sprite named '" + std::string(name) + "' in the atlas");
  return *sprite;
}

std::vector<const Sprite*> SpriteAtlas::WithPrefix(std::string_view prefix) const {
  std::vector<const Sprite*> found;
  for (auto it = std::lower_bound(sprites_.begin(), sprites_.end(), prefix, NameLess);
       it != sprites_.end() && std::string_view(it->name).starts_with(prefix); ++it) {
    found.push_back(&*it);
  }
  return found;
}

std::size_t SpriteAtlas::size() const { return sprites_.size(); }

float SpriteAtlas::pixelsPerUnit() const { return pixelsPerUnit_; }
