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

// POSIX leaves this declaration to the program. Both spawn functions pass it on, so rsvg-convert
// runs with the environment of this process.
extern char** environ;

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Each sprite keeps this many texels of its own edge around it, so bilinear sampling at
// a sprite's border never reaches a neighbour.
constexpr int kPadding = 2;

// Paths from the command line. Sprite files are looked up under artDir, but included sheet files
// lie beside the inventory itself. contactDir is the one that may stay empty, which skips the
// contact sheets.
struct Options {
  fs::path inventory;
  fs::path artDir;
  fs::path outDir;
  fs::path cacheDir;
  fs::path contactDir;
};

struct Entry {
  std::string name;
  std::string file;
  std::string id;
  double width = 0.0;
  double height = 0.0;
  double pivotX = 0.5;
  // Measured upwards from the bottom edge as a fraction of the height, while texel rows count
  // downwards; ContactSvg has to flip it.
  double pivotY = 0.5;
  int pixelsPerUnit = 0;
  // Index into Inventory::sheets, or -1 for a sprite listed in the main inventory, which appears
  // on no contact sheet.
  int sheet = -1;
  int group = 0;  // index into Inventory::groups; 0 is the art every moment of the game may show
  int pixelW = 0;
  int pixelH = 0;
  fs::path svg;
  fs::path png;
  fs::path key;
  bool stale = false;
};

// Four bytes per texel, rows from the top down with no gap between them, so texel (x, y) starts at
// byte 4 * (y * w + x).
struct Image {
  int w = 0;
  int h = 0;
  std::vector<unsigned char> rgba;
};

// Where a sprite landed. x and y name the top-left texel of the sprite itself, inside its padding:
// a rectangle packed at (0, 0) gives (2, 2).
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
               "--out-dir build/assets --cache-dir build/art-cache [--contact-sheets DIR]\n");
}

// Reads flags and values in pairs; a repeated flag keeps its last value. An unknown flag, a flag
// without a value or a missing required path returns false, which main answers with the usage text
// and exit code 2.
bool ParseArgs(int argc, char** argv, Options& options) {
  std::map<std::string, fs::path*> flags = {{"--inventory", &options.inventory},
                                            {"--art-dir", &options.artDir},
                                            {"--out-dir", &options.outDir},
                                            {"--cache-dir", &options.cacheDir},
                                            {"--contact-sheets", &options.contactDir}};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto it = flags.find(arg);
    if (it == flags.end() || i + 1 >= argc) return false;
    *it->second = argv[++i];
  }
  return !options.inventory.empty() && !options.artDir.empty() && !options.outDir.empty() &&
         !options.cacheDir.empty();
}

