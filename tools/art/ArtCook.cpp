// art_cook: rasterises the inventory's SVG art and packs it into atlas pages plus an index.
#include <nlohmann/json.hpp>
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_rect_pack.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Each sprite keeps this many texels of its own edge around it, so bilinear sampling at
// a sprite's border never reaches a neighbour.
constexpr int kPadding = 2;

struct Options {
  fs::path inventory;
  fs::path artDir;
  fs::path outDir;
  fs::path cacheDir;
};

struct Entry {
  std::string name;
  std::string file;
  std::string id;
  double width = 0.0;
  double height = 0.0;
  double pivotX = 0.5;
  double pivotY = 0.5;
  int pixelW = 0;
  int pixelH = 0;
  fs::path svg;
  fs::path png;
  fs::path key;
  bool stale = false;
};

struct Image {
  int w = 0;
  int h = 0;
  std::vector<unsigned char> rgba;
};

struct Placement {
  int page = 0;
  int x = 0;
  int y = 0;
};

// Every problem found in one pass is reported together, so a broken inventory is fixed in one go.
using Problems = std::vector<std::string>;

void Print(const Problems& problems) {
  for (const std::string& m : problems) std::fprintf(stderr, "art_cook: %s\n", m.c_str());
}

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: art_cook --inventory assets/art/inventory.json --art-dir assets/art "
               "--out-dir build/assets --cache-dir build/art-cache\n");
}

