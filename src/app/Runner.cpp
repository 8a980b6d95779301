#include "app/Runner.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <utility>

#include "app/GameSession.h"
#include "app/SceneDump.h"
#include "app/ScriptedInput.h"
#include "platform/AssetError.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/Time.h"

std::string FindAssetsDir() {
  if (const char* env = std::getenv("DB_ASSETS_DIR"); env && *env) return env;
  std::string base;
  if (char* p = SDL_GetBasePath()) {
    base = p;
    SDL_free(p);
  }
  // Beside the program in the build tree; installed, in the prefix's share folder, found from
  // the program's own place so that a moved prefix still runs.
  const std::string built = base + "assets";
  if (std::filesystem::exists(built + "/atlas.json")) return built;
  const std::string installed = base + "../share/dashbrawlers";
  if (std::filesystem::exists(installed + "/atlas.json")) return installed;
  return built;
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
  try {
    GameSession session(cl, FindAssetsDir());
    if (!session.LoadFirstScene()) {
      std::fprintf(stderr, "unknown scene %s\n%s", cl.scene.c_str(), Usage());
      return 2;
    }
    session.AddScript(std::move(script));
    Engine& engine = session.engine();
    while (!session.finished()) {
      session.Step();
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
      if (!WriteJsonFile(cl.reportPath, session.Report(), error)) {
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