// A file that cannot be opened reads as an empty string, the same as an empty file. Callers rely
// on this: ParseJsonFile reports both alike, and IsStale sees a missing key as a mismatch because
// a real key is not empty.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes beside the target and renames over it, so a reader finds either the old content or the
// new, not a half-written file. The temporary name stays in the same folder because a rename
// cannot cross file systems.
void WriteFileAtomically(const fs::path& path, const std::string& bytes) {
  const fs::path tmp = path.string() + ".tmp";
  {
    // The inner scope closes the stream before the rename below.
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
  // Parts are compared whole, so "a..b.svg" passes while "ui/../b.svg" is refused.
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
  // Checks each part between slashes, which also catches the empty part in "a//b". For
  // "sols/intro" the parts end at 4 and 10, and start = 11 then exceeds the size of 10 and ends
  // the loop.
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

// Rounds up, so a part of a texel gets a whole one: 2.03 units at 16 per unit are 32.48 and become
// 33.
int PixelsFor(double units, int pixelsPerUnit) {
  // Sizes such as 0.3 units are not exact in binary; do not let that round them up a texel.
  return static_cast<int>(std::ceil(units * pixelsPerUnit - 1e-6));
}

// False stands for a missing field, a value that is not a number and one that is not finite, so
// callers need a single message for all three. The object check has to come before this call.
bool ReadNumber(const json& node, const char* field, double& out) {
  if (!node.contains(field) || !node[field].is_number()) return false;
  out = node[field].get<double>();
  return std::isfinite(out);
}

// Holds what decides the raster apart from the SVG's content, which IsStale judges by file time.
// Pivot and group are left out, so changing them costs no new raster; a new density counts only if
// it changes the pixel size.
std::string CacheKey(const Entry& e) {
  return e.file + "\n" + e.id + "\n" + std::to_string(e.pixelW) + "x" + std::to_string(e.pixelH) + "\n";
}

// A sheet is one included inventory file: a family of sprites reviewed together on one contact sheet.
struct Sheet {
  std::string name;
  std::string title;
  // Contact sheet pixels per unit: at 16, a sprite 2 units wide is drawn 32 wide.
  double contactScale = 16.0;
  bool byStage = false;  // its sprites named after a stage go on that stage's pages
};

// Entry::sheet and Entry::group are indices into sheets and groups, so those lists may grow but
// must not be reordered once sprites are read. After the final sort, the position in entries is
// also what ties a sprite to its image and its placement.
struct Inventory {
  int pixelsPerUnit = 0;
  int pageSize = 0;    // a page's width, and its height unless pageHeight says otherwise
  int pageHeight = 0;  // pages shorter than wide decode in more pieces at once
  std::vector<Entry> entries;
  std::vector<Sheet> sheets;
  // "" first, then the named groups (the stages, the menu's panels, ...): each has pages of its
  // own, so the game can hold in memory only what it may show next.
  std::vector<std::string> groups{""};
};

// The group of a sprite of a by-stage sheet: the one it names, else the stage its name starts with.
int GroupOf(const json& node, const std::string& name, const Inventory& inventory, bool byStage,
            std::string& problem) {
  // A group given on the sprite wins over its name, and works on sheets that are not by stage too.
  // The search starts after the first element, so the unnamed group cannot be asked for by writing
  // "".
  if (node.contains("group")) {
    const auto& groups = inventory.groups;
    const auto it = node["group"].is_string()
                        ? std::find(groups.begin() + 1, groups.end(), node["group"].get<std::string>())
                        : groups.end();
    if (it == groups.end()) {
      problem = "group must be one of the inventory's groups";
      return 0;
    }
    return static_cast<int>(it - groups.begin());
  }
  if (!byStage) return 0;
  // Cuts after the first '/'. For a name without one, npos + 1 is 0 and the whole name is kept.
  const std::string tail = name.substr(name.find('/') + 1);
  // The added '-' keeps a group "sky" from claiming "skyline-1". If two groups match, the one
  // listed first wins; with no match the sprite goes to the shared group 0.
  for (std::size_t g = 1; g < inventory.groups.size(); ++g)
    if (tail.starts_with(inventory.groups[g] + "-")) return static_cast<int>(g);
  return 0;
}

// An absent field is fine and leaves out untouched, so the caller puts the inherited density there
// first. That is how a sprite falls back to its sheet's density, and a sheet to the inventory's.
bool ReadDensity(const json& node, int& out) {
  if (!node.contains("pixelsPerUnit")) return true;
  if (!node["pixelsPerUnit"].is_number_integer() || node["pixelsPerUnit"].get<int>() <= 0) return false;
  out = node["pixelsPerUnit"].get<int>();
  return true;
}

// On failure the reason is already in problems and a null value comes back, so callers leave
// without adding a message of their own.
json ParseJsonFile(const fs::path& path, const std::string& where, Problems& problems) {
  const std::string text = ReadFile(path);
  if (text.empty()) {
    problems.push_back(where + ": missing or empty");
    return nullptr;
  }
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    problems.push_back(where + ": " + e.what());
    return nullptr;
  }
}

// Checks each sprite and appends the good ones to the inventory. A bad sprite is reported and
// skipped so that the rest still get checked; Cook stops before any drawing if a problem was
// recorded.
void LoadSprites(const json& sprites, const std::string& where, int density, int sheet, bool byStage,
                 const Options& options, Inventory& inventory, std::set<std::string>& seen,
                 Problems& problems) {
  std::size_t index = 0;
  for (const json& node : sprites) {
    // The number goes up before any check can skip the node, so it is the sprite's place in the
    // array, counted from 0.
    const std::string label = where + ": sprite #" + std::to_string(index++);
    if (!node.is_object() || !node.contains("name") || !node["name"].is_string()) {
      problems.push_back(label + " has no name");
      continue;
    }
    Entry e;
    e.name = node["name"].get<std::string>();
    e.sheet = sheet;
    const std::string named = where + ": sprite '" + e.name + "'";
    if (!IsValidName(e.name)) {
      problems.push_back(named + ": name may only use letters, digits, '-', '_', '.' and '/'");
      continue;
    }
    // The set is shared by the main list and the sheets, because a name is both the key in the
    // index and the cache file's name. It is filled before the later checks, so a duplicate is
    // reported even if the first sprite fails one of them.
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
    // Without an id, or with null, the whole SVG is drawn; otherwise just the element with that id
    // is exported.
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
    std::string groupProblem;
    e.group = GroupOf(node, e.name, inventory, byStage, groupProblem);
    if (!groupProblem.empty()) {
      problems.push_back(named + ": " + groupProblem);
      continue;
    }
    // The density passed in is the default, which the sprite's own field may replace. The pixel
    // sizes below depend on it, so this has to come first.
    e.pixelsPerUnit = density;
    if (!ReadDensity(node, e.pixelsPerUnit)) {
      problems.push_back(named + ": pixelsPerUnit must be a positive integer");
      continue;
    }
    e.pixelW = PixelsFor(e.width, e.pixelsPerUnit);
    e.pixelH = PixelsFor(e.height, e.pixelsPerUnit);
    // The padding counts on both sides, so a page 2048 wide takes sprites up to 2044. PackGroup
    // depends on this limit: a sprite too large for an empty page could not be placed on any page.
    if (e.pixelW + 2 * kPadding > inventory.pageSize || e.pixelH + 2 * kPadding > inventory.pageHeight) {
      problems.push_back(named + " (" + e.file + ", " + std::to_string(e.pixelW) + "x" +
                         std::to_string(e.pixelH) + " px) is larger than a " +
                         std::to_string(inventory.pageSize) + "x" + std::to_string(inventory.pageHeight) +
                         " px page");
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
    // Walks both resolved paths part by part; the SVG is inside when the whole root has been
    // matched. Comparing parts rather than characters keeps a folder "art2" from passing as inside
    // "art".
    const auto mismatch = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (mismatch.first != root.end()) {
      problems.push_back("sprite '" + e.name + "': " + e.svg.string() + " lies outside the art folder");
      continue;
    }
    // From here on the resolved file is used, so the one that was checked is also the one that
    // gets timed and drawn.
    e.svg = real;
    // A name may contain '/', so the cache has subfolders, which Rasterise creates when it needs
    // them.
    e.png = options.cacheDir / (e.name + ".png");
    e.key = options.cacheDir / (e.name + ".key");
    inventory.entries.push_back(std::move(e));
  }
}

// The main inventory holds the atlas settings and may include sheet files, each a list of sprites of
// its own (so that families are edited apart) with an optional density for the whole sheet.
Inventory LoadInventory(const Options& options, Problems& problems) {
  Inventory inventory;
  const std::string where = "inventory " + options.inventory.string();
  const json root = ParseJsonFile(options.inventory, where, problems);
  if (root.is_null()) return inventory;
  // The settings are checked first and a mistake in them ends the loading at once, because the
  // sprites cannot be measured without a density and a page size. Mistakes in sprites and sheets
  // are collected instead.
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
  if (root.contains("pageHeight") &&
      (!root["pageHeight"].is_number_integer() || root["pageHeight"].get<int>() <= 2 * kPadding)) {
    problems.push_back(where + ": pageHeight must be an integer above " + std::to_string(2 * kPadding));
    return inventory;
  }
  if (!root.contains("sprites") || !root["sprites"].is_array()) {
    problems.push_back(where + ": sprites must be an array");
    return inventory;
  }
  inventory.pixelsPerUnit = root["pixelsPerUnit"].get<int>();
  inventory.pageSize = root["pageSize"].get<int>();
  // Without a pageHeight the pages are square.
  inventory.pageHeight = root.value("pageHeight", inventory.pageSize);
  if (root.contains("groups")) {
    const json& groups = root["groups"];
    // A value that is not an array is replaced by a list with a single null, which fails the
    // string check below, so both mistakes give the same message.
    for (const json& stage : groups.is_array() ? groups : json::array({nullptr})) {
      if (!stage.is_string() || !IsValidName(stage.get<std::string>()) || stage.get<std::string>().empty() ||
          std::find(inventory.groups.begin(), inventory.groups.end(), stage.get<std::string>()) !=
              inventory.groups.end()) {
        problems.push_back(where + ": groups must be a list of distinct names");
        return inventory;
      }
      inventory.groups.push_back(stage.get<std::string>());
    }
  }

  std::set<std::string> seen;
  // Sprites of the main list get sheet -1 and are not by stage, so they join a named group only
  // through a "group" field of their own.
  LoadSprites(root["sprites"], where, inventory.pixelsPerUnit, -1, false, options, inventory, seen, problems);

  if (root.contains("include")) {
    if (!root["include"].is_array()) {
      problems.push_back(where + ": include must be an array of sheet files");
      return inventory;
    }
    // A sheet's name becomes the file name of its contact sheet. It must therefore be unique, and
    // the check below refuses a '/' in it.
    std::set<std::string> sheetNames;
    for (const json& item : root["include"]) {
      if (!item.is_string() || !IsSafeRelativePath(item.get<std::string>())) {
        problems.push_back(where + ": include entries must be relative paths beside the inventory");
        continue;
      }
      // Included files are found relative to the inventory's folder, not the art folder.
      const fs::path path = options.inventory.parent_path() / item.get<std::string>();
      const std::string sheetWhere = "sheet " + path.string();
      const json sheet = ParseJsonFile(path, sheetWhere, problems);
      if (sheet.is_null()) continue;
      if (!sheet.is_object() || !sheet.contains("sheet") || !sheet["sheet"].is_string() ||
          !IsValidName(sheet["sheet"].get<std::string>()) ||
          sheet["sheet"].get<std::string>().find('/') != std::string::npos) {
        problems.push_back(sheetWhere + ": sheet must be a plain name");
        continue;
      }
      if (!sheet.contains("sprites") || !sheet["sprites"].is_array()) {
        problems.push_back(sheetWhere + ": sprites must be an array");
        continue;
      }
      Sheet info;
      info.name = sheet["sheet"].get<std::string>();
      if (!sheetNames.insert(info.name).second) {
        problems.push_back(sheetWhere + ": sheet '" + info.name + "' is included twice");
        continue;
      }
      info.title = sheet.value("title", info.name);
      if (sheet.contains("contactScale")) {
        if (!ReadNumber(sheet, "contactScale", info.contactScale) || info.contactScale <= 0.0) {
          problems.push_back(sheetWhere + ": contactScale must be a positive number");
          continue;
        }
      }
      int density = inventory.pixelsPerUnit;
      if (!ReadDensity(sheet, density)) {
        problems.push_back(sheetWhere + ": pixelsPerUnit must be a positive integer");
        continue;
      }
      if (sheet.contains("byStage") && !sheet["byStage"].is_boolean()) {
        problems.push_back(sheetWhere + ": byStage must be true or false");
        continue;
      }
      info.byStage = sheet.value("byStage", false);
      // The sheet is stored before its sprites are read, so size() - 1 is its own index. A sheet
      // refused above is not stored and takes no index.
      inventory.sheets.push_back(info);
      LoadSprites(sheet["sprites"], sheetWhere, density, static_cast<int>(inventory.sheets.size()) - 1,
                  info.byStage, options, inventory, seen, problems);
    }
  }
  // Names are unique, so this gives one fixed order: rearranging the sprites or the includes does
  // not change the atlas.
  std::sort(inventory.entries.begin(), inventory.entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return inventory;
}

// Re-rasterise only when the SVG changed after its PNG, or the entry now asks for something else.
bool IsStale(const Entry& e) {
  // A PNG that is not there sets ec, which makes a sprite new to the cache count as stale.
  std::error_code ec;
  const auto pngTime = fs::last_write_time(e.png, ec);
  if (ec) return true;
  // Equal times count as fresh; an SVG whose time cannot be read counts as stale.
  if (fs::last_write_time(e.svg, ec) > pngTime || ec) return true;
  if (ReadFile(e.key) != CacheKey(e)) return true;
  int w = 0, h = 0, comp = 0;
  // Reads just the header, which is much cheaper than decoding. It catches a damaged file or one
  // of another size; LoadImage does the full decoding later.
  if (!stbi_info(e.png.string().c_str(), &w, &h, &comp)) return true;
  return w != e.pixelW || h != e.pixelH;
}

// One run of the converter. entry points into the inventory's vector, which must not grow or be
// sorted while jobs exist.
struct Job {
  Entry* entry = nullptr;
  fs::path tmp;
  fs::path log;
};

pid_t Spawn(const Job& job, std::string& error) {
  const Entry& e = *job.entry;
  // Width and height are both given, so the drawing is scaled to exactly these texels, which
  // LoadImage checks afterwards.
  std::vector<std::string> args = {"rsvg-convert", "-w", std::to_string(e.pixelW), "-h",
                                   std::to_string(e.pixelH)};
  if (!e.id.empty()) args.push_back("--export-id=" + e.id);
  // After "--" the path is taken as a file even if it begins with '-'.
  args.insert(args.end(), {"-o", job.tmp.string(), "--", e.svg.string()});
  // The pointers lead into the strings of args, so args must not change from here until the spawn
  // call has returned.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The converter's messages go to a log of its own, which FinishJob quotes if the run fails.
  // Parallel runs therefore do not mix their output.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, job.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = -1;
  // The error number is the return value here, not errno. The p variant looks the program up in
  // PATH.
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
  // An exit code of 0 is not enough: the output file must be there as well.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::is_regular_file(job.tmp)) {
    fs::rename(job.tmp, e.png, ec);
    if (!ec) {
      // The key follows once the PNG is in place. A stop between the two leaves a missing or an
      // old key; an old one is accepted only if it asks for the same raster, which the new PNG
      // already is.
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

// Redraws the stale sprites with several converters at once and returns how many were queued,
// failed ones included. A failure does not stop the others, so one pass reports them together.
int Rasterise(std::vector<Entry>& entries, Problems& problems) {
  std::vector<Job> queue;
  for (Entry& e : entries) {
    e.stale = IsStale(e);
    if (!e.stale) continue;
    std::error_code ec;
    fs::create_directories(e.png.parent_path(), ec);
    queue.push_back({&e, e.png.string() + ".tmp", e.png.string() + ".log"});
  }
  // hardware_concurrency may return 0 when the count is unknown, and a limit of 0 would start
  // nothing and loop for ever.
  const std::size_t limit = std::max(1u, std::thread::hardware_concurrency());
  // Points into queue, which is complete by now and no longer grows, so the addresses stay valid.
  std::map<pid_t, const Job*> running;
  std::size_t next = 0;
  while (next < queue.size() || !running.empty()) {
    // Fills every free slot, then the code below waits for one child to end. A start that fails is
    // recorded and does not take a slot.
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
    // No child runs when the starts just tried have failed. Waiting would then return an error, so
    // the outer condition is tested again instead.
    if (running.empty()) continue;
    int status = 0;
    // Takes whichever child ends first, so a slow drawing does not hold up a free slot. This works
    // because the converters are the only children at this point.
    const pid_t done = waitpid(-1, &status, 0);
    if (done < 0) {
      // A signal interrupted the wait; no child was collected, so just wait again.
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
  // Neighbours are read from this copy. Reading the image being changed would let a colour filled
  // in a moment ago spread on along the scan.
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
          // Transparent neighbours have no colour worth averaging and are left out of the count
          // too.
          if (n[3] == 0) continue;
          for (int c = 0; c < 3; ++c) sum[c] += n[c];
          ++count;
        }
      }
      if (count == 0) continue;
      // Only the colour changes, alpha stays 0. With two visible neighbours whose red is 200 and
      // 100, the texel gets a red of 150.
      for (int c = 0; c < 3; ++c) px[c] = static_cast<unsigned char>(sum[c] / count);
    }
  }
}

bool LoadImage(const Entry& e, Image& image, Problems& problems) {
  int comp = 0;
  // The last argument asks for four channels whatever the PNG holds, which is the layout that the
  // bleeding and Blit expect.
  unsigned char* data = stbi_load(e.png.string().c_str(), &image.w, &image.h, &comp, 4);
  if (!data) {
    problems.push_back("sprite '" + e.name + "': cannot decode " + e.png.string() + " rasterised from " +
                       e.svg.string() + ": " + stbi_failure_reason());
    return false;
  }
  image.rgba.assign(data, data + static_cast<std::size_t>(image.w) * image.h * 4);
  stbi_image_free(data);
  // The packing reserves room by pixelW and pixelH, while Blit copies by the image's own size. A
  // larger image would run over its neighbours or past the end of the page.
  if (image.w != e.pixelW || image.h != e.pixelH) {
    problems.push_back("sprite '" + e.name + "': " + e.png.string() + " is " + std::to_string(image.w) + "x" +
                       std::to_string(image.h) + " px, expected " + std::to_string(e.pixelW) + "x" +
                       std::to_string(e.pixelH));
    return false;
  }
  BleedIntoTransparent(image);
  return true;
}

// Packs the given entries onto pages from page on; returns the first page left unused.
int PackGroup(const std::vector<Entry>& entries, std::vector<int> remaining, int page, int pageSize,
              int pageHeight, std::vector<stbrp_node>& nodes, std::vector<Placement>& placements) {
  // Each turn fills one page and carries over what did not fit. An empty list returns page
  // unchanged, so a group without sprites takes no page.
  while (!remaining.empty()) {
    std::vector<stbrp_rect> rects;
    for (int i : remaining) {
      stbrp_rect r{};
      r.id = i;
      // Padding is reserved on both sides, so a sprite of 40 texels takes 44.
      r.w = entries[i].pixelW + 2 * kPadding;
      r.h = entries[i].pixelH + 2 * kPadding;
      rects.push_back(r);
    }
    stbrp_context context;
    // Starts an empty page. nodes is just working memory, which is why all pages and groups can
    // share it.
    stbrp_init_target(&context, pageSize, pageHeight, nodes.data(), static_cast<int>(nodes.size()));
    // Best fit leaves fewer gaps than bottom-left with these mixed sizes, and so fewer pages.
    stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BF_sortHeight);
    stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()));
    std::vector<int> left;
    for (const stbrp_rect& r : rects) {
      if (r.was_packed) {
        // Moves from the corner of the reserved rectangle to the corner of the sprite itself.
        placements[r.id] = {page, r.x + kPadding, r.y + kPadding};
      } else {
        left.push_back(r.id);
      }
    }
    // An empty page takes at least one sprite that passed the size check in LoadSprites. If none
    // is placed, the loop would go on for ever, so it stops here.
    if (left.size() == remaining.size()) throw std::runtime_error("packing made no progress");
    std::sort(left.begin(), left.end());
    remaining = std::move(left);
    ++page;
  }
  return page;
}