bool ParseArgs(int argc, char** argv, Options& options) {
  std::map<std::string, fs::path*> flags = {{"--inventory", &options.inventory},
                                            {"--art-dir", &options.artDir},
                                            {"--out-dir", &options.outDir},
                                            {"--cache-dir", &options.cacheDir}};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto it = flags.find(arg);
    if (it == flags.end() || i + 1 >= argc) return false;
    *it->second = argv[++i];
  }
  return !options.inventory.empty() && !options.artDir.empty() && !options.outDir.empty() &&
         !options.cacheDir.empty();
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFileAtomically(const fs::path& path, const std::string& bytes) {
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

// The inventory is hand-edited, so a file must name something inside the art folder.
bool IsSafeRelativePath(const std::string& text) {
  if (text.empty() || text.find('\0') != std::string::npos || text.find('\\') != std::string::npos)
    return false;
  const fs::path path(text);
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
  for (const fs::path& part : path) {
    if (part == ".." || part == ".") return false;
  }
  return true;
}

// Names become cache file names, so they stay a plain path of simple characters.
bool IsValidName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '/';
    if (!ok) return false;
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

int PixelsFor(double units, int pixelsPerUnit) {
  // Sizes such as 0.3 units are not exact in binary; do not let that round them up a texel.
  return static_cast<int>(std::ceil(units * pixelsPerUnit - 1e-6));
}

bool ReadNumber(const json& node, const char* field, double& out) {
  if (!node.contains(field) || !node[field].is_number()) return false;
  out = node[field].get<double>();
  return std::isfinite(out);
}

std::string CacheKey(const Entry& e) {
  return e.file + "\n" + e.id + "\n" + std::to_string(e.pixelW) + "x" + std::to_string(e.pixelH) + "\n";
}

struct Inventory {
  int pixelsPerUnit = 0;
  int pageSize = 0;
  std::vector<Entry> entries;
};

Inventory LoadInventory(const Options& options, Problems& problems) {
  Inventory inventory;
  const std::string where = "inventory " + options.inventory.string();
  const std::string text = ReadFile(options.inventory);
  if (text.empty()) {
    problems.push_back(where + ": missing or empty");
    return inventory;
  }
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    problems.push_back(where + ": " + e.what());
    return inventory;
  }
  if (!root.is_object() || !root.contains("pixelsPerUnit") || !root["pixelsPerUnit"].is_number_integer() ||
      root["pixelsPerUnit"].get<int>() <= 0) {
    problems.push_back(where + ": pixelsPerUnit must be a positive integer");
    return inventory;
  }
  if (!root.contains("pageSize") || !root["pageSize"].is_number_integer() ||
      root["pageSize"].get<int>() <= 2 * kPadding) {
    problems.push_back(where + ": pageSize must be an integer above " + std::to_string(2 * kPadding));
    return inventory;
  }
  if (!root.contains("sprites") || !root["sprites"].is_array()) {
    problems.push_back(where + ": sprites must be an array");
    return inventory;
  }
  inventory.pixelsPerUnit = root["pixelsPerUnit"].get<int>();
  inventory.pageSize = root["pageSize"].get<int>();

  std::set<std::string> seen;
  std::size_t index = 0;
  for (const json& node : root["sprites"]) {
    const std::string label = where + ": sprite #" + std::to_string(index++);
    if (!node.is_object() || !node.contains("name") || !node["name"].is_string()) {
      problems.push_back(label + " has no name");
      continue;
    }
    Entry e;
    e.name = node["name"].get<std::string>();
    const std::string named = where + ": sprite '" + e.name + "'";
    if (!IsValidName(e.name)) {
      problems.push_back(named + ": name may only use letters, digits, '-', '_', '.' and '/'");
      continue;
    }
    if (!seen.insert(e.name).second) {
      problems.push_back(named + ": duplicate name");
      continue;
    }
    if (!node.contains("file") || !node["file"].is_string() ||
        !IsSafeRelativePath(node["file"].get<std::string>())) {
      problems.push_back(named + ": file must be a relative path inside the art folder");
      continue;
    }
    e.file = node["file"].get<std::string>();
    if (node.contains("id") && !node["id"].is_null()) {
      if (!node["id"].is_string() || node["id"].get<std::string>().empty()) {
        problems.push_back(named + ": id must be null or a non-empty string");
        continue;
      }
      e.id = node["id"].get<std::string>();
    }
    if (!ReadNumber(node, "width", e.width) || !ReadNumber(node, "height", e.height) || e.width <= 0.0 ||
        e.height <= 0.0) {
      problems.push_back(named + ": width and height must be positive numbers");
      continue;
    }
    if (node.contains("pivot")) {
      const json& pivot = node["pivot"];
      if (!pivot.is_array() || pivot.size() != 2 || !pivot[0].is_number() || !pivot[1].is_number()) {
        problems.push_back(named + ": pivot must be [x, y]");
        continue;
      }
      e.pivotX = pivot[0].get<double>();
      e.pivotY = pivot[1].get<double>();
    }
    e.pixelW = PixelsFor(e.width, inventory.pixelsPerUnit);
    e.pixelH = PixelsFor(e.height, inventory.pixelsPerUnit);
    if (e.pixelW + 2 * kPadding > inventory.pageSize || e.pixelH + 2 * kPadding > inventory.pageSize) {
      problems.push_back(named + " (" + e.file + ", " + std::to_string(e.pixelW) + "x" +
                         std::to_string(e.pixelH) + " px) is larger than a " +
                         std::to_string(inventory.pageSize) + " px page");
      continue;
    }
    e.svg = options.artDir / e.file;
    if (!fs::is_regular_file(e.svg)) {
      problems.push_back("sprite '" + e.name + "': missing SVG " + e.svg.string());
      continue;
    }
    // A symlink could still lead out of the art folder.
    const fs::path root = fs::weakly_canonical(options.artDir);
    const fs::path real = fs::weakly_canonical(e.svg);
    const auto mismatch = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (mismatch.first != root.end()) {
      problems.push_back("sprite '" + e.name + "': " + e.svg.string() + " lies outside the art folder");
      continue;
    }
    e.svg = real;
    e.png = options.cacheDir / (e.name + ".png");
    e.key = options.cacheDir / (e.name + ".key");
    inventory.entries.push_back(std::move(e));
  }
  std::sort(inventory.entries.begin(), inventory.entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return inventory;
}

// Re-rasterise only when the SVG changed after its PNG, or the entry now asks for something else.
bool IsStale(const Entry& e) {
  std::error_code ec;
  const auto pngTime = fs::last_write_time(e.png, ec);
  if (ec) return true;
  if (fs::last_write_time(e.svg, ec) > pngTime || ec) return true;
  if (ReadFile(e.key) != CacheKey(e)) return true;
  int w = 0, h = 0, comp = 0;
  if (!stbi_info(e.png.string().c_str(), &w, &h, &comp)) return true;
  return w != e.pixelW || h != e.pixelH;
}

struct Job {
  Entry* entry = nullptr;
  fs::path tmp;
  fs::path log;
};

pid_t Spawn(const Job& job, std::string& error) {
  const Entry& e = *job.entry;
  std::vector<std::string> args = {"rsvg-convert", "-w", std::to_string(e.pixelW), "-h",
                                   std::to_string(e.pixelH)};
  if (!e.id.empty()) args.push_back("--export-id=" + e.id);
  args.insert(args.end(), {"-o", job.tmp.string(), "--", e.svg.string()});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, job.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    error = std::string("cannot start rsvg-convert: ") + std::strerror(rc);
    return -1;
  }
  return pid;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

void FinishJob(const Job& job, int status, Problems& problems) {
  const Entry& e = *job.entry;
  std::error_code ec;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::is_regular_file(job.tmp)) {
    fs::rename(job.tmp, e.png, ec);
    if (!ec) {
      WriteFileAtomically(e.key, CacheKey(e));
      fs::remove(job.log, ec);
      return;
    }
  }
  std::string why = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                      : "killed by signal " + std::to_string(WTERMSIG(status));
  const std::string log = Trimmed(ReadFile(job.log));
  if (!log.empty()) why += ": " + log;
  problems.push_back("sprite '" + e.name + "': rsvg-convert failed on " + e.svg.string() + " (" + why + ")");
  fs::remove(job.tmp, ec);
}

