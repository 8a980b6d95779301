#include "app/Runner.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "app/AllocCounter.h"
#include "app/AutoPlayer.h"
#include "app/RunReport.h"
#include "app/SceneDump.h"
#include "app/ScriptedInput.h"
#include "platform/AssetError.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "scenes/SceneList.h"

std::string FindAssetsDir() {
  if (const char* env = std::getenv("DB_ASSETS_DIR"); env && *env) return env;
  std::string base;
  if (char* p = SDL_GetBasePath()) {
    base = p;
    SDL_free(p);
  }
  return base + "assets";
}

int RunGame(const CommandLine& cl) {
  if (cl.headless) {
    // Headless runs need no display server and must not make a sound.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Read before anything opens, so a bad script stops the run at once.
  ScriptedInput script;
  if (!cl.inputPath.empty()) {
    std::string error;
    if (!script.Load(cl.inputPath, error)) {
      std::fprintf(stderr, "--input %s\n", error.c_str());
      return 2;
    }
  }
  EngineConfig config;
  config.headless = cl.headless;
  config.render = true;
  config.audioDevice = !cl.headless;
  config.width = cl.width;
  config.height = cl.height;
  config.seed = cl.seedGiven
                    ? cl.seed
                    : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  config.dataDir = cl.dataDir;
  config.assetsDir = FindAssetsDir();

  try {
    Engine engine(config);
    for (const std::string& s : cl.sets) engine.settings.Override(s);
    engine.renderer.SetFonts(engine.settings.GetString("fontPath"),
                             engine.settings.GetString("fontPathBold"));
    RegisterScenes(engine);
    const std::string first = cl.scene.empty() ? std::string(kFirstScene) : cl.scene;
    if (!engine.HasScene(first)) {
      std::fprintf(stderr, "unknown scene %s\n%s", first.c_str(), Usage());
      return 2;
    }
    engine.LoadSceneNow(first);

    AutoPlayer autoPlayer;
    RunReport report(cl.frames > 0 ? cl.frames : 0);
    report.ObserveGame(engine.time.frameCount);
    while (!engine.quitRequested() && (cl.frames < 0 || engine.time.frameCount < cl.frames)) {
      if (cl.autoplay) autoPlayer.BeforeFrame();
      script.BeforeFrame(engine.time.frameCount + 1, engine.input, engine.screenWidth(),
                         engine.screenHeight());
      const std::size_t before = HeapAllocations();
      engine.Frame();
      const std::size_t allocs = HeapAllocations() - before;
      const FrameCost cost = engine.lastFrameCost();
      // Observed first, so a frame that ended in a scene load is not counted as steady play.
      report.ObserveGame(engine.time.frameCount);
      report.AddFrame(engine.time.frameCount, cost.simMicros, cost.renderMicros, allocs,
                      engine.renderer.isOpen());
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
      engine.Pace();
    }
    if (!cl.reportPath.empty()) {
      std::string error;
      if (!WriteJsonFile(
              cl.reportPath,
              report.ToJson(engine.time.frameCount, config.seed, engine.screenWidth(), engine.screenHeight()),
              error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
    }
  } catch (const AssetError& e) {
    std::fprintf(stderr, "asset error: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
