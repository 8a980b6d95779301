/*
 * Takes a parsed command line through a whole run and turns the outcome into an exit code: 2 for
 * refused input or a playback that ends on another score, 1 for other failures that stop the run,
 * 0 otherwise. A playback first has its replay checked, copies the recorded settings over the
 * command line and gets a scratch data folder, while an ordinary run is recorded instead. The
 * session then steps frame by frame, with screenshots and dumps taken after the step they name.
 * The report, the score check and the keeping of the recording wait for the last frame.
 */
#include "app/Runner.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <utility>

#include "app/GameSession.h"
#include "app/Replay.h"
#include "app/SceneDump.h"
#include "app/ScriptedInput.h"
#include "app/UsageError.h"
#include "platform/AssetError.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/SpriteAtlas.h"
#include "platform/Time.h"

std::string FindAssetsDir() {
  // A set, non-empty variable wins outright, without the look for atlas.json that the other places
  // get.
  if (const char* env = std::getenv("DB_ASSETS_DIR"); env && *env) return env;
  std::string base;
  // SDL hands over a string the caller must free. On null the base stays empty, so the paths below
  // become relative to the working directory.
  if (char* p = SDL_GetBasePath()) {
    base = p;
    SDL_free(p);
  }
  // Beside the program in the build tree; installed, in the prefix's share folder, found from
  // the program's own place so that a moved prefix still runs.
  const std::string built = base + "assets";
  if (std::filesystem::exists(built + "/atlas.json")) return built;
  // The base path ends in a separator: a program in /opt/db/bin/ looks in
  // /opt/db/bin/../share/dashbrawlers.
  const std::string installed = base + "../share/dashbrawlers";
  if (std::filesystem::exists(installed + "/atlas.json")) return installed;
  // With no atlas.json in either place the build-tree path is still returned, so a result does not
  // prove that the assets exist.
  return built;
}