int Rasterise(std::vector<Entry>& entries, Problems& problems) {
  std::vector<Job> queue;
  for (Entry& e : entries) {
    e.stale = IsStale(e);
    if (!e.stale) continue;
    std::error_code ec;
    fs::create_directories(e.png.parent_path(), ec);
    queue.push_back({&e, e.png.string() + ".tmp", e.png.string() + ".log"});
  }
  const std::size_t limit = std::max(1u, std::thread::hardware_concurrency());
  std::map<pid_t, const Job*> running;
  std::size_t next = 0;
  while (next < queue.size() || !running.empty()) {
    while (next < queue.size() && running.size() < limit) {
      std::string error;
      const pid_t pid = Spawn(queue[next], error);
      if (pid < 0) {
        problems.push_back("sprite '" + queue[next].entry->name + "': " + error);
      } else {
        running[pid] = &queue[next];
      }
      ++next;
    }
    if (running.empty()) continue;
    int status = 0;
    const pid_t done = waitpid(-1, &status, 0);
    if (done < 0) {
      if (errno == EINTR) continue;
      problems.push_back(std::string("waiting for rsvg-convert: ") + std::strerror(errno));
      break;
    }
    auto it = running.find(done);
    if (it == running.end()) continue;
    FinishJob(*it->second, status, problems);
    running.erase(it);
  }
  return static_cast<int>(queue.size());
}

// Transparent texels take their neighbours' colour, so filtering at an outline does not pull
// in the black of fully transparent pixels.
void BleedIntoTransparent(Image& image) {
  const std::vector<unsigned char> src = image.rgba;
  for (int y = 0; y < image.h; ++y) {
    for (int x = 0; x < image.w; ++x) {
      unsigned char* px = &image.rgba[4 * (y * image.w + x)];
      if (px[3] != 0) continue;
      int sum[3] = {0, 0, 0};
      int count = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= image.w || ny >= image.h) continue;
          const unsigned char* n = &src[4 * (ny * image.w + nx)];
          if (n[3] == 0) continue;
          for (int c = 0; c < 3; ++c) sum[c] += n[c];
          ++count;
        }
      }
      if (count == 0) continue;
      for (int c = 0; c < 3; ++c) px[c] = static_cast<unsigned char>(sum[c] / count);
    }
  }
}

bool LoadImage(const Entry& e, Image& image, Problems& problems) {
  int comp = 0;
  unsigned char* data = stbi_load(e.png.string().c_str(), &image.w, &image.h, &comp, 4);
  if (!data) {
    problems.push_back("sprite '" + e.name + "': cannot decode " + e.png.string() + " rasterised from " +
                       e.svg.string() + ": " + stbi_failure_reason());
    return false;
  }
  image.rgba.assign(data, data + static_cast<std::size_t>(image.w) * image.h * 4);
  stbi_image_free(data);
  if (image.w != e.pixelW || image.h != e.pixelH) {
    problems.push_back("sprite '" + e.name + "': " + e.png.string() + " is " + std::to_string(image.w) + "x" +
                       std::to_string(image.h) + " px, expected " + std::to_string(e.pixelW) + "x" +
                       std::to_string(e.pixelH));
    return false;
  }
  BleedIntoTransparent(image);
  return true;
}

// Fills a page greedily: whatever does not fit goes on to the next page.
int Pack(const std::vector<Entry>& entries, int pageSize, std::vector<Placement>& placements) {
  placements.assign(entries.size(), {});
  std::vector<int> remaining(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) remaining[i] = static_cast<int>(i);
  std::vector<stbrp_node> nodes(static_cast<std::size_t>(pageSize));
  int page = 0;
  while (!remaining.empty()) {
    std::vector<stbrp_rect> rects;
    for (int i : remaining) {
      stbrp_rect r{};
      r.id = i;
      r.w = entries[i].pixelW + 2 * kPadding;
      r.h = entries[i].pixelH + 2 * kPadding;
      rects.push_back(r);
    }
    stbrp_context context;
    stbrp_init_target(&context, pageSize, pageSize, nodes.data(), static_cast<int>(nodes.size()));
    stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()));
    std::vector<int> left;
    for (const stbrp_rect& r : rects) {
      if (r.was_packed) {
        placements[r.id] = {page, r.x + kPadding, r.y + kPadding};
      } else {
        left.push_back(r.id);
      }
    }
    if (left.size() == remaining.size()) throw std::runtime_error("packing made no progress");
    std::sort(left.begin(), left.end());
    remaining = std::move(left);
    ++page;
  }
  return page;
}