// Fills a page greedily: whatever does not fit goes on to the next page. Each group fills pages
// of its own, the groups in order; pageGroups gets each page's group.
int Pack(const std::vector<Entry>& entries, int groups, int pageSize, int pageHeight,
         std::vector<Placement>& placements, std::vector<int>& pageGroups) {
  placements.assign(entries.size(), {});
  pageGroups.clear();
  // One node per texel of page width is what stb_rect_pack asks for so that it does not run out of
  // nodes.
  std::vector<stbrp_node> nodes(static_cast<std::size_t>(pageSize));
  int page = 0;
  for (int group = 0; group < groups; ++group) {
    std::vector<int> remaining;
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].group == group) remaining.push_back(static_cast<int>(i));
    page = PackGroup(entries, std::move(remaining), page, pageSize, pageHeight, nodes, placements);
    // Only the pages just added get this group's number. If group 0 fills two pages and group 1
    // one, the list grows from {0, 0} to {0, 0, 1}.
    pageGroups.resize(static_cast<std::size_t>(page), group);
  }
  return page;
}

// Copies the sprite with its edge texels repeated into the padding, so tiles stay seamless
// under filtering.
void Blit(const Image& image, const Placement& at, int pageSize, std::vector<unsigned char>& page) {
  // Runs over the sprite and its padding. For a sprite 10 texels wide, x goes from -2 to 11: -2
  // and -1 read column 0, 10 and 11 read column 9.
  for (int y = -kPadding; y < image.h + kPadding; ++y) {
    const int sy = std::clamp(y, 0, image.h - 1);
    for (int x = -kPadding; x < image.w + kPadding; ++x) {
      const int sx = std::clamp(x, 0, image.w - 1);
      const unsigned char* s = &image.rgba[4 * (sy * image.w + sx)];
      // at is the sprite's own corner, at least kPadding away from the page's edges, so the
      // negative offsets still land on the page.
      unsigned char* d = &page[4 * (static_cast<std::size_t>(at.y + y) * pageSize + (at.x + x))];
      std::memcpy(d, s, 4);
    }
  }
}