namespace {

// A folder of the system's temporary space that a playback uses as its data folder, so that
// it starts from the recorded save and leaves the player's own files alone.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dashbrawlers-replay-XXXXXX").string();
    // mkdtemp creates the folder and replaces the X's in the pattern itself. On failure path_
    // stays empty, which RunGame tests before going on.
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Reads and checks --replay; on a refusal prints why and returns false. A truncated replay is
// played as far as it goes, and says so.
bool OpenReplay(const CommandLine& cl, const std::string& assetsDir, Replay& replay) {
  const char* path = cl.replayPath.c_str();
  // RunGame overwrites these settings from the replay, so giving them as well is refused rather
  // than silently ignored.
  if (cl.autoplay || !cl.inputPath.empty() || !cl.sets.empty() || !cl.scene.empty()) {
    std::fprintf(stderr, "replay %s: --autoplay, --input, --set and --scene come from the replay\n", path);
    return false;
  }
  std::ifstream in(cl.replayPath, std::ios::binary);
  std::string bytes;
  if (in) {
    // Room for one byte past the limit lets an oversize file arrive longer than the limit instead
    // of being cut to a size that looks allowed.
    bytes.resize(Replay::kMaxFileBytes + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
  }
  // Reading a file shorter than the buffer sets both the fail and end-of-file flags, which is the
  // normal case. Failure without end of file means that the file did not open or the read broke.
  if (!in && !in.eof()) {
    std::fprintf(stderr, "replay %s: cannot be read\n", path);
    return false;
  }
  std::string why;
  const Replay::Status status = Replay::Parse(bytes, replay, why);
  if (status == Replay::Status::Refused) {
    std::fprintf(stderr, "replay %s is refused: %s\n", path, why.c_str());
    return false;
  }
  // Only a seed typed by the user can conflict; without one, RunGame takes the replay's.
  if (cl.seedGiven && cl.seed != replay.seed) {
    std::fprintf(stderr, "replay %s is refused: it was recorded with seed %llu, not %llu\n", path,
                 static_cast<unsigned long long>(replay.seed), static_cast<unsigned long long>(cl.seed));
    return false;
  }
  if (const std::uint32_t here = GameSession::ContentFingerprint(assetsDir); here != replay.content) {
    std::fprintf(stderr,
                 "replay %s is refused: it was recorded with other game content (%08x, this game %08x)\n",
                 path, replay.content, here);
    return false;
  }
  if (status == Replay::Status::Truncated) std::fprintf(stderr, "replay %s: %s\n", path, why.c_str());
  return true;
}

}  // namespace

int RunGame(const CommandLine& given) {
  // A copy, because a playback replaces the size, seed, scene, sets and data folder below.
  CommandLine cl = given;
  Replay replay;
  // Declared outside the try block so that it outlives the session: the folder is removed only
  // after the session that uses it is gone.
  std::unique_ptr<ScratchFolder> scratchFolder;
  const bool playback = !cl.replayPath.empty();
  if (playback) {
    if (!OpenReplay(cl, FindAssetsDir(), replay)) return 2;
    scratchFolder = std::make_unique<ScratchFolder>();
    const ScratchFolder& scratch = *scratchFolder;
    if (scratch.path().empty()) {
      std::fprintf(stderr, "replay %s: no temporary folder to play it in\n", cl.replayPath.c_str());
      return 1;
    }
    cl.seed = replay.seed;
    cl.seedGiven = true;
    cl.width = replay.width;
    cl.height = replay.height;
    cl.sets = replay.sets;
    cl.autoplay = replay.autoplay;
    cl.scene = replay.scene;
    cl.dataDir = scratch.path();
    if (replay.hasSave) {
      std::filesystem::create_directories(scratch.path() + "/data");
      // The temporary stream closes at the end of this statement, so the save is complete on disk
      // before the session is built. Without a recorded save the folder stays empty.
      std::ofstream(scratch.path() + "/data/com.morvel.dashbrawlers.txt", std::ios::binary) << replay.save;
    }
  }
  if (cl.headless) {
    // Headless runs need no display server and must not make a sound.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The last argument replaces a driver already set in the environment. Both are set before the
    // session is built, since SDL reads them when it starts its video and audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  for (const auto* shots : {&cl.screenshots, &cl.dumps})
    for (const auto& [f, path] : *shots)
      if (cl.frames > 0 && f > cl.frames)
        std::fprintf(stderr, "warning: %s at frame %d is past --frames %d and will not be written\n",
                     shots == &cl.dumps ? "--dump" : "--screenshot", f, cl.frames);
  try {
    // Read before anything opens, so a bad script stops the run at once.
    ScriptedInput script;
    if (!cl.inputPath.empty()) {
      std::string error;
      if (!script.Load(cl.inputPath, error)) {
        std::fprintf(stderr, "--input %s\n", error.c_str());
        return 2;
      }
    }
    GameSession session(cl, FindAssetsDir());
    // These three are taken now because StartPlayback is given the replay by move, and the score
    // check after the loop still needs them.
    const std::size_t frames = replay.frames.size();
    const bool whole = frames == replay.recordedFrames;
    const int recordedBest = replay.bestScore;
    if (playback)
      session.StartPlayback(std::move(replay));
    else
      session.StartRecording();
    if (!session.LoadFirstScene()) {
      std::fprintf(stderr, "unknown scene %s\n%s", cl.scene.c_str(), Usage());
      return 2;
    }
    session.AddScript(std::move(script));
    Engine& engine = session.engine();
    while (!session.finished()) {
      session.Step();
      // Read after the step, so a screenshot for frame 10 shows the state that step 10 left. A
      // failed write returns at once, with no report and no recording kept.
      const int frame = engine.time.frameCount;
      for (const auto& [f, path] : cl.screenshots) {
        if (f != frame) continue;
        std::string error;
        if (!engine.renderer.SaveScreenshot(path, error)) {
          std::fprintf(stderr, "screenshot %s: %s\n", path.c_str(), error.c_str());
          return 1;
        }
      }
      for (const auto& [f, path] : cl.dumps) {
        if (f != frame) continue;
        std::string error;
        if (!WriteJsonFile(path, DumpScene(engine), error)) {
          std::fprintf(stderr, "%s\n", error.c_str());
          return 1;
        }
      }
      session.Pace();
    }
    // Stands before the report, so a throw here leaves neither a report nor a kept recording.
    engine.atlas.ThrowIfPageCorrupt(true);
    if (!cl.reportPath.empty()) {
      std::string error;
      if (!WriteJsonFile(cl.reportPath, session.Report(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
    }
    // The scores are comparable only when the file held every recorded frame, all of them were
    // played and nobody quit. A replay holding 2900 of 3000 recorded frames skips this check.
    if (playback && whole && session.played() == frames && !engine.quitRequested() &&
        session.bestRunScore() != recordedBest) {
      std::fprintf(stderr, "replay %s does not play back as recorded: best score %d, recorded %d\n",
                   cl.replayPath.c_str(), session.bestRunScore(), recordedBest);
      return 2;
    }
    if (!playback) {
      std::string error;
      // A recording that cannot be kept is only reported; the exit code stays 0.
      if (!session.KeepRecording(error)) std::fprintf(stderr, "replay not kept: %s\n", error.c_str());
      if (session.recorder().full())
        std::fprintf(stderr, "replay %s keeps the first %u frames only\n", session.recorder().name().c_str(),
                     session.recorder().frames());
    }
  } catch (const UsageError& e) {
    // The specific handlers must stand before std::exception, which would otherwise catch the
    // types derived from it and lose the separate exit code for usage errors.
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  } catch (const AssetError& e) {
    std::fprintf(stderr, "asset error: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "error: out of memory\n");
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  } catch (...) {
    std::fprintf(stderr, "error: an unknown failure stopped the game\n");
    return 1;
  }
  return 0;
}