// Copies the sprite with its edge texels repeated into the padding, so tiles stay seamless
// under filtering.
void Blit(const Image& image, const Placement& at, int pageSize, std::vector<unsigned char>& page) {
  for (int y = -kPadding; y < image.h + kPadding; ++y) {
    const int sy = std::clamp(y, 0, image.h - 1);
    for (int x = -kPadding; x < image.w + kPadding; ++x) {
      const int sx = std::clamp(x, 0, image.w - 1);
      const unsigned char* s = &image.rgba[4 * (sy * image.w + sx)];
      unsigned char* d = &page[4 * (static_cast<std::size_t>(at.y + y) * pageSize + (at.x + x))];
      std::memcpy(d, s, 4);
    }
  }
}

std::string PageName(int page) { return "atlas" + std::to_string(page) + ".png"; }

void RemoveOldPages(const fs::path& outDir, int pageCount) {
  std::error_code ec;
  for (int page = pageCount;; ++page) {
    if (!fs::remove(outDir / PageName(page), ec)) break;
  }
}

bool WritePages(const Options& options, const std::vector<std::vector<unsigned char>>& pages, int pageSize,
                Problems& problems) {
  std::vector<int> ok(pages.size(), 0);
  std::vector<std::thread> writers;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    writers.emplace_back([&, i] {
      const fs::path tmp = options.outDir / (PageName(static_cast<int>(i)) + ".tmp");
      ok[i] = stbi_write_png(tmp.string().c_str(), pageSize, pageSize, 4, pages[i].data(), pageSize * 4);
    });
  }
  for (std::thread& t : writers) t.join();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const fs::path path = options.outDir / PageName(static_cast<int>(i));
    if (!ok[i]) {
      problems.push_back("cannot write " + path.string());
      continue;
    }
    fs::rename(path.string() + ".tmp", path);
  }
  return !!problems.empty();
}

std::string BuildIndex(const Inventory& inventory, const std::vector<Placement>& placements, int pageCount) {
  json index;
  index["pixelsPerUnit"] = inventory.pixelsPerUnit;
  index["pages"] = json::array();
  for (int page = 0; page < pageCount; ++page) index["pages"].push_back(PageName(page));
  json sprites = json::object();
  for (std::size_t i = 0; i < inventory.entries.size(); ++i) {
    const Entry& e = inventory.entries[i];
    sprites[e.name] = {{"page", placements[i].page},
                       {"x", placements[i].x},
                       {"y", placements[i].y},
                       {"w", e.pixelW},
                       {"h", e.pixelH},
                       {"pivot", {e.pivotX, e.pivotY}},
                       {"width", e.width},
                       {"height", e.height}};
  }
  index["sprites"] = std::move(sprites);
  return index.dump(2) + "\n";
}

int Cook(const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  Problems problems;
  Inventory inventory = LoadInventory(options, problems);
  if (!problems.empty()) {
    Print(problems);
    return 1;
  }
  std::error_code ec;
  fs::create_directories(options.cacheDir, ec);
  fs::create_directories(options.outDir, ec);
  if (ec) {
    std::fprintf(stderr, "art_cook: cannot create %s: %s\n", options.outDir.c_str(), ec.message().c_str());
    return 1;
  }

  const int rasterised = Rasterise(inventory.entries, problems);
  if (!problems.empty()) {
    Print(problems);
    return 1;
  }

  std::vector<Image> images(inventory.entries.size());
  for (std::size_t i = 0; i < inventory.entries.size(); ++i)
    LoadImage(inventory.entries[i], images[i], problems);
  if (!problems.empty()) {
    Print(problems);
    return 1;
  }

  std::vector<Placement> placements;
  const int pageCount = Pack(inventory.entries, inventory.pageSize, placements);
  const std::size_t pageBytes = static_cast<std::size_t>(inventory.pageSize) * inventory.pageSize * 4;
  std::vector<std::vector<unsigned char>> pages(pageCount, std::vector<unsigned char>(pageBytes, 0));
  for (std::size_t i = 0; i < images.size(); ++i)
    Blit(images[i], placements[i], inventory.pageSize, pages[placements[i].page]);

  // Paeth suits flat art and spares trying all five filters on every row, which halves the write.
  stbi_write_force_png_filter = 4;
  if (!WritePages(options, pages, inventory.pageSize, problems)) {
    Print(problems);
    return 1;
  }
  RemoveOldPages(options.outDir, pageCount);
  WriteFileAtomically(options.outDir / "atlas.json", BuildIndex(inventory, placements, pageCount));

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("art_cook: %zu sprites, %d pages, %d re-rasterised, %.2f s\n", inventory.entries.size(),
              pageCount, rasterised, seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage(stdout);
    return 0;
  }
  if (!ParseArgs(argc, argv, options)) {
    PrintUsage(stderr);
    return 2;
  }
  try {
    return Cook(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "art_cook: %s\n", e.what());
    return 1;
  }
}