std::string PageName(int page) { return "atlas" + std::to_string(page) + ".png"; }

// Deletes pages left by an earlier run that made more of them. Page numbers have no gaps, so the
// first one that is not there ends the search.
void RemoveOldPages(const fs::path& outDir, int pageCount) {
  std::error_code ec;
  for (int page = pageCount;; ++page) {
    if (!fs::remove(outDir / PageName(page), ec)) break;
  }
}

bool WritePages(const Options& options, const std::vector<std::vector<unsigned char>>& pages, int pageSize,
                const std::vector<int>& heights, Problems& problems) {
  // One int per page lets each thread write its own element. A vector<bool> packs several flags
  // into a byte, and the threads would race on it.
  std::vector<int> ok(pages.size(), 0);
  std::vector<std::thread> writers;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // i is captured by value because the loop has moved on by the time the thread runs.
    writers.emplace_back([&, i] {
      const fs::path tmp = options.outDir / (PageName(static_cast<int>(i)) + ".tmp");
      // Writes just the first heights[i] rows; the buffer has the full page height, and the rows
      // below are dropped.
      ok[i] = stbi_write_png(tmp.string().c_str(), pageSize, heights[i], 4, pages[i].data(), pageSize * 4);
    });
  }
  // The results, and problems, are touched only after every thread has ended, so no lock is
  // needed.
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

// Builds the text of atlas.json. The keys of a json object are kept sorted, so the same atlas
// gives the same text.
std::string BuildIndex(const Inventory& inventory, const std::vector<Placement>& placements, int pageCount,
                       const std::vector<int>& heights, const std::vector<int>& pageGroups) {
  json index;
  index["pixelsPerUnit"] = inventory.pixelsPerUnit;
  index["pages"] = json::array();
  for (int page = 0; page < pageCount; ++page) index["pages"].push_back(PageName(page));
  // The loader checks each page's PNG against these before it allocates the pixels.
  index["pageSizes"] = json::array();
  for (int page = 0; page < pageCount; ++page)
    index["pageSizes"].push_back({inventory.pageSize, heights[page]});
  // Pages of a stage are held only while the game shows that stage; "" pages always.
  if (inventory.groups.size() > 1) {
    index["pageGroups"] = json::array();
    for (int page = 0; page < pageCount; ++page)
      index["pageGroups"].push_back(inventory.groups[static_cast<std::size_t>(pageGroups[page])]);
  }
  json sprites = json::object();
  for (std::size_t i = 0; i < inventory.entries.size(); ++i) {
    // x, y, w and h are texels without the padding, while width and height are in units. A reader
    // needs both, since densities differ between sprites.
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

// The last part of a name after any '/', up to its first '-': sprites sharing it (one stage's or one
// effect's frames) start a row of their own on a contact sheet, so frames sit side by side.
std::string RowKey(const std::string& name) {
  // For "sols/intro-solBack" the base is "intro-solBack" and the key "intro". A base without '-'
  // is its own key.
  const std::size_t slash = name.rfind('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  return base.substr(0, base.find('-'));
}

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A sprite's name is limited to plain characters, but a sheet's title is free text and could
// otherwise break the markup.
std::string EscapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// One SVG per sheet laid out from the cached rasters, each on a checker with its cell outlined, its
// pivot crossed (on a mid grey, so white art shows) and its name and size below, so review shows clipping,
// blank frames and misalignment.
std::string ContactSvg(const Inventory& inventory, int sheet) {
  const Sheet& info = inventory.sheets[sheet];
  // kLabel leaves room under each picture for the two lines of text, drawn 13 and 26 below its
  // lower edge.
  constexpr double kMargin = 24.0, kGap = 18.0, kLabel = 30.0, kRowWidth = 2400.0, kTitle = 56.0;
  constexpr double kLetter = 6.6;  // rough advance of one 11 px DejaVu Sans glyph
  std::ostringstream body;
  // A cell is as wide as its widest part: the picture, the name, or the size line, taken as 26
  // letters or 26 * 6.6 = 171.6. Narrow sprites therefore do not have their texts overlap.
  const auto cellWidth = [&](const Entry& e) {
    const std::string label = e.name.substr(e.name.rfind('/') + 1);
    return std::max({e.width * info.contactScale, kLetter * label.size(), kLetter * 26.0}) + kGap;
  };
  // A family starts on a fresh row only when it would not fit on the current one.
  std::map<std::string, double> familyWidth;
  for (const Entry& e : inventory.entries)
    if (e.sheet == sheet) familyWidth[RowKey(e.name)] += cellWidth(e);
  double x = kMargin, y = kMargin + kTitle, rowHeight = 0.0, width = 0.0;
  std::string row;
  bool first = true;
  for (const Entry& e : inventory.entries) {
    if (e.sheet != sheet) continue;
    const double w = e.width * info.contactScale, h = e.height * info.contactScale;
    const std::string label = e.name.substr(e.name.rfind('/') + 1);
    const std::string size =
        Fixed(e.width) + " x " + Fixed(e.height) + " u, " + std::to_string(e.pixelsPerUnit) + " px/u";
    const double cell = cellWidth(e) - kGap;
    const bool family = RowKey(e.name) != row;
    // At x = 1800 a family 700 wide would reach 2500, past 2400, and moves to a fresh row; one 500
    // wide stays. A family wider than a whole row is broken cell by cell through the second
    // condition.
    const bool newRow = !first && ((family && x + familyWidth[RowKey(e.name)] > kRowWidth && x > kMargin) ||
                                   x + cell > kRowWidth);
    if (newRow) {
      x = kMargin;
      y += rowHeight + kLabel + kGap;
      rowHeight = 0.0;
    }
    first = false;
    row = RowKey(e.name);
    // SVG's y runs downwards and the pivot's upwards, hence 1 - pivotY: with pivotY 0.25 and h =
    // 40 the cross lies 30 below the top.
    const double px = x + e.pivotX * w, py = y + (1.0 - e.pivotY) * h;
    body << "<rect x=\"" << Fixed(x) << "\" y=\"" << Fixed(y) << "\" width=\"" << Fixed(w) << "\" height=\""
         << Fixed(h) << "\" fill=\"url(#checker)\"/>\n"
         << "<image x=\"" << Fixed(x) << "\" y=\"" << Fixed(y) << "\" width=\"" << Fixed(w) << "\" height=\""
         << Fixed(h) << "\" preserveAspectRatio=\"none\" href=\"" << EscapeXml(e.name) << ".png\"/>\n"
         << "<rect x=\"" << Fixed(x) << "\" y=\"" << Fixed(y) << "\" width=\"" << Fixed(w) << "\" height=\""
         << Fixed(h) << "\" fill=\"none\" stroke=\"#3a7bd5\" stroke-width=\"1\"/>\n"
         << "<path d=\"M" << Fixed(px - 5) << " " << Fixed(py) << "h10M" << Fixed(px) << " " << Fixed(py - 5)
         << "v10\" stroke=\"#ff2a6d\" stroke-width=\"1.5\"/>\n"
         << "<text x=\"" << Fixed(x) << "\" y=\"" << Fixed(y + h + 13) << "\">" << EscapeXml(label)
         << "</text>\n"
         << "<text x=\"" << Fixed(x) << "\" y=\"" << Fixed(y + h + 26) << "\" fill=\"#6b6b80\">"
         << EscapeXml(size) << "</text>\n";
    x += cell + kGap;
    rowHeight = std::max(rowHeight, h);
    width = std::max(width, x);
  }
  // The sheet's size is known only after the last cell, which is why the cells were collected in
  // body and the svg element is written now.
  const double height = y + rowHeight + kLabel + kMargin;
  // The minimum leaves room for the title when a sheet has few sprites or none.
  width = std::max(width + kMargin, 400.0);
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Fixed(width) << "\" height=\""
      << Fixed(height) << "\" font-family=\"DejaVu Sans\" font-size=\"11\">\n"
      << "<defs><pattern id=\"checker\" width=\"16\" height=\"16\" patternUnits=\"userSpaceOnUse\">"
      << "<rect width=\"16\" height=\"16\" fill=\"#8e8ea0\"/><rect width=\"8\" height=\"8\" "
         "fill=\"#a8a8b8\"/>"
      << "<rect x=\"8\" y=\"8\" width=\"8\" height=\"8\" fill=\"#a8a8b8\"/></pattern></defs>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
      << "<text x=\"" << kMargin << "\" y=\"" << kMargin + 24 << "\" font-size=\"24\" font-weight=\"bold\">"
      << EscapeXml(info.title) << "</text>\n"
      << body.str() << "</svg>\n";
  return svg.str();
}

// Starts a program with its errors going to log and gives back its pid, or -1 without a reason.
// args is taken by value, so the strings that argv points into live until the call returns.
pid_t SpawnQuiet(std::vector<std::string> args, const fs::path& log) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The sheet SVGs stay in the cache folder: librsvg loads images only from the SVG's own folder down.
bool WriteContactSheets(const Options& options, const Inventory& inventory, Problems& problems) {
  std::error_code ec;
  fs::create_directories(options.contactDir, ec);
  if (ec) {
    problems.push_back("cannot create " + options.contactDir.string() + ": " + ec.message());
    return false;
  }
  struct Run {
    pid_t pid;
    fs::path svg, png, log;
  };
  std::vector<Run> runs;
  // All sheets are started before the first wait, so they are drawn in parallel, one process per
  // sheet.
  for (std::size_t i = 0; i < inventory.sheets.size(); ++i) {
    const std::string name = inventory.sheets[i].name;
    Run run{-1, options.cacheDir / ("contact-sheet-" + name + ".svg"), options.contactDir / (name + ".png"),
            options.cacheDir / ("contact-sheet-" + name + ".log")};
    // The pictures are named relative to this SVG, as the sprite's name plus ".png", so it has to
    // lie in the cache folder where those files are.
    WriteFileAtomically(run.svg, ContactSvg(inventory, static_cast<int>(i)));
    run.pid = SpawnQuiet({"rsvg-convert", "-o", run.png.string(), "--", run.svg.string()}, run.log);
    if (run.pid < 0) problems.push_back("cannot start rsvg-convert for " + run.png.string());
    runs.push_back(run);
  }
  for (const Run& run : runs) {
    if (run.pid < 0) continue;
    int status = 0;
    // Waits for this one child and tries again if a signal interrupts the wait.
    while (waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      // The log is deleted only on success; after a failure it stays beside the SVG.
      problems.push_back("rsvg-convert failed on " + run.svg.string() + ": " + Trimmed(ReadFile(run.log)));
    } else {
      fs::remove(run.log, ec);
      std::printf("art_cook: contact sheet %s\n", run.png.c_str());
    }
  }
  return problems.empty();
}

// Runs the stages in order: load, rasterise, decode, pack, write. A stage that recorded problems
// ends the run with 1, so existing pages and index are left alone until every sprite has been
// decoded.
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

  // Filled by the same index as the entries, an order the placements share; nothing may reorder
  // the entries from here on.
  std::vector<Image> images(inventory.entries.size());
  for (std::size_t i = 0; i < inventory.entries.size(); ++i)
    LoadImage(inventory.entries[i], images[i], problems);
  if (!problems.empty()) {
    Print(problems);
    return 1;
  }

  std::vector<Placement> placements;
  std::vector<int> pageGroups;
  const int pageCount = Pack(inventory.entries, static_cast<int>(inventory.groups.size()), inventory.pageSize,
                             inventory.pageHeight, placements, pageGroups);
  const std::size_t pageBytes = static_cast<std::size_t>(inventory.pageSize) * inventory.pageHeight * 4;
  // The pages start as zeros, so what no sprite covers is fully transparent.
  std::vector<std::vector<unsigned char>> pages(pageCount, std::vector<unsigned char>(pageBytes, 0));
  for (std::size_t i = 0; i < images.size(); ++i)
    Blit(images[i], placements[i], inventory.pageSize, pages[placements[i].page]);
  // A page keeps only the rows its sprites reach (in steps of 16), so a half-filled last page costs
  // half the texture memory of a full one.
  std::vector<int> heights(pageCount, 16);
  for (std::size_t i = 0; i < placements.size(); ++i) {
    int& h = heights[placements[i].page];
    // The lowest row in use includes the padding under the sprite; without it the cut could remove
    // the repeated edge texels.
    h = std::max(h, placements[i].y + inventory.entries[i].pixelH + kPadding);
  }
  // Rounds up to a multiple of 16: 500 becomes 515 / 16 = 32, times 16 = 512. The cap matters when
  // pageHeight is not such a multiple: of 1000 rows, 995 would round to 1008.
  for (int& h : heights) h = std::min(inventory.pageHeight, (h + 15) / 16 * 16);

  // One filter for every row spares trying all five, which halves the write. "Up" packs this flat
  // art as small as Paeth and undoes in half the time, and the game decodes every page at start.
  stbi_write_force_png_filter = 2;
  // The filter set above is a global that the writing threads read, so it must be set before this
  // call.
  if (!WritePages(options, pages, inventory.pageSize, heights, problems)) {
    Print(problems);
    return 1;
  }
  RemoveOldPages(options.outDir, pageCount);
  // The index comes after the pages, so it names only files that have been written.
  WriteFileAtomically(options.outDir / "atlas.json",
                      BuildIndex(inventory, placements, pageCount, heights, pageGroups));
  // problems is empty at this point, so the result speaks for the contact sheets alone. If they
  // fail the exit code is 1, though the atlas is already complete.
  if (!options.contactDir.empty() && !WriteContactSheets(options, inventory, problems)) {
    Print(problems);
    return 1;
  }

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("art_cook: %zu sprites, %d pages, %d re-rasterised, %.2f s\n", inventory.entries.size(),
              pageCount, rasterised, seconds);
  return 0;
}

}  // namespace

// Returns 0 on success or after --help, 1 if the cooking failed and 2 for wrong arguments.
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
  // Problems in the inventory or the art are reported inside Cook. What arrives here was thrown,
  // such as a file that cannot be written, a failed rename or a packing without progress.
  try {
    return Cook(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "art_cook: %s\n", e.what());
    return 1;
  }
}
